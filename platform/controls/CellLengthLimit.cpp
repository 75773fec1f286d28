#include "platform/controls/CellLengthLimit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace platform::controls {

namespace {

// The clipboard a paste key reads: the selection for Ctrl+Shift+Insert
// under X11, as the line edit itself reads it.
QClipboard::Mode pasteKeyMode(const QKeyEvent& key)
{
    const bool selection = QGuiApplication::platformName() == QLatin1String("xcb")
                           && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                           && key.key() == Qt::Key_Insert;
    return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

} // namespace

QString CellLengthLimit::Pasting::text() const
{
    return mode ? QGuiApplication::clipboard()->text(*mode) : dropped;
}

CellLengthLimit::CellLengthLimit(QLineEdit& editor, int limit, std::function<void(int, int)> refused)
    : QValidator(&editor), limit_(limit), refused_(std::move(refused)), editor_(&editor), shown_(editor.text())
{
    editor.setValidator(this);
    editor.installEventFilter(this);
    // Changes the limit let through, and text set by code.
    QObject::connect(&editor, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

QValidator::State CellLengthLimit::validate(QString& input, int&) const
{
    const int length = static_cast<int>(input.size());
    if (length <= limit_ || length <= shown_.size())
        return Acceptable;
    if (pasting_ && !pasting_->told && refused_) {
        pasting_->told = true;
        const int pasted = static_cast<int>(pasting_->text().size());
        const int kept = pasting_->kept;
        QPointer<QLineEdit> editor = editor_;
        auto refused = refused_;
        QTimer::singleShot(0, editor, [editor, refused, pasted, kept] {
            if (editor)
                refused(pasted, kept);
        });
    }
    return Invalid;
}

void CellLengthLimit::paste(QLineEdit& editor)
{
    auto* limit = const_cast<CellLengthLimit*>(dynamic_cast<const CellLengthLimit*>(editor.validator()));
    if (!limit || editor.isReadOnly()) {
        editor.paste();
        return;
    }
    limit->pasting_ = Pasting{QClipboard::Clipboard, {}, limit->keptBesideSelection()};
    const auto done = qScopeGuard([limit] { limit->pasting_.reset(); });
    editor.paste();
}

bool CellLengthLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_ || editor_->isReadOnly())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste))
            return false;
        deliverPasting({pasteKeyMode(*key), {}, keptBesideSelection()}, event);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The selection pasted at the caret, nothing selected replaced.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton
            || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        deliverPasting({QClipboard::Selection, {}, static_cast<int>(editor_->text().size())}, event);
        return true;
    case QEvent::Drop: {
        // Text moved within the cell is no paste.
        const auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (!data || !data->hasText() || drop->source() == editor_)
            return false;
        deliverPasting({std::nullopt, data->text(), static_cast<int>(editor_->text().size())}, event);
        return true;
    }
    case QEvent::ContextMenu:
        if (editor_->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: return false;
    }
}

void CellLengthLimit::deliverPasting(Pasting pasting, QEvent* event)
{
    pasting_ = std::move(pasting);
    const auto done = qScopeGuard([this] { pasting_.reset(); });
    // As the event's own delivery would go on: the editor is the last to see it.
    static_cast<QObject*>(editor_.data())->event(event);
}

void CellLengthLimit::showContextMenu(const QPoint& at)
{
    QMenu* menu = editor_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // While it is up, the only change that can lengthen the text is its
    // paste; the first action chosen, or its closing, ends it.
    menu_ = menu;
    pasting_ = Pasting{QClipboard::Clipboard, {}, keptBesideSelection()};
    auto over = [this, menu] {
        if (menu_ != menu)
            return;
        menu_ = nullptr;
        pasting_.reset();
    };
    // Connected after the menu's own: they run once the action has.
    for (QAction* action : menu->actions())
        connect(action, &QAction::triggered, this, over);
    connect(menu, &QObject::destroyed, this, over);
    menu->popup(at);
}

int CellLengthLimit::keptBesideSelection() const
{
    return static_cast<int>(editor_->text().size() - editor_->selectedText().size());
}

} // namespace platform::controls
