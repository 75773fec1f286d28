/*
 * Implements a multi-column drop-down box whose list is a vector of rows of Variants, shown
 * through a QStandardItemModel in a table view and bound to a field through BoundWidget. rows_
 * holds the data, and rebuildModel copies it to the model after every change to the list or its
 * columns. listIndex_ is the chosen row: the combo's signal handlers keep it in step for the user,
 * and choose() does so for code and loads. showing_ is raised whenever the widget itself changes
 * the combo, so the combo's signals do not read as edits. The value comes from BoundColumn (a
 * cell, or the row number when 0) and the shown text from TextColumn.
 */
#include "platform/controls/FormsComboBox.h"

#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/ControlText.h"

#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>

namespace platform::controls {

namespace {

VbError invalidValue()
{
    return VbError(vberr::InvalidPropertyValue);
}

VbError invalidIndex()
{
    return VbError(vberr::InvalidPropertyArrayIndex);
}

// Points become twips at 20 per point, then pixels through twipsToPixelsX; 72 pt is 1440 twips.
int pointsToPixels(double points)
{
    return twipsToPixelsX(static_cast<int>(std::lround(points * 20.0)));
}

} // namespace

std::vector<std::optional<double>> parseColumnWidths(const QString& text)
{
    // One entry is a number with '.' or ',' decimals and an optional unit; with no unit it is
    // taken as points.
    static const QRegularExpression entry(QStringLiteral("^([0-9]+(?:[.,][0-9]*)?)\\s*(pt|cm|mm|in)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<std::optional<double>> widths;
    if (text.trimmed().isEmpty())
        return widths;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const auto match = entry.match(part.trimmed());
        if (!match.hasMatch()) {
            // An entry that does not parse, such as the empty one in ";;", leaves that column's
            // width unset, so the column takes a share of the free room.
            widths.emplace_back(std::nullopt);
            continue;
        }
        double value = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const QString unit = match.captured(2).toLower();
        // "2cm;;1in" gives about 56.7, unset, 72: centimetres are multiplied by 72/2.54 and inches
        // by 72.
        if (unit == QLatin1String("cm"))
            value = value * 72.0 / 2.54;
        else if (unit == QLatin1String("mm"))
            value = value * 72.0 / 25.4;
        else if (unit == QLatin1String("in"))
            value *= 72.0;
        widths.emplace_back(value);
    }
    return widths;
}

FormsComboBox::FormsComboBox(QWidget* parent)
    : BoundWidget(parent), combo_(new LockableComboBox(this)), view_(new QTableView), model_(new QStandardItemModel(this))
{
    combo_->setModel(model_);
    // QComboBox takes ownership of the view it is given, which is why view_ is created without a
    // parent.
    combo_->setView(view_);
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    combo_->setPrefixSearch([this](const QString& prefix) { return findPrefix(prefix); });

    // In the editable style, typed text chooses the first row whose shown column matches it, or no
    // row.
    connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (showing_ || !combo_->isEditable())
            return;
        const int previous = listIndex_;
        const Variant previousValue = Value();
        listIndex_ = findText(text);
        afterChange(currentSource(), previous, previousValue);
    });
    // In the list style the combo's own index is the choice.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || combo_->isEditable())
            return;
        const int previous = listIndex_;
        const Variant previousValue = Value();
        listIndex_ = index;
        afterChange(currentSource(), previous, previousValue);
    });
    connect(combo_, &QComboBox::activated, this, [this](int row) {
        if (showing_ || !combo_->isEditable() || row == listIndex_ || row < 0 || row >= ListCount())
            return;
        // Rows that show the same text: the one chosen.
        const int previous = listIndex_;
        const Variant previousValue = Value();
        listIndex_ = row;
        afterChange(EditSource::User, previous, previousValue);
    });
    setEditor(combo_);
    // Applies editability, maximum length and completion for the default style.
    setStyle(fmStyleDropDownCombo);
}

FormsComboBox::~FormsComboBox() = default;

// --- Look ------------------------------------------------------------------------

void FormsComboBox::setColumnCount(int count)
{
    // At least one column, so the cells of column 0 always show.
    columnCount_ = std::max(1, count);
    rebuildModel();
}

void FormsComboBox::setBoundColumn(int column)
{
    // A value of 0 makes Value the row number. No rebuild is needed, because only the value
    // changes and not what is shown.
    boundColumn_ = std::max(0, column);
}

void FormsComboBox::setTextColumn(int column)
{
    textColumn_ = column;
    rebuildModel();
}

void FormsComboBox::setColumnWidths(const QString& widths)
{
    columnWidths_ = widths;
    rebuildModel();
}

