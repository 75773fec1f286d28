/*
 * Implements the base of the input controls: it turns the binding's loads and errors and the event
 * watcher's key, focus and validate notices into the widget's signals, hosts the inner editor,
 * converts twips geometry, and decides how a changed value reaches the field. A change runs
 * controlChanged, then writeField, then announceChange; writeField either writes the value or
 * holds it in pending_ until focusLeft tries it again. For a user's edit with no current row,
 * rowForUserEdit asks the row starter and otherwise reloads the field, taking the edit back.
 * CodeEdit counts in byCode_ to tell code edits from user edits.
 */
#include "platform/controls/BoundWidget.h"

#include "platform/Twips.h"
#include "platform/controls/ControlColors.h"

#include <QHBoxLayout>

namespace platform::controls {

BoundWidget::BoundWidget(QWidget* parent) : QWidget(parent), events_(new ControlEvents(this))
{
    // A load replaces any held value, so pending_ is cleared first; otherwise leaving the control
    // would write the loaded value back as a user edit.
    binding_.setLoadHandler([this](const Variant& value) {
        pending_ = false;
        loadValue(value);
    });
    binding_.setErrorHandler(
        [this](const VbError& error) { emit DataError(error.number(), error.description()); });
    events_->setKeyPressHandler([this](int& keyAscii) { emit KeyPress(keyAscii); });
    events_->setGotFocusHandler([this] { emit GotFocus(); });
    // The held value is tried before LostFocus, so any DataError reaches handlers before they see
    // the focus go.
    events_->setLostFocusHandler([this] {
        focusLeft();
        emit LostFocus();
    });
    events_->setValidateHandler([this](bool& cancel) {
        if (!acceptsTyped()) {
            cancel = true;
            return;
        }
        emit Validate(cancel);
    });
}

BoundWidget::~BoundWidget() = default;

void BoundWidget::setEditor(QWidget* editor)
{
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box) {
        box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    // The previous editor is deleted here, so no pointer to it may be kept.
    if (editor_) {
        box->removeWidget(editor_);
        delete editor_;
    }
    box->insertWidget(0, editor);
    editor_ = editor;
    // The wrapper takes the editor's focus and size policies, so it tabs and lays out as the
    // editor would.
    setFocusProxy(editor);
    setFocusPolicy(editor->focusPolicy());
    setSizePolicy(editor->sizePolicy());
    events_->watch(editor);
}

void BoundWidget::setLocked(bool locked)
{
    locked_ = locked;
    applyLocked(locked);
}

void BoundWidget::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

double BoundWidget::Left() const
{
    return pixelsToTwipsX(x());
}

void BoundWidget::setLeft(double twips)
{
    // The cast truncates before converting: 1440.9 twips is taken as 1440.
    move(twipsToPixelsX(static_cast<int>(twips)), y());
}

double BoundWidget::Top() const
{
    return pixelsToTwipsY(y());
}

void BoundWidget::setTop(double twips)
{
    move(x(), twipsToPixelsY(static_cast<int>(twips)));
}

double BoundWidget::Width() const
{
    return pixelsToTwipsX(width());
}

void BoundWidget::setWidth(double twips)
{
    resize(twipsToPixelsX(static_cast<int>(twips)), height());
}

double BoundWidget::Height() const
{
    return pixelsToTwipsY(height());
}

void BoundWidget::setHeight(double twips)
{
    resize(width(), twipsToPixelsY(static_cast<int>(twips)));
}

QColor BoundWidget::BackColor() const
{
    // With an editor, its own palette is read, where an editor's Base and Text roles apply.
    return editor_ ? backColor(*editor_) : backColor(*this);
}

void BoundWidget::setBackColor(const QColor& color)
{
    controls::setBackColor(*this, color);
}

QColor BoundWidget::ForeColor() const
{
    return editor_ ? foreColor(*editor_) : foreColor(*this);
}

void BoundWidget::setForeColor(const QColor& color)
{
    controls::setForeColor(*this, color);
}

void BoundWidget::writeField(EditSource source)
{
    if (binding_.DataField().isEmpty())
        return;
    // A user's edit with no row that gets none was already taken back: nothing is written.
    if (source == EditSource::User && !rowForUserEdit())
        return;
    const Variant value = fieldValueOfControl();
    // A text field takes any value unasked; a half-typed "12," for a number is held instead, with
    // the row's edit started and DataChanged set so undoing the row resets the control.
    if (binding_.isTextField() || binding_.accepts(value)) {
        pending_ = false;
        binding_.write(value, source);
    } else {
        pending_ = true;
        binding_.startEdit(source);
        binding_.setDataChanged(true);
    }
}

void BoundWidget::controlChanged()
{
    // A load only raises Change: nothing is written and no userChanged follows.
    if (loading()) {
        emit Change();
        return;
    }
    const EditSource source = currentSource();
    writeField(source);
    announceChange(source);
}

void BoundWidget::announceChange(EditSource source)
{
    // An edit taken back was announced by the load that took it back.
    if (source == EditSource::User && !loading() && !rowForUserEdit())
        return;
    emit Change();
    if (source == EditSource::User && !loading())
        emit userChanged();
}

bool BoundWidget::rowForUserEdit()
{
    // With no starter, or a row present, the write goes ahead; with no row it fails in the
    // binding.
    if (!rowStarter_ || !binding_.lacksRow())
        return true;
    // While the starter runs, a user edit that reaches here again is neither written nor taken
    // back.
    if (startingRow_)
        return false;
    const Variant value = fieldValueOfControl();
    // A Null or Empty value never starts a row; it falls through to be taken back.
    if (!value.isNull() && !value.isEmpty()) {
        startingRow_ = true;
        const bool started = binding_.keepingControl(rowStarter_);
        startingRow_ = false;
        if (started && !binding_.lacksRow()) {
            // The new row's defaults may have set this control by code:
            // what the user entered wins.
            if (!(fieldValueOfControl() == value)) {
                // The user's value is shown again as a code edit, not as a second user edit.
                CodeEdit code(*this);
                loadValue(value);
            }
            return true;
        }
    }
    // Cleared so leaving the control does not retry a value the reload has just taken back.
    pending_ = false;
    binding_.reload();
    return false;
}

void BoundWidget::focusLeft()
{
    if (!pending_)
        return;
    // The held value is tried once more; a refusal reaches DataError.
    if (binding_.write(fieldValueOfControl(), EditSource::User))
        pending_ = false;
}

} // namespace platform::controls
