#include "platform/controls/BoundComboBox.h"

#include "platform/controls/ControlText.h"

#include <QLineEdit>

namespace platform::controls {

BoundComboBox::BoundComboBox(QWidget* parent) : BoundWidget(parent), combo_(new LockableComboBox(this))
{
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    connect(combo_, &QComboBox::editTextChanged, this, [this] {
        if (!showing_)
            controlChanged();
    });
    connect(combo_, &QComboBox::activated, this, [this] {
        if (!showing_)
            emit Click();
    });
    setEditor(combo_);
}

QString BoundComboBox::Text() const
{
    return combo_->currentText();
}

void BoundComboBox::showText(const QString& text)
{
    if (text == Text())
        return;
    const int row = combo_->findText(text, Qt::MatchFixedString);
    if (row >= 0 && combo_->itemText(row) == text)
        combo_->setCurrentIndex(row);
    else
        combo_->setEditText(text);
}

void BoundComboBox::setText(const QString& text)
{
    CodeEdit code(*this);
    showText(text);
}

void BoundComboBox::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void BoundComboBox::AddItem(const QString& text)
{
    const QString shown = Text();
    showing_ = true;
    combo_->addItem(text);
    combo_->setEditText(shown);
    showing_ = false;
}

void BoundComboBox::Clear()
{
    const QString shown = Text();
    showing_ = true;
    combo_->clear();
    combo_->setEditText(shown);
    showing_ = false;
}

int BoundComboBox::ListCount() const
{
    return combo_->count();
}

QString BoundComboBox::List(int index) const
{
    return combo_->itemText(index);
}

int BoundComboBox::ListIndex() const
{
    for (int row = 0; row < combo_->count(); ++row) {
        if (combo_->itemText(row) == Text())
            return row;
    }
    return -1;
}

void BoundComboBox::setListIndex(int index)
{
    {
        CodeEdit code(*this);
        showText(index >= 0 && index < combo_->count() ? combo_->itemText(index) : QString());
    }
    if (index >= 0 && index < combo_->count())
        emit Click();
}

void BoundComboBox::DropDown()
{
    combo_->showPopup();
}

void BoundComboBox::loadValue(const Variant& value)
{
    showText(displayText(value, QString()));
}

Variant BoundComboBox::fieldValueOfControl() const
{
    const QString text = Text();
    return text.isEmpty() ? Variant::null() : Variant(text);
}

void BoundComboBox::applyLocked(bool locked)
{
    combo_->setLocked(locked);
}

} // namespace platform::controls
