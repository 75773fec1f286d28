/*
 * Carries the edit menu's cut, copy and paste to the text editor behind a window's focused widget.
 * editorDe follows focus proxies, then unwraps combo boxes, spin boxes and the data grid to reach
 * the QLineEdit, QTextEdit or QPlainTextEdit that holds the text. ejecuta then calls that editor's
 * own cut, copy or paste; a paste into a line edit goes through CellLengthLimit instead.
 */
#include "shell/EditCommands.h"

#include "platform/controls/CellLengthLimit.h"
#include "platform/controls/DataGrid.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace shell::EditCommands {

QWidget* editorDe(QWidget* focused)
{
    QWidget* widget = focused;
    // A composite control hands its focus to its editor.
    for (int guard = 0; widget && widget->focusProxy() && guard < 8; ++guard)
        widget = widget->focusProxy();
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    if (auto* grid = qobject_cast<platform::controls::DataGrid*>(widget))
        return grid->cellEditor();
    return nullptr;
}

void ejecuta(Orden orden, QWidget* window)
{
    try {
        if (!window)
            return;
        QWidget* editor = editorDe(window->focusWidget());
        if (!editor)
            return;
        // QLineEdit, QTextEdit and QPlainTextEdit each have cut, copy and paste but share no base
        // class that offers them, so a generic lambda serves all three.
        auto run = [orden](auto* e) {
            switch (orden) {
            case Orden::Cortar:
                e->cut();
                break;
            case Orden::Copiar:
                e->copy();
                break;
            case Orden::Pegar:
                e->paste();
                break;
            }
        };
        // An editor of any other type, such as an unusual widget returned by a grid's cellEditor,
        // is left untouched.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Through a cell's limit, which tells a paste it refuses.
            if (orden == Orden::Pegar)
                platform::controls::CellLengthLimit::paste(*line);
            else
                run(line);
        } else if (auto* text = qobject_cast<QTextEdit*>(editor))
            run(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
            run(plain);
    } catch (...) {
        // The edit items ignore every error.
    }
}

} // namespace shell::EditCommands
