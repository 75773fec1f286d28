/*
 * A date box with a drop-down calendar. It holds an optional date in date_ and shows it in line_
 * in format_. Every change of date_ by the user or by code goes through take, which skips equal
 * dates, writes the field and announces the change; loadValue is the path from the field and only
 * emits Change. Typing is read twice: typed takes a complete date on each edit, and finishTyping
 * reads what is left when editing ends and refuses unreadable text with a message. The calendar
 * and the two popup buttons close the popup before taking their date as the user's.
 */
#include "platform/controls/DatePicker.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/TypedDate.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::controls {

namespace {

// The longest text a date box takes ("31/12/2027").
constexpr qsizetype kLongestDate = 10;

// Opens the calendar on F4 and Alt+Down in the date box. A character typed
// into a full box with nothing selected (a click put the caret in it) would
// be dropped unsaid, the old date kept: it begins the date anew instead.
class DateBoxKeys : public QObject {
public:
    DateBoxKeys(DatePicker* picker, QObject* parent) : QObject(parent), picker_(picker) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // F4 alone or Alt+Down opens the calendar, and the key is swallowed.
            if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
                || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
                picker_->DropDown();
                return true;
            }
            auto* line = qobject_cast<QLineEdit*>(watched);
            // The validator stops at kLongestDate characters, so selecting everything lets the
            // digit replace the old text; separators and other keys do not restart the date.
            if (line && !line->isReadOnly() && !line->hasSelectedText() && line->text().size() >= kLongestDate
                && key->text().size() == 1 && key->text().at(0).isDigit())
                line->selectAll();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DatePicker* picker_;
};

} // namespace

DatePicker::DatePicker(QWidget* parent)
    : BoundWidget(parent),
      line_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      popup_(new QFrame(this, Qt::Popup)),
      calendar_(new QCalendarWidget(popup_)),
      today_(new QPushButton(QStringLiteral("Hoy"), popup_)),
      none_(new QPushButton(QStringLiteral("Ninguna"), popup_))
{
    line_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\- ]{0,%1}").arg(kLongestDate)), line_));
    // The filter is parented to the picker, which deletes it.
    line_->installEventFilter(new DateBoxKeys(this, this));
    // textEdited comes only from user edits, so setText in showDate never loops back into typed.
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    connect(line_, &QLineEdit::editingFinished, this, [this] { finishTyping(); });
    setEditor(line_);

    button_->setArrowType(Qt::DownArrow);
    // The button never takes the focus, so clicking it leaves the focus in the date box.
    button_->setFocusPolicy(Qt::NoFocus);
    static_cast<QHBoxLayout*>(layout())->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, [this] { DropDown(); });

    popup_->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popup_);
    column->setContentsMargins(2, 2, 2, 2);
    calendar_->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setFont(QFont(QStringLiteral("Tahoma")));
    column->addWidget(calendar_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(today_);
    buttons->addStretch();
    buttons->addWidget(none_);
    column->addLayout(buttons);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) {
        closeUp();
        take(day, EditSource::User);
    });
    // An activated that follows a clicked for the same day does nothing more: take skips a date
    // equal to date_.
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) {
        closeUp();
        take(day, EditSource::User);
    });
    connect(today_, &QPushButton::clicked, this, [this] {
        closeUp();
        take(Date().date(), EditSource::User);
    });
    connect(none_, &QPushButton::clicked, this, [this] {
        closeUp();
        take(std::nullopt, EditSource::User);
    });
}

DatePicker::~DatePicker() = default;

Variant DatePicker::Value() const
{
    // No date gives Empty here, while fieldValueOfControl writes Null.
    return date_ ? Variant(DateValue(*date_)) : Variant();
}

QString DatePicker::Text() const
{
    return line_->text();
}

std::optional<QDate> DatePicker::dateOf(const Variant& value, bool& readable)
{
    // readable turns false only for a non-blank string parseDateText rejects, or another type
    // CDate refuses; Empty, Null and blank strings mean no date.
    readable = true;
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
        return std::nullopt;
    case VarType::Date:
        return value.dateValue().date();
    case VarType::String: {
        if (value.stringValue().trimmed().isEmpty())
            return std::nullopt;
        if (const auto parsed = parseDateText(value.stringValue()))
            return parsed->date();
        readable = false;
        return std::nullopt;
    }
    default:
        try {
            return CDate(value).date();
        } catch (const VbError&) {
            readable = false;
            return std::nullopt;
        }
    }
}

void DatePicker::setValue(const Variant& value)
{
    bool readable = true;
    const std::optional<QDate> date = dateOf(value, readable);
    // An unreadable value throws before anything changes.
    if (!readable)
        throw VbError(vberr::InvalidPropertyValue);
    CodeEdit code(*this);
    take(date, EditSource::Code);
    // take leaves the text alone while the box has the focus, so a value set by code is shown here
    // regardless.
    showDate();
}