void FormsComboBox::setListWidth(double points)
{
    listWidth_ = std::max(0.0, points);
    applyColumnLook();
}

void FormsComboBox::setListRows(int rows)
{
    listRows_ = std::max(1, rows);
    combo_->setMaxVisibleItems(listRows_);
}

void FormsComboBox::setStyle(int style)
{
    // Any style other than DropDownList becomes DropDownCombo.
    style_ = style == fmStyleDropDownList ? fmStyleDropDownList : fmStyleDropDownCombo;
    // Text is read before the switch so it survives the change of editability; showing_ keeps the
    // combo's signals from writing the field meanwhile.
    const QString text = Text();
    showing_ = true;
    combo_->setEditable(style_ == fmStyleDropDownCombo);
    if (combo_->isEditable()) {
        combo_->setInsertPolicy(QComboBox::NoInsert);
        // A MaxLength of 0 means no limit beyond 32767 characters.
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        combo_->setEditText(text);
    }
    combo_->setCurrentIndex(listIndex_);
    combo_->setLocked(Locked());
    showing_ = false;
    // Completion is reapplied because only the editable box has a completer.
    setMatchEntry(matchEntry_);
}

void FormsComboBox::setMatchEntry(int matchEntry)
{
    matchEntry_ = matchEntry;
    // In the list style the setting is only kept, for use by a later setStyle.
    if (!combo_->isEditable())
        return;
    if (matchEntry_ == fmMatchEntryNone) {
        combo_->setCompleter(nullptr);
        return;
    }
    // A single completer over the same model is created once and then reused.
    if (!combo_->completer())
        combo_->setCompleter(new QCompleter(model_, combo_));
    combo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo_->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo_->completer()->setCompletionColumn(shownColumn());
}

void FormsComboBox::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    if (combo_->lineEdit())
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

int FormsComboBox::shownColumn() const
{
    // A TextColumn above 0 is 1-based and clamped to ColumnCount. Below 0 it picks the first
    // column whose width is unset or above zero, so "0;2cm" shows index 1. A TextColumn of 0, or
    // all columns at zero width, shows the first column.
    if (textColumn_ > 0)
        return std::min(textColumn_, columnCount_) - 1;
    if (textColumn_ < 0) {
        const auto widths = parseColumnWidths(columnWidths_);
        for (int c = 0; c < columnCount_; ++c) {
            const size_t i = static_cast<size_t>(c);
            if (i >= widths.size() || !widths[i] || *widths[i] > 0)
                return c;
        }
    }
    return 0;
}

void FormsComboBox::applyColumnLook()
{
    const auto widths = parseColumnWidths(columnWidths_);
    const int columns = model_->columnCount();
    int given = 0;
    int unset = 0;
    for (int c = 0; c < columns; ++c) {
        const size_t i = static_cast<size_t>(c);
        if (i < widths.size() && widths[i])
            given += pointsToPixels(*widths[i]);
        else
            ++unset;
    }
    const int listPixels = listWidth_ > 0 ? pointsToPixels(listWidth_) : 0;
    // Unset columns share what the list width or the box width leaves after the given widths, at
    // least 30 px each. With 60 px given, a 200 px box and two unset columns, each gets 70 px.
    const int room = std::max(listPixels, combo_->width()) - given;
    const int share = unset > 0 ? std::max(30, room / unset) : 0;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        const size_t i = static_cast<size_t>(c);
        const int w = i < widths.size() && widths[i] ? pointsToPixels(*widths[i]) : share;
        // A column whose width is 0 is hidden from the list.
        view_->setColumnHidden(c, w == 0);
        if (w > 0)
            view_->setColumnWidth(c, w);
        total += w;
    }
    // Without a ListWidth the list is as wide as its columns plus the frame.
    view_->setMinimumWidth(listPixels > 0 ? listPixels : total + view_->frameWidth() * 2);
    combo_->setMaxVisibleItems(listRows_);
}

void FormsComboBox::resizeEvent(QResizeEvent* event)
{
    BoundWidget::resizeEvent(event);
    // The shares depend on the box's width, so they are worked out again on every resize.
    applyColumnLook();
}

// --- List ------------------------------------------------------------------------

QString FormsComboBox::cellText(int row, int column) const
{
    // rows_.at throws for a bad row; a row shorter than the column asked for gives empty text.
    const auto& cells = rows_.at(static_cast<size_t>(row));
    return column >= 0 && column < static_cast<int>(cells.size()) ? displayText(cells[static_cast<size_t>(column)])
                                                                  : QString();
}

