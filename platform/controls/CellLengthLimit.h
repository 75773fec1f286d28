#pragma once
// The most characters a grid cell's editor takes: those its field holds.
// A key typed past the limit is dropped, as a record window's text box
// drops it. A paste that would make the text longer than the limit is
// refused whole, however it comes: the paste keys (Ctrl+V, Shift+Insert),
// the editor's context menu, a middle click, a drop, or code that pastes
// through paste() below. Each refused paste is told once, afterwards (on
// the next turn of the event loop), as refused(pasted, kept): the length of
// the text pasted (the clipboard's, the selection's or the drop's own) and
// the number of the cell's characters it would have kept beside it (those
// not selected for replacement). Text set by code is shown as it is.
// Nothing is ever cut.

#include <QClipboard>
#include <QPointer>
#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QPoint;

namespace platform::controls {

class CellLengthLimit : public QValidator {
public:
    // Watches editor, which owns it.
    CellLengthLimit(QLineEdit& editor, int limit, std::function<void(int pasted, int kept)> refused);

    State validate(QString& input, int& pos) const override;

    // Pastes the clipboard into editor as its paste keys do: for code that
    // pastes (a menu's "Pegar"), so that a limit on it tells a refusal.
    static void paste(QLineEdit& editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A paste under way: where its text comes from, and the characters of
    // the cell it leaves in place.
    struct Pasting {
        std::optional<QClipboard::Mode> mode; // none: dropped
        QString dropped;
        int kept = 0;
        bool told = false;
        QString text() const;
    };

    // Delivers event to the editor with that paste under way.
    void deliverPasting(Pasting pasting, QEvent* event);
    // The editor's standard context menu, whose "Pegar" pastes under way.
    void showContextMenu(const QPoint& at);
    // The cell's characters left beside a paste that replaces the selection.
    int keptBesideSelection() const;

    int limit_;
    std::function<void(int, int)> refused_;
    QPointer<QLineEdit> editor_;
    // The editor's text before the change being checked.
    QString shown_;
    mutable std::optional<Pasting> pasting_;
    // The context menu whose action may be pasting.
    QPointer<QMenu> menu_;
};

} // namespace platform::controls
