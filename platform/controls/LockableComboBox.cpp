#include "platform/controls/LockableComboBox.h"

#include "platform/ControlCharacters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace platform::controls {

namespace {

constexpr qint64 kSearchPauseMs = 1000;

bool movesFocus(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return
        || key == Qt::Key_Enter;
}

// Drops control characters from what is typed or pasted; the cursor stays
// after the rest. A text set by code is not checked.
class WithoutControlCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        if (hasControlCharacters(input)) {
            pos = static_cast<int>(withoutControlCharacters(input.left(pos)).size());
            input = withoutControlCharacters(input);
        }
        return Acceptable;
    }
};

} // namespace

LockableComboBox::LockableComboBox(QWidget* parent) : QComboBox(parent) {}

void LockableComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    if (QLineEdit* editor = lineEdit(); editor && !editor->validator())
        editor->setValidator(new WithoutControlCharacters(editor));
}

void LockableComboBox::setLocked(bool locked)
{
    locked_ = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

void LockableComboBox::showPopup()
{
    if (locked_)
        return;
    QComboBox::showPopup();
}

void LockableComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        showPopup();
        event->accept();
        return;
    }
    if (locked_) {
        const bool navigation = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
            || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
        if (!movesFocus(event->key()) && !(navigation && isEditable())) {
            event->accept();
            return;
        }
    }
    if (!isEditable() && search_ && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > kSearchPauseMs)
            typed_.clear();
        sinceTyped_.start();
        typed_ += event->text();
        int row = search_(typed_);
        if (row < 0 && typed_.size() > 1) {
            typed_ = event->text();
            row = search_(typed_);
        }
        if (row >= 0 && row != currentIndex()) {
            setCurrentIndex(row);
            emit activated(row);
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LockableComboBox::wheelEvent(QWheelEvent* event)
{
    if (locked_)
        return;
    QComboBox::wheelEvent(event);
}

void LockableComboBox::mousePressEvent(QMouseEvent* event)
{
    if (locked_ && !isEditable()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(event);
}

} // namespace platform::controls
