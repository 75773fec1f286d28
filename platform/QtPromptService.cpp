#include "platform/QtPromptService.h"

#include "platform/KeysBeforeBox.h"
#include "platform/LastActiveWindow.h"
#include "platform/TitleRoom.h"
#include "platform/WaitCursor.h"
#include "platform/XFocusActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace platform {

namespace {

// A box that can refuse to be closed by its frame or Escape: Yes/No and
// Abort/Retry/Ignore boxes demand an answer.
class AnswerBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closable = true;

protected:
    // A short text makes a box narrower than its title: widened to show it
    // whole, whenever the box sizes itself again or its frame comes.
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest: fitTitle(); break;
        default: break;
        }
        return handled;
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (!closable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!closable && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    void fitTitle()
    {
        const int room = titleRoom(*this);
        if (width() < room)
            setFixedSize(room, height());
    }
};

struct ButtonSpec {
    QMessageBox::StandardButton standard;
    const char* caption; // UTF-8
};

ButtonSpec buttonFor(int answer)
{
    switch (answer) {
    case mb::OK: return {QMessageBox::Ok, "Aceptar"};
    case mb::Cancel: return {QMessageBox::Cancel, "Cancelar"};
    case mb::Abort: return {QMessageBox::Abort, "Anular"};
    case mb::Retry: return {QMessageBox::Retry, "Reintentar"};
    case mb::Ignore: return {QMessageBox::Ignore, "Omitir"};
    case mb::Yes: return {QMessageBox::Yes, "Sí"};
    case mb::No: return {QMessageBox::No, "No"};
    default: return {QMessageBox::Ok, "Aceptar"};
    }
}

QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QWidget* dialogParent()
{
    return lastActiveWindow();
}

QString patternsOf(const QString& patterns)
{
    QStringList parts = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.isEmpty() ? QStringLiteral("*") : parts.join(QLatin1Char(' '));
}

void setSpanishLabels(QFileDialog& dialog, bool save)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

QString runFileDialog(const FileDialogRequest& request, bool save)
{
    const KeysBeforeBox::Shown keysBefore;
    QString title = request.title;
    if (title.isEmpty())
        title = save ? QStringLiteral("Guardar como") : QStringLiteral("Abrir");
    QFileDialog dialog(dialogParent(), title, request.initialFolder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own questions about existing files.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    setSpanishLabels(dialog, save);
    const QStringList filters = QtPromptService::qtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    WaitCursorSuspend normalPointer;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString QtPromptService::displayText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QStringList QtPromptService::qtFilters(const QString& filter)
{
    QStringList result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The patterns Qt reads are the last parenthesised group of a filter.
    static const QRegularExpression trailingGroup(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = patternsOf(parts.at(i + 1));
        const QRegularExpressionMatch match = trailingGroup.match(description);
        if (match.hasMatch() && patternsOf(match.captured(2)) == patterns)
            result << match.captured(1) + QLatin1Char('(') + patterns + QLatin1Char(')');
        else if (description.isEmpty())
            result << QLatin1Char('(') + patterns + QLatin1Char(')');
        else
            result << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

QtPromptService::QtPromptService()
{
    XFocusActivation::install();
    trackActiveWindows();
    KeysBeforeBox::install();
}

int QtPromptService::messageBox(const MessageBoxRequest& request)
{
    const KeysBeforeBox::Shown keysBefore;
    AnswerBox box(iconFor(request.icon()), request.title, displayText(request.text), QMessageBox::NoButton,
                  dialogParent());
    box.setTextFormat(Qt::PlainText);

    const QList<int> answers = answersOf(request.flags);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const int answer : answers) {
        const ButtonSpec wanted = buttonFor(answer);
        QPushButton* button = box.addButton(wanted.standard);
        button->setText(QString::fromUtf8(wanted.caption));
        buttons.emplace_back(button, answer);
    }
    const int defaultIndex = request.defaultButton() / mb::DefaultButton2;
    box.setDefaultButton(static_cast<QPushButton*>(
        buttons.at(defaultIndex < static_cast<int>(buttons.size()) ? defaultIndex : 0).first));

    QAbstractButton* escape = nullptr;
    for (const auto& [button, answer] : buttons)
        if (answer == mb::Cancel)
            escape = button;
    if (!escape && answers == QList<int>{mb::OK})
        escape = buttons.front().first;
    box.closable = escape != nullptr;
    if (escape)
        box.setEscapeButton(escape);
    else
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);

    if (request.systemModal()) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

    {
        WaitCursorSuspend normalPointer;
        box.exec();
    }
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : buttons)
        if (button == clicked)
            return answer;
    // Closed without a button (hidden from outside): the escape answer, else
    // the default button's.
    if (escape)
        for (const auto& [button, answer] : buttons)
            if (button == escape)
                return answer;
    for (const auto& [button, answer] : buttons)
        if (button == box.defaultButton())
            return answer;
    return answers.first();
}

QString QtPromptService::inputBox(const InputBoxRequest& request)
{
    const KeysBeforeBox::Shown keysBefore;
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(request.title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(displayText(request.prompt));
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    WaitCursorSuspend normalPointer;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString QtPromptService::openFile(const FileDialogRequest& request)
{
    return runFileDialog(request, false);
}

QString QtPromptService::saveFile(const FileDialogRequest& request)
{
    return runFileDialog(request, true);
}

QString QtPromptService::browseForFolder(const FolderRequest& request)
{
    const KeysBeforeBox::Shown keysBefore;
    QFileDialog dialog(dialogParent(), request.title, request.initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    setSpanishLabels(dialog, false);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Aceptar"));
    WaitCursorSuspend normalPointer;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.first());
}

void QtPromptService::beep()
{
    QApplication::beep();
}

} // namespace platform
