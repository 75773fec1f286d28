#include "platform/controls/MenuBarSelection.h"

#include "platform/controls/LineSelection.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform::controls::MenuBarSelection {

namespace {

struct Kept {
    QPointer<QLineEdit> editor;
    QString text;
    LineSelection selection;
};

// The line edits whose selection a focus-out on widget drops: the widget,
// or the text parts it passes its focus events on to.
std::vector<QLineEdit*> editorsOf(QWidget& widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        return {line};
    const auto parts = widget.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    return {parts.begin(), parts.end()};
}

class Keeper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (delivering_ || event->type() != QEvent::FocusOut || !watched->isWidgetType()
            || static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason)
            return false;
        std::vector<Kept> kept;
        for (QLineEdit* line : editorsOf(*static_cast<QWidget*>(watched))) {
            if (!line->hasSelectedText())
                continue;
            kept.push_back({line, line->text(), LineSelection::of(*line)});
        }
        if (kept.empty())
            return false;
        // The focus-out delivered here, then the selection it dropped put back.
        delivering_ = true;
        QCoreApplication::sendEvent(watched, event);
        delivering_ = false;
        for (const Kept& k : kept) {
            if (k.editor && k.editor->text() == k.text && !k.editor->hasSelectedText())
                k.selection.putBack(*k.editor);
        }
        return true;
    }

private:
    bool delivering_ = false;
};

} // namespace

void install()
{
    static Keeper* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new Keeper;
    qApp->installEventFilter(installed);
}

} // namespace platform::controls::MenuBarSelection
