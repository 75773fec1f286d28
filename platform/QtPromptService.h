#pragma once
// The on-screen prompt service: Qt dialogs with Spanish captions.
//
// Message boxes take their buttons, icon and default button from the flags;
// the run time's CR line breaks are shown as line breaks. Closing a box by
// its frame (or Escape) answers Cancel when the box has Cancel and OK for an
// OK-only box; Yes/No and Abort/Retry/Ignore boxes cannot be closed that
// way. System-modal boxes stay on top. Every dialog is parented on the active
// window, and the wait cursor is lifted while it is up. On X11 the window
// below gets its activation back when a closing box loses it
// (XFocusActivation, installed with the first service). Keys typed before a
// dialog is shown are dropped, not taken as its answer (KeysBeforeBox.h).
// A box with a short text is made as wide as its title needs to be read
// whole in its frame (TitleRoom.h).

#include "platform/Prompts.h"

#include <QStringList>

namespace platform {

class QtPromptService : public PromptService {
public:
    QtPromptService();

    int messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const InputBoxRequest& request) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString browseForFolder(const FolderRequest& request) override;
    void beep() override;

    // CR LF, lone CR and lone LF each become one "\n".
    static QString displayText(const QString& text);
    // "Texto (*.txt)|*.txt|Todos (*.*)|*.*" → {"Texto (*.txt)", "Todos (*.*)"}:
    // one Qt filter per description|patterns pair, patterns ("*.a;*.b")
    // written in the parentheses Qt reads them from. An empty filter gives
    // an empty list; a trailing description without patterns is dropped.
    static QStringList qtFilters(const QString& filter);
};

} // namespace platform