void FormsComboBox::rebuildModel()
{
    const QString text = Text();
    showing_ = true;
    // Clearing and refilling the model can make the combo emit its index and text signals;
    // showing_ keeps those from reading as choices.
    model_->clear();
    model_->setColumnCount(columnCount_);
    for (int r = 0; r < ListCount(); ++r) {
        QList<QStandardItem*> items;
        for (int c = 0; c < columnCount_; ++c) {
            auto* item = new QStandardItem(cellText(r, c));
            item->setEditable(false);
            items.append(item);
        }
        model_->appendRow(items);
    }
    combo_->setModelColumn(shownColumn());
    if (combo_->completer())
        combo_->completer()->setCompletionColumn(shownColumn());
    applyColumnLook();
    // The text stays; the chosen row is found again.
    if (listIndex_ >= ListCount())
        listIndex_ = -1;
    // The old row is kept only while it still shows the text. Otherwise the first row with that
    // text is chosen, or none when no row has it.
    if (listIndex_ < 0 || !sameListText(cellText(listIndex_, shownColumn()), text))
        listIndex_ = findText(text);
    combo_->setCurrentIndex(listIndex_);
    if (combo_->isEditable())
        combo_->setEditText(text);
    showing_ = false;
    // A bound box chooses its field's row in the new list.
    if (!DataField().isEmpty())
        binding().reload();
}

void FormsComboBox::setList(std::vector<std::vector<Variant>> rows)
{
    rows_ = std::move(rows);
    rebuildModel();
}

Variant FormsComboBox::List(int row, int column) const
{
    // Columns are checked against ColumnCount, and cells a row lacks read as Null.
    if (row < 0 || row >= ListCount() || column < 0 || column >= std::max(columnCount_, 1))
        throw invalidIndex();
    const auto& cells = rows_[static_cast<size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : Variant::null();
}

void FormsComboBox::setList(int row, int column, const Variant& value)
{
    if (row < 0 || row >= ListCount() || column < 0)
        throw invalidIndex();
    auto& cells = rows_[static_cast<size_t>(row)];
    if (column >= static_cast<int>(cells.size()))
        cells.resize(static_cast<size_t>(column) + 1, Variant::null());
    cells[static_cast<size_t>(column)] = value;
    rebuildModel();
}

void FormsComboBox::AddItem(const QString& text, int index)
{
    // A new row has ColumnCount cells: the text in the first and Null in the rest.
    std::vector<Variant> cells(static_cast<size_t>(columnCount_), Variant::null());
    cells[0] = text;
    if (index < 0 || index >= ListCount()) {
        rows_.push_back(std::move(cells));
    } else {
        rows_.insert(rows_.begin() + index, std::move(cells));
        // An insert at or before the chosen row shifts that row down, so the same row stays
        // chosen.
        if (listIndex_ >= index)
            ++listIndex_;
    }
    rebuildModel();
}

void FormsComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        throw invalidIndex();
    rows_.erase(rows_.begin() + index);
    // Removing the chosen row clears the choice. rebuildModel then chooses the first row still
    // showing the box's text, if there is one.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    rebuildModel();
}

void FormsComboBox::Clear()
{
    rows_.clear();
    // The choice goes with the rows, while an editable box keeps its text.
    listIndex_ = -1;
    rebuildModel();
}

int FormsComboBox::findText(const QString& text) const
{
    // Empty text never matches a row, so clearing the box leaves no row chosen.
    if (text.isEmpty())
        return -1;
    const int column = shownColumn();
    for (int r = 0; r < ListCount(); ++r) {
        if (sameListText(cellText(r, column), text))
            return r;
    }
    return -1;
}

// Serves the combo's prefix search: returns the first row whose shown text starts with prefix.
int FormsComboBox::findPrefix(const QString& prefix) const
{
    const int column = shownColumn();
    for (int r = 0; r < ListCount(); ++r) {
        if (startsWithListText(cellText(r, column), prefix))
            return r;
    }
    return -1;
}

