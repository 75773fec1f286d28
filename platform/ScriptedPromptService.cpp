#include "platform/ScriptedPromptService.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

QString kindName(ShownPrompt::Kind kind)
{
    switch (kind) {
    case ShownPrompt::Kind::MessageBox: return QStringLiteral("message box");
    case ShownPrompt::Kind::InputBox: return QStringLiteral("input box");
    case ShownPrompt::Kind::OpenFile: return QStringLiteral("open-file dialog");
    case ShownPrompt::Kind::SaveFile: return QStringLiteral("save-file dialog");
    case ShownPrompt::Kind::Folder: return QStringLiteral("folder browser");
    case ShownPrompt::Kind::Beep: return QStringLiteral("beep");
    }
    return {};
}

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Only the fields that differ, each on lines of its own.
QString mismatch(const MessageBoxRequest& expected, const MessageBoxRequest& actual)
{
    QString out = QStringLiteral("Message box not as scripted:");
    const auto field = [&out](const QString& name, const QString& want, const QString& got) {
        out += QStringLiteral("\n  ") + name + QStringLiteral(" expected: ") + want;
        out += QStringLiteral("\n  ") + name + QStringLiteral(" actual:   ") + got;
    };
    if (expected.title != actual.title)
        field(QStringLiteral("title"), quoted(expected.title), quoted(actual.title));
    if (expected.text != actual.text) {
        field(QStringLiteral("text "), quoted(expected.text), quoted(actual.text));
        qsizetype at = 0;
        while (at < expected.text.size() && at < actual.text.size() && expected.text[at] == actual.text[at])
            ++at;
        out += QStringLiteral("\n  the texts differ from character ") + QString::number(at + 1);
    }
    if (expected.flags != actual.flags)
        field(QStringLiteral("flags"), describeFlags(expected.flags), describeFlags(actual.flags));
    return out;
}

} // namespace

ScriptedPromptService::ScriptedPromptService()
    : unexpected_([](const QString& description) {
          std::fprintf(stderr, "Unexpected prompt: %s\n", qUtf8Printable(description));
          std::fflush(stderr);
          std::abort();
      })
{
}

void ScriptedPromptService::answer(int button)
{
    script_.push_back(Entry{ShownPrompt::Kind::MessageBox, button, {}, false, {}});
}

void ScriptedPromptService::expect(const QString& text, int flags, const QString& title, int button)
{
    script_.push_back(Entry{ShownPrompt::Kind::MessageBox, button, {}, true, MessageBoxRequest{text, title, flags}});
}

void ScriptedPromptService::answerInput(const QString& text)
{
    script_.push_back(Entry{ShownPrompt::Kind::InputBox, 0, text, false, {}});
}

void ScriptedPromptService::answerOpenFile(const QString& path)
{
    script_.push_back(Entry{ShownPrompt::Kind::OpenFile, 0, path, false, {}});
}

void ScriptedPromptService::answerSaveFile(const QString& path)
{
    script_.push_back(Entry{ShownPrompt::Kind::SaveFile, 0, path, false, {}});
}

void ScriptedPromptService::answerFolder(const QString& path)
{
    script_.push_back(Entry{ShownPrompt::Kind::Folder, 0, path, false, {}});
}

void ScriptedPromptService::setUnexpectedHandler(UnexpectedHandler handler)
{
    unexpected_ = std::move(handler);
}

std::vector<MessageBoxRequest> ScriptedPromptService::messageBoxes() const
{
    std::vector<MessageBoxRequest> boxes;
    for (const ShownPrompt& prompt : shown_)
        if (prompt.kind == ShownPrompt::Kind::MessageBox)
            boxes.push_back(prompt.box);
    return boxes;
}

QStringList ScriptedPromptService::pendingDescriptions() const
{
    QStringList lines;
    for (const Entry& entry : script_) {
        if (entry.kind == ShownPrompt::Kind::MessageBox)
            lines << (entry.checked ? QStringLiteral("expected ") + describe(entry.expected) + QStringLiteral(" -> ")
                                    : QStringLiteral("message box -> "))
                         + answerName(entry.button);
        else
            lines << kindName(entry.kind) + QStringLiteral(" -> \"") + entry.text + QLatin1Char('"');
    }
    return lines;
}

void ScriptedPromptService::clear()
{
    script_.clear();
    shown_.clear();
}

int ScriptedPromptService::safeAnswer(int flags)
{
    const QList<int> answers = answersOf(flags);
    for (const int preferred : {mb::Cancel, mb::No, mb::Abort})
        if (answers.contains(preferred))
            return preferred;
    return mb::OK;
}

void ScriptedPromptService::unexpected(const QString& description)
{
    if (unexpected_)
        unexpected_(description);
}

bool ScriptedPromptService::take(ShownPrompt::Kind kind, const QString& request, Entry& entry)
{
    if (script_.empty()) {
        unexpected(QStringLiteral("no answer scripted for ") + request);
        return false;
    }
    if (script_.front().kind != kind) {
        unexpected(QStringLiteral("the next scripted answer is for the ") + kindName(script_.front().kind)
                   + QStringLiteral(", not for ") + request);
        return false;
    }
    entry = std::move(script_.front());
    script_.pop_front();
    return true;
}

int ScriptedPromptService::messageBox(const MessageBoxRequest& request)
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::MessageBox;
    shown.box = request;
    shown_.push_back(shown);
    ++asked_;

    const int safe = safeAnswer(request.flags);
    Entry entry{};
    if (!take(ShownPrompt::Kind::MessageBox, describe(request), entry))
        return safe;
    if (entry.checked && (entry.expected.text != request.text || entry.expected.title != request.title
                          || entry.expected.flags != request.flags)) {
        unexpected(mismatch(entry.expected, request));
        return safe;
    }
    if (!answersOf(request.flags).contains(entry.button)) {
        unexpected(QStringLiteral("scripted answer ") + answerName(entry.button)
                   + QStringLiteral(" is not a button of ") + describe(request));
        return safe;
    }
    return entry.button;
}

QString ScriptedPromptService::textAnswer(ShownPrompt::Kind kind, const QString& request)
{
    Entry entry{};
    if (!take(kind, request, entry))
        return {};
    return entry.text;
}

QString ScriptedPromptService::inputBox(const InputBoxRequest& request)
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::InputBox;
    ++asked_;
    shown.input = request;
    shown_.push_back(shown);
    return textAnswer(shown.kind, describe(request));
}

QString ScriptedPromptService::openFile(const FileDialogRequest& request)
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::OpenFile;
    ++asked_;
    shown.file = request;
    shown_.push_back(shown);
    return textAnswer(shown.kind, describe(request, false));
}

QString ScriptedPromptService::saveFile(const FileDialogRequest& request)
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::SaveFile;
    ++asked_;
    shown.file = request;
    shown_.push_back(shown);
    return textAnswer(shown.kind, describe(request, true));
}

QString ScriptedPromptService::browseForFolder(const FolderRequest& request)
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::Folder;
    ++asked_;
    shown.folder = request;
    shown_.push_back(shown);
    return textAnswer(shown.kind, describe(request));
}

void ScriptedPromptService::beep()
{
    ShownPrompt shown;
    shown.kind = ShownPrompt::Kind::Beep;
    shown_.push_back(shown);
}

} // namespace platform
