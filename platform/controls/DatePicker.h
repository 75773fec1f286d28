#pragma once
// Date picker that may be empty: a date box with a button that drops down a
// calendar with the buttons "Hoy" (today) and "Ninguna" (empty).
//
// Value is a Date (the day, no time of day) or Empty when the picker is
// empty, so a check for a required value sees an empty picker as empty.
// Setting it takes a Date, a number (a date serial) or a text read day-first
// ("05/03/2012", "5-3-12"); Null, Empty and "" empty the picker; a text that
// is no date is refused with error 380. Bound to a field, a date is written
// as a Date and an empty picker as Null; a Null field shows empty.
//
// The box shows the date with CustomFormat ("dd/MM/yyyy": d, dd, M, MM, yy,
// yyyy). Typing a whole date in that format, or as eight digits
// ("31122027": day, month, year), takes it at once; a date typed in another
// day-first shape ("5/3/12", TypedDate.h) is taken when the box is left or
// Enter is pressed. A digit typed into a full box with nothing selected
// begins the date anew (it could not be put in beside the old one). Anything else is refused, never put back unsaid: a box
// (exclamation, titled with the application's name) says the text is no
// date and names the field by its Tag; the text stays and, when the box
// was being left for another control, the focus stays in it (the leave
// refused: no Validate, and the control the focus went to takes no action,
// RefusedLeave.h). Clearing the
// box empties the picker when AllowEmpty (the default); otherwise the date
// comes back. "Ninguna" is shown only when AllowEmpty. Code can always
// empty the picker.
//
// Locked: shown but not changeable (no typing, no calendar). Events:
// Change() whenever the value changes (loads included), userChanged() for
// the user's typing and calendar choices, GotFocus(), LostFocus(),
// Validate(cancel), KeyPress(keyAscii).

#include "platform/controls/BoundWidget.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform::controls {

class DatePicker : public BoundWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    Variant Value() const override;
    void setValue(const Variant& value);
    bool isEmptyValue() const { return !date_.has_value(); }
    const std::optional<QDate>& date() const { return date_; }
    QString Text() const override;

    const QString& CustomFormat() const { return format_; }
    void setCustomFormat(const QString& format);
    bool AllowEmpty() const { return allowEmpty_; }
    void setAllowEmpty(bool allow);
    QString NoneCaption() const;
    void setNoneCaption(const QString& caption);
    QString TodayCaption() const;
    void setTodayCaption(const QString& caption);
    QFont CalendarFont() const;
    void setCalendarFont(const QFont& font);

    // Opens the calendar (not while locked).
    void DropDown() override;
    bool isDroppedDown() const;
    void closeUp();

    QLineEdit* lineEdit() const { return line_; }
    QToolButton* dropButton() const { return button_; }
    QFrame* calendarPopup() const { return popup_; }
    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* todayButton() const { return today_; }
    QPushButton* noneButton() const { return none_; }

protected:
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;
    bool acceptsTyped() override;

private:
    void take(std::optional<QDate> date, EditSource source);
    void showDate();
    void typed(const QString& text);
    void finishTyping();
    // Takes what the box holds typed; false when it reads as no date.
    bool takeTyped();
    void refuseTyped();
    static std::optional<QDate> dateOf(const Variant& value, bool& readable);

    QLineEdit* line_;
    QToolButton* button_;
    QFrame* popup_;
    QCalendarWidget* calendar_;
    QPushButton* today_;
    QPushButton* none_;
    QString format_ = QStringLiteral("dd/MM/yyyy");
    bool allowEmpty_ = true;
    std::optional<QDate> date_;
};

} // namespace platform::controls