int FormsComboBox::findValue(const Variant& value) const
{
    // With BoundColumn 0 the value is read as a row number: "2,6" reads as 2.6 and rounds to row
    // 3. Text that is no number, or a row out of range, finds nothing.
    if (boundColumn_ == 0) {
        bool ok = false;
        const double index = displayText(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        const int row = ok ? static_cast<int>(std::lround(index)) : -1;
        return row >= 0 && row < ListCount() ? row : -1;
    }
    // Otherwise the value's display text is compared with each row's cell in the bound column, and
    // the first match wins.
    const QString wanted = displayText(value);
    for (int r = 0; r < ListCount(); ++r) {
        if (sameListText(cellText(r, boundColumn_ - 1), wanted))
            return r;
    }
    return -1;
}

// --- Choice and value ------------------------------------------------------------

Variant FormsComboBox::Value() const
{
    // With no row chosen the value is Null.
    if (listIndex_ < 0 || listIndex_ >= ListCount())
        return Variant::null();
    if (boundColumn_ == 0)
        return Variant(listIndex_);
    const auto& cells = rows_[static_cast<size_t>(listIndex_)];
    const size_t column = static_cast<size_t>(boundColumn_ - 1);
    return column < cells.size() ? cells[column] : Variant::null();
}

QString FormsComboBox::Text() const
{
    // An editable box returns whatever is typed, whether it is in the list or not.
    if (combo_->isEditable())
        return combo_->currentText();
    return listIndex_ >= 0 && listIndex_ < ListCount() ? cellText(listIndex_, shownColumn()) : QString();
}

Variant FormsComboBox::Column(int column, int row) const
{
    if (column < 0 || column >= std::max(columnCount_, 1))
        throw invalidIndex();
    // A negative row means the chosen row; with no row chosen the result is Null rather than an
    // error.
    if (row < 0)
        row = listIndex_;
    if (row < 0)
        return Variant::null();
    if (row >= ListCount())
        throw invalidIndex();
    return List(row, column);
}

void FormsComboBox::afterChange(EditSource source, int previousIndex, const Variant& previousValue)
{
    // The field is written only when the value changes. Typing text that matches no row leaves
    // Value Null, so nothing is written, but the change is still announced.
    if (!(Value() == previousValue))
        writeField(source);
    announceChange(source);
    // Click fires only when the choice moves to a real row, not when it is cleared.
    if (listIndex_ != previousIndex && listIndex_ >= 0)
        emit Click();
}

void FormsComboBox::choose(int row, const QString& text, bool fromLoad)
{
    const int previous = listIndex_;
    const Variant previousValue = Value();
    const QString previousText = Text();
    // showing_ covers the combo updates so the combo's signals do not run afterChange a second
    // time.
    showing_ = true;
    listIndex_ = row;
    combo_->setCurrentIndex(row);
    if (combo_->isEditable())
        combo_->setEditText(text);
    showing_ = false;
    // A load never writes back; changes made by code are written as Code edits.
    if (!fromLoad && !(Value() == previousValue))
        writeField(EditSource::Code);
    // Change fires for a new text or a new row, loads included.
    if (Text() != previousText || row != previous)
        emit Change();
    if (row != previous && row >= 0)
        emit Click();
}

void FormsComboBox::setListIndex(int index)
{
    // -1 clears the choice; any other index outside the list raises an invalid property value
    // error.
    if (index < -1 || index >= ListCount())
        throw invalidValue();
    CodeEdit code(*this);
    choose(index, index >= 0 ? cellText(index, shownColumn()) : QString(), false);
}

void FormsComboBox::setValue(const Variant& value)
{
    CodeEdit code(*this);
    // Null and Empty clear both the choice and the text.
    if (value.isNull() || value.isEmpty()) {
        choose(-1, QString(), false);
        return;
    }
    const int row = findValue(value);
    if (row >= 0) {
        choose(row, cellText(row, shownColumn()), false);
        return;
    }
    // A value that is not in the list is refused in the list style, and in the editable style it
    // is shown as text with no row chosen.
    if (!combo_->isEditable())
        throw invalidValue();
    choose(-1, displayText(value), false);
}

void FormsComboBox::setText(const QString& text)
{
    CodeEdit code(*this);
    const int row = findText(text);
    // In the list style only a row's text or the empty text is accepted.
    if (row < 0 && !text.isEmpty() && !combo_->isEditable())
        throw invalidValue();
    choose(row, text, false);
}

void FormsComboBox::DropDown()
{
    combo_->showPopup();
}

void FormsComboBox::loadValue(const Variant& value)
{
    // A field value that is not in the list shows as text in the editable style and as empty in
    // the list style.
    const int row = value.isNull() || value.isEmpty() ? -1 : findValue(value);
    QString text;
    if (row >= 0)
        text = cellText(row, shownColumn());
    else if (combo_->isEditable())
        text = displayText(value);
    choose(row, text, true);
}

Variant FormsComboBox::fieldValueOfControl() const
{
    // The field gets Value, so BoundColumn decides what is written to it.
    return Value();
}

void FormsComboBox::applyLocked(bool locked)
{
    combo_->setLocked(locked);
}

} // namespace platform::controls
