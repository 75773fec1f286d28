/*
 * An application-wide event filter catches key presses and left clicks inside one window. When
 * editsValue says such an event would enter a value in a field with no row, it runs startRow
 * first. It lets the event through only if a row was made.
 */
#include "forms/TypingStartsRow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace forms {

bool editsValue(const QObject& target, const QEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.matches(QKeySequence::Paste))
            return true;
        // Shortcuts with Ctrl, Alt or Meta are not typing. Paste is tested first, so Ctrl+V still
        // counts.
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key.text();
        // Only text whose first character is printable counts. Backspace or Tab give a control
        // character, and arrows give empty text, so all of these pass untouched.
        return !text.isEmpty() && text.at(0).isPrint();
    }
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick) {
        if (static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton)
            return false;
        // A click in a text box (or its scrolled area) only places the caret.
        return !qobject_cast<const QLineEdit*>(&target) && !qobject_cast<const QTextEdit*>(target.parent())
            && !qobject_cast<const QPlainTextEdit*>(target.parent());
    }
    return false;
}

TypingStartsRow::TypingStartsRow(QWidget& window, std::function<QWidget*(QWidget*)> fieldOf,
                                 std::function<bool()> needsRow, std::function<bool(QWidget&)> startRow)
    : window_(window), fieldOf_(std::move(fieldOf)), needsRow_(std::move(needsRow)), startRow_(std::move(startRow))
{
    // Installed on the application, so it sees events for every widget before they arrive. The
    // destructor removes it.
    qApp->installEventFilter(this);
}

TypingStartsRow::~TypingStartsRow()
{
    qApp->removeEventFilter(this);
}

bool TypingStartsRow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // starting_ lets through, unfiltered, any event raised while startRow_ runs, so the filter
    // does not call itself again.
    if (starting_
        || (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick))
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets inside window_ are considered.
    if (!widget || !window_.isAncestorOf(widget) || !editsValue(*watched, *event))
        return QObject::eventFilter(watched, event);
    QWidget* field = fieldOf_(widget);
    if (!field || !needsRow_())
        return QObject::eventFilter(watched, event);
    starting_ = true;
    const bool started = startRow_(*field);
    starting_ = false;
    // With no row the key or click goes nowhere.
    return !started;
}

} // namespace forms
