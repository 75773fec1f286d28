#include "forms/CaretAfterAction.h"

#include "platform/controls/EditMask.h"
#include "platform/controls/MaskedEdit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace forms {

namespace {

// The first of the places that takes the caret; null when none does.
QWidget* firstTaking(const RecordFieldsNow& now, std::initializer_list<QWidget*> places)
{
    for (QWidget* place : places) {
        if (place && now.takesCaret(place))
            return place;
    }
    return nullptr;
}

// The editor of type T that widget is, is part of, or holds.
template <typename T>
T* editorOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* editor = qobject_cast<T*>(w))
            return editor;
        if (w->isWindow())
            break;
    }
    return widget->findChild<T*>();
}

} // namespace

CaretTarget caretAfter(RecordAction action, const RecordFieldsNow& now)
{
    QWidget* first = now.firstField(false);
    switch (action) {
    case RecordAction::Nuevo:
    case RecordAction::UndoneToNoRows: return {first, NextKey::FillsField};
    case RecordAction::UndoneNew: {
        QWidget* field = now.newRecordField && now.takesCaret(now.newRecordField)
                                 && !now.isPassword(now.newRecordField)
                             ? now.newRecordField
                             : first;
        return {field, NextKey::BeginsRecord};
    }
    case RecordAction::Deleted: return {first, NextKey::BeginsRecord};
    // No field of a record just shown is the clerk's yet.
    case RecordAction::Opened: return {};
    case RecordAction::UndoneEdit: {
        QWidget* place = firstTaking(now, {now.focused, now.edited, now.lastPlace});
        if (!place || now.isPassword(place))
            return {first, NextKey::ReplacesValue};
        return {place, NextKey::ReplacesValue};
    }
    case RecordAction::Saved: {
        QWidget* place = firstTaking(now, {now.focused, now.edited, now.lastPlace});
        if (place && now.isPassword(place))
            return {first, NextKey::BeginsRecord};
        if (!place)
            return {now.firstField(true), NextKey::ReplacesValue};
        // The clerk turned to another page: no field of it was chosen.
        if (!now.isShown(place))
            return {};
        return {place, NextKey::ReplacesValue};
    }
    }
    return {};
}

bool isPasswordBox(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* line = qobject_cast<const QLineEdit*>(w))
            return line->echoMode() != QLineEdit::Normal;
        if (w->isWindow())
            break;
    }
    if (!widget)
        return false;
    const QLineEdit* editor = widget->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return editor && editor->echoMode() != QLineEdit::Normal;
}

void placeCaret(const CaretTarget& target)
{
    QWidget* field = target.field;
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    // A grid keeps its own current cell.
    if (qobject_cast<QAbstractItemView*>(field))
        return;
    QLineEdit* line = editorOf<QLineEdit>(field);
    if (!line) {
        if (auto* notes = editorOf<QPlainTextEdit>(field))
            target.key == NextKey::ReplacesValue ? notes->selectAll() : notes->moveCursor(QTextCursor::Start);
        return;
    }
    if (target.key == NextKey::ReplacesValue && !line->text().isEmpty()) {
        line->selectAll();
        return;
    }
    line->deselect();
    // An empty box (a mask's blanks) takes the keys from its start.
    auto* masked = editorOf<platform::controls::MaskedEdit>(field);
    if (masked && !masked->editMask().isEmpty() && masked->ClipText().isEmpty())
        line->setCursorPosition(masked->editMask().firstTypedPosition());
    else if (line->text().isEmpty() || target.key == NextKey::BeginsRecord)
        line->home(false);
}

} // namespace forms