void DatePicker::showDate()
{
    const QString text = date_ ? date_->toString(format_) : QString();
    // The text is set only when it differs, so the caret and selection are kept otherwise.
    if (line_->text() != text)
        line_->setText(text);
}

void DatePicker::take(std::optional<QDate> date, EditSource source)
{
    // An equal date neither writes the field nor announces a change.
    if (date == date_)
        return;
    date_ = date;
    // While the user types, the text is not reformatted under them; a cleared date always shows
    // the empty box.
    if (!line_->hasFocus() || !date_)
        showDate();
    writeField(source);
    announceChange(source);
}

void DatePicker::typed(const QString& text)
{
    // A blank box clears the date only when allowEmpty_ is set; otherwise the old date stays until
    // finishTyping shows it again.
    if (text.trimmed().isEmpty()) {
        if (allowEmpty_)
            take(std::nullopt, currentSource());
        return;
    }
    // A whole date, in the format or as eight digits, is taken as it is typed.
    const QDate date = QDate::fromString(text, format_);
    // The round trip keeps partial text from counting: text QDate can read but the format would
    // write differently waits for more typing or for finishTyping.
    if (date.isValid() && date.toString(format_) == text)
        take(date, currentSource());
    else if (isEightDigitDate(text))
        take(readTypedDate(text), currentSource());
}

bool DatePicker::takeTyped()
{
    const QString text = line_->text().trimmed();
    if (text.isEmpty()) {
        if (allowEmpty_)
            take(std::nullopt, EditSource::User);
        return true;
    }
    // Text still showing the held date needs no reading.
    if (date_ && text == date_->toString(format_))
        return true;
    const auto date = readTypedDate(text);
    // The only case that reports the text as unreadable.
    if (!date)
        return false;
    take(date, EditSource::User);
    return true;
}

void DatePicker::refuseTyped()
{
    // The message names the Tag when one is set.
    const QString name = Tag().isEmpty() ? QStringLiteral("la fecha")
                                         : QStringLiteral("el dato \"") + Tag() + QLatin1Char('"');
    MsgBox(QLatin1Char('"') + line_->text().trimmed() + QStringLiteral("\" no es una fecha.\r\rEscriba ") + name
               + QStringLiteral(" correctamente: día, mes y año, como 31/12/2027 o 31122027."),
           mb::Exclamation, QCoreApplication::applicationName());
}

bool DatePicker::acceptsTyped()
{
    // A locked box accepts any text, since applyLocked made it read-only.
    if (Locked() || takeTyped())
        return true;
    refuseTyped();
    return false;
}

void DatePicker::finishTyping()
{
    if (Locked())
        return;
    if (takeTyped()) {
        // Rewrites the accepted date in format_; after a refused blank this puts the old date's
        // text back.
        showDate();
        return;
    }
    // What cannot be read stays to be mended, never put back unsaid: Enter
    // says so here; a leave for another control was refused by its check.
    if (line_->hasFocus())
        refuseTyped();
}

void DatePicker::setCustomFormat(const QString& format)
{
    format_ = format;
    showDate();
}

void DatePicker::setAllowEmpty(bool allow)
{
    allowEmpty_ = allow;
    // The none button shows only when a blank date can be taken.
    none_->setVisible(allow);
}

QString DatePicker::NoneCaption() const
{
    return none_->text();
}

void DatePicker::setNoneCaption(const QString& caption)
{
    none_->setText(caption);
}

QString DatePicker::TodayCaption() const
{
    return today_->text();
}

void DatePicker::setTodayCaption(const QString& caption)
{
    today_->setText(caption);
}

QFont DatePicker::CalendarFont() const
{
    return calendar_->font();
}

void DatePicker::setCalendarFont(const QFont& font)
{
    calendar_->setFont(font);
}

void DatePicker::DropDown()
{
    if (Locked() || !isEnabled())
        return;
    // The calendar opens on the held date, or on today when there is none.
    calendar_->setSelectedDate(date_ ? *date_ : Date().date());
    popup_->adjustSize();
    // Placed under the control's left edge, in screen coordinates, as a Qt::Popup needs.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool DatePicker::isDroppedDown() const
{
    return popup_->isVisible();
}

void DatePicker::closeUp()
{
    popup_->hide();
}

void DatePicker::loadValue(const Variant& value)
{
    bool readable = true;
    // An unreadable field value gives no date silently, unlike setValue, which throws.
    const std::optional<QDate> date = dateOf(value, readable);
    const bool changed = date != date_;
    date_ = date;
    showDate();
    // Nothing is written back: only Change is emitted, and only when the date differs.
    if (changed)
        emit Change();
}

Variant DatePicker::fieldValueOfControl() const
{
    return date_ ? Variant(DateValue(*date_)) : Variant::null();
}

void DatePicker::applyLocked(bool locked)
{
    // DropDown also checks Locked, so F4 opens nothing while locked.
    line_->setReadOnly(locked);
    button_->setEnabled(!locked);
}

} // namespace platform::controls
