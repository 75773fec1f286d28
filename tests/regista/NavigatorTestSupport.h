#pragma once
// What the navigator tests share: a small table of people in a temporary
// SQLite file, both navigators behind one switch, a log of every event a
// navigator raises, a record window that hosts a navigator with the host
// members as Q_INVOKABLE, and a search window.

#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RecordNavigator.h"
#include "regista/RegistaReg.h"
#include "regista/RegistaReg1.h"
#include "tests/support/ScriptedPrompts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace navtest {

enum class Kind { Reg1, Reg };

inline std::string kindName(Kind kind)
{
    return kind == Kind::Reg1 ? "RegistaReg1" : "RegistaReg";
}

inline QString className(Kind kind)
{
    return QString::fromStdString(kindName(kind));
}

std::unique_ptr<regista::RecordNavigator> makeNavigator(Kind kind, QWidget* parent = nullptr,
                                                        regista::Creation creation = regista::Creation::Loaded);

// PERSONAS (ID, NOMBRE, CIUDAD) with the given names (IDs 1, 2, …).
class PeopleDb {
public:
    explicit PeopleDb(const QStringList& names = {QStringLiteral("Ana"), QStringLiteral("Carlos"),
                                                  QStringLiteral("Elena")});

    QString connectionString() const;
    // An open connection of its own (tests keep it alive while recordsets
    // on it are open).
    std::shared_ptr<platform::db::Connection> connect() const;
    std::shared_ptr<platform::db::Recordset> open(platform::db::Connection& connection,
                                                  const QString& sql = QStringLiteral(
                                                      "SELECT * FROM PERSONAS ORDER BY ID")) const;
    // The names in the table, by ID.
    QStringList names() const;
    // Runs a statement on a connection of its own.
    void execute(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// While alive, writes down a navigator's caption each time a message box
// comes up; the boxes go on to the prompts installed before it.
class CaptionsAtBoxes {
public:
    explicit CaptionsAtBoxes(std::function<QString()> caption);
    ~CaptionsAtBoxes();
    CaptionsAtBoxes(const CaptionsAtBoxes&) = delete;
    CaptionsAtBoxes& operator=(const CaptionsAtBoxes&) = delete;

    QStringList captions() const;

private:
    class Service;
    std::shared_ptr<Service> service_;
    std::shared_ptr<platform::PromptService> previous_;
};

// Writes down, in order, every event of a navigator:
//   "ClickSaveBefore", "ClickSaveAfter(1)", "OnError(-2147217864,CmdSave_Click)",
//   "rsMoveComplete(12)", "rsRecordChangeComplete(3)", "rsWillMove(13)", "Click" …
// and lets a test act on them (cancel an action, hide the box, fail).
class EventLog : public QObject {
    Q_OBJECT
public:
    explicit EventLog(regista::RecordNavigator& navigator);

    std::vector<std::string> lines;
    // Answer given to every before-event.
    bool continuar = true;
    // Mostrar left by the OnError handler.
    bool mostrar = true;
    // Called with each line as it is written (may throw).
    std::function<void(const std::string& line)> hook;

    // Lines that start with prefix.
    std::vector<std::string> starting(const std::string& prefix) const;
    bool has(const std::string& line) const;
    void clear() { lines.clear(); }

private:
    void note(const std::string& line);
};

// A record window: ID, NOMBRE and CIUDAD in bound text boxes over the
// recordset, and a navigator. Its host members count their calls.
class TestRecordWindow : public QWidget {
    Q_OBJECT
public:
    TestRecordWindow(Kind kind, std::shared_ptr<platform::db::Recordset> recordset);
    ~TestRecordWindow() override;

    regista::RecordNavigator& nav() { return *nav_; }
    std::shared_ptr<platform::db::Recordset> recordset() const { return rs_; }
    QString shownName() const { return nombre_->Text(); }
    QString shownCity() const { return ciudad_->Text(); }
    platform::controls::BoundTextBox& nameBox() { return *nombre_; }

    Q_INVOKABLE bool ValidadoRegistro();
    Q_INVOKABLE void ValoresPorDefecto();
    Q_INVOKABLE void ImprimeForm();

    // ValidadoRegistro's answer; a refusal shows "Escriba el nombre."
    // titled "Personas" first, as a host does.
    bool valid = true;
    // Non-zero: the member fails with this error.
    int validationError = 0;
    int printError = 0;
    int validations = 0;
    int defaults = 0;
    int prints = 0;

private:
    std::shared_ptr<platform::db::Recordset> rs_;
    platform::controls::BoundTextBox* id_ = nullptr;
    platform::controls::BoundTextBox* nombre_ = nullptr;
    platform::controls::BoundTextBox* ciudad_ = nullptr;
    regista::RecordNavigator* nav_ = nullptr;
};

// The search window: finds `criteria` in RsBusqueda and, when a record was
// found, runs RecordUndo and Deshacer(False) on the navigator and closes.
class TestSearchWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(regista::RecordsetPtr RsBusqueda MEMBER RsBusqueda)
    Q_PROPERTY(QString strFormProcedencia MEMBER strFormProcedencia)
public:
    explicit TestSearchWindow(regista::RecordNavigator* navigator = nullptr);

    regista::RecordsetPtr RsBusqueda;
    QString strFormProcedencia;
    QString criteria;
    int shown = 0;
    // What the window saw when it was shown.
    bool hadRecordset = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void search();

    regista::RecordNavigator* navigator_;
};

// The number box of an action: "Nº " + number + CR + description.
QString numberBoxText(int number, const QString& description);
// The common report box text naming procedure ("de" or "del" Control de usuario).
QString reportBoxText(int number, const QString& description, const QString& procedure, Kind kind,
                      bool del = false);

} // namespace navtest
