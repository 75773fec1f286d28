#pragma once
// A prompt service for tests: answers from a script and records every request.
//
// The script is one queue of answers, each for one kind of prompt, consumed in
// order. A request whose kind does not match the head of the queue (or that
// comes when the queue is empty), a box that differs from an expect()ed one,
// and an answer that is not a button of its box are "unexpected": the service
// calls its unexpected-handler with a readable description and answers a safe
// value (Cancel where the box has it, else No, else Abort for
// Abort/Retry/Ignore, else OK; empty texts). The default handler writes the
// description to stderr and aborts. Beeps are recorded and need no script.
//
// Nothing is shown, so no key waits behind a box here; asked() counts the
// prompts, so that a test's queue of keys typed at once can drop the ones
// typed before a box, as the screen does (KeysBeforeBox.h).

#include "platform/Prompts.h"

#include <QStringList>
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

struct ShownPrompt {
    enum class Kind { MessageBox, InputBox, OpenFile, SaveFile, Folder, Beep };
    Kind kind = Kind::MessageBox;
    MessageBoxRequest box;      // kind MessageBox
    InputBoxRequest input;      // kind InputBox
    FileDialogRequest file;     // kinds OpenFile and SaveFile
    FolderRequest folder;       // kind Folder
};

class ScriptedPromptService : public PromptService {
public:
    using UnexpectedHandler = std::function<void(const QString& description)>;

    ScriptedPromptService();

    // Script.
    void answer(int button);
    // The next box must have exactly this text, flags and title.
    void expect(const QString& text, int flags, const QString& title, int button);
    void answerInput(const QString& text);
    void answerOpenFile(const QString& path);
    void answerSaveFile(const QString& path);
    void answerFolder(const QString& path);

    void setUnexpectedHandler(UnexpectedHandler handler);

    // What was asked, in order.
    const std::vector<ShownPrompt>& shown() const { return shown_; }
    std::vector<MessageBoxRequest> messageBoxes() const;

    // Script entries not consumed yet, and a line for each of them.
    std::size_t pendingAnswers() const { return script_.size(); }
    QStringList pendingDescriptions() const;

    // Prompts asked (beeps aside) since the service was made; clear() keeps
    // the count.
    std::size_t asked() const { return asked_; }

    // Forgets what was shown and the unused script.
    void clear();

    int messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const InputBoxRequest& request) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString browseForFolder(const FolderRequest& request) override;
    void beep() override;

    // The answer given to an unexpected box with these flags.
    static int safeAnswer(int flags);

private:
    struct Entry {
        ShownPrompt::Kind kind;
        int button = 0;
        QString text;        // the answer of text prompts
        bool checked = false; // the box must match `expected`
        MessageBoxRequest expected;
    };

    // Takes the head of the script when it is of `kind`; otherwise reports
    // `request` as unexpected and returns false.
    bool take(ShownPrompt::Kind kind, const QString& request, Entry& entry);
    QString textAnswer(ShownPrompt::Kind kind, const QString& request);
    void unexpected(const QString& description);

    std::deque<Entry> script_;
    std::vector<ShownPrompt> shown_;
    UnexpectedHandler unexpected_;
    std::size_t asked_ = 0;
};

} // namespace platform
