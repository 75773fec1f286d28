#include "platform/controls/DataCombo.h"

#include "platform/controls/ControlText.h"

#include <QCompleter>
#include <QLineEdit>

namespace platform::controls {

DataCombo::DataCombo(QWidget* parent)
    : BoundWidget(parent), combo_(new LockableComboBox(this)), list_([this] { fillItems(); })
{
    combo_->setPrefixSearch([this](const QString& prefix) { return list_.findPrefix(prefix); });
    connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!showing_ && combo_->isEditable())
            textEdited(text, currentSource());
    });
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_ && !combo_->isEditable())
            textEdited(combo_->currentText(), currentSource());
    });
    connect(combo_, &QComboBox::activated, this, [this](int row) {
        if (showing_)
            return;
        if (row >= 0 && row < list_.count() && row != matchedRow_ && sameListText(list_.text(row), Text())) {
            // Rows with the same text: the one chosen.
            const QString before = boundText_;
            matchedRow_ = row;
            boundText_ = list_.boundText(row);
            boundValue_ = list_.bound(row);
            if (boundText_ != before)
                writeField(EditSource::User);
        }
        emit Click();
    });
    setEditor(combo_);
    setStyle(dbcDropdownCombo);
}

void DataCombo::setStyle(int style)
{
    style_ = style == dbcDropdownList ? dbcDropdownList : dbcDropdownCombo;
    const bool editable = style_ != dbcDropdownList;
    showing_ = true;
    combo_->setEditable(editable);
    if (editable) {
        combo_->setInsertPolicy(QComboBox::NoInsert);
        if (QCompleter* completer = combo_->completer()) {
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setCompletionMode(QCompleter::InlineCompletion);
        }
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    }
    combo_->setLocked(Locked());
    showing_ = false;
    showRow(matchedRow_, matchedRow_ >= 0 ? list_.text(matchedRow_) : QString(), Text());
}

QString DataCombo::Text() const
{
    return combo_->isEditable() ? combo_->currentText() : (combo_->currentIndex() < 0 ? QString() : combo_->currentText());
}

void DataCombo::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    if (combo_->lineEdit())
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void DataCombo::DropDown()
{
    combo_->showPopup();
}

void DataCombo::matchText(const QString& text)
{
    const int row = list_.findText(text);
    matchedRow_ = row;
    boundText_ = row >= 0 ? list_.boundText(row) : QString();
    boundValue_ = row >= 0 ? list_.bound(row) : Variant::null();
}

void DataCombo::textEdited(const QString& text, EditSource source)
{
    const QString before = boundText_;
    matchText(text);
    if (boundText_ != before)
        writeField(source);
    announceChange(source);
}

void DataCombo::putRow(int row, const QString& text)
{
    showing_ = true;
    combo_->setCurrentIndex(row);
    if (combo_->isEditable())
        combo_->setEditText(text);
    showing_ = false;
}

void DataCombo::showRow(int row, const QString& text, const QString& before)
{
    putRow(row, text);
    if (Text() != before)
        emit Change();
}

void DataCombo::setText(const QString& text)
{
    CodeEdit code(*this);
    if (combo_->isEditable())
        combo_->setEditText(text);
    else
        combo_->setCurrentIndex(list_.findText(text));
}

void DataCombo::setBoundText(const QString& boundText)
{
    CodeEdit code(*this);
    const QString before = boundText_;
    const int row = list_.findBoundText(boundText);
    matchedRow_ = row;
    boundText_ = row >= 0 ? list_.boundText(row) : boundText;
    boundValue_ = row >= 0 ? list_.bound(row) : (boundText.isEmpty() ? Variant::null() : Variant(boundText));
    if (boundText_ != before)
        writeField(EditSource::Code);
    showRow(row, row >= 0 ? list_.text(row) : QString(), Text());
}

void DataCombo::loadValue(const Variant& value)
{
    boundText_ = displayText(value);
    boundValue_ = value.isEmpty() ? Variant::null() : value;
    const int row = list_.findBoundText(boundText_);
    matchedRow_ = row;
    showRow(row, row >= 0 ? list_.text(row) : QString(), Text());
}

void DataCombo::fillItems()
{
    const QString current = Text();
    const bool open = list_.sourceOpen();
    // A Refresh closes the source and opens it again: one reading, whose
    // text is compared with the one shown before the close.
    const QString before = textBeforeClose_.value_or(current);
    showing_ = true;
    combo_->clear();
    for (int i = 0; i < list_.count(); ++i)
        combo_->addItem(list_.text(i));
    showing_ = false;
    int row = -1;
    QString text;
    if (!boundText_.isEmpty() || matchedRow_ >= 0) {
        row = list_.findBoundText(boundText_);
        if (row >= 0) {
            boundValue_ = list_.bound(row);
            text = list_.text(row);
        } else if (open && DataField().isEmpty()) {
            // Unbound: the value went with its row.
            boundText_.clear();
            boundValue_ = Variant::null();
        }
        matchedRow_ = row;
    } else {
        matchText(current);
        row = matchedRow_;
        text = current;
    }
    if (open) {
        textBeforeClose_.reset();
        showRow(row, text, before);
    } else {
        if (sourceWasOpen_)
            textBeforeClose_ = before;
        putRow(row, text);
    }
    sourceWasOpen_ = open;
}

Variant DataCombo::fieldValueOfControl() const
{
    return boundValue_;
}

void DataCombo::applyLocked(bool locked)
{
    combo_->setLocked(locked);
}

} // namespace platform::controls
