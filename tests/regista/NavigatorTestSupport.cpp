#include "tests/regista/NavigatorTestSupport.h"

#include "platform/ErrorReport.h"
#include "platform/db/SqliteDatabase.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace navtest {

namespace db = platform::db;

std::unique_ptr<regista::RecordNavigator> makeNavigator(Kind kind, QWidget* parent, regista::Creation creation)
{
    if (kind == Kind::Reg1)
        return std::make_unique<regista::RegistaReg1>(parent, creation);
    return std::make_unique<regista::RegistaReg>(parent, creation);
}

// ---------------------------------------------------------------------------

PeopleDb::PeopleDb(const QStringList& names)
{
    EXPECT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("personas.db"));
    db::SqliteDatabase database;
    database.open(path_, db::OpenMode::Create);
    QString script = QStringLiteral(
        "CREATE TABLE PERSONAS (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(40) COLLATE JETTEXT NOT NULL,"
        " CIUDAD VARCHAR(30) COLLATE JETTEXT);\n");
    for (int i = 0; i < names.size(); ++i) {
        script += QStringLiteral("INSERT INTO PERSONAS VALUES (%1, '%2', 'Ciudad %1');\n")
                      .arg(i + 1)
                      .arg(names[i]);
    }
    database.executeScript(script);
}

QString PeopleDb::connectionString() const
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_;
}

std::shared_ptr<db::Connection> PeopleDb::connect() const
{
    auto connection = std::make_shared<db::Connection>();
    connection->Open(connectionString());
    return connection;
}

std::shared_ptr<db::Recordset> PeopleDb::open(db::Connection& connection, const QString& sql) const
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, connection, db::adOpenStatic, db::adLockOptimistic, db::adCmdText);
    return rs;
}

QStringList PeopleDb::names() const
{
    auto connection = connect();
    const db::ResultTable rows = connection->query(QStringLiteral("SELECT NOMBRE FROM PERSONAS ORDER BY ID"));
    QStringList result;
    for (int r = 0; r < rows.rowCount(); ++r)
        result.append(rows.value(r, 0).stringValue());
    return result;
}

void PeopleDb::execute(const QString& sql) const
{
    connect()->executeAction(sql);
}

// ---------------------------------------------------------------------------

EventLog::EventLog(regista::RecordNavigator& n)
{
    using regista::RecordNavigator;
    auto reason = [](int r) { return "(" + std::to_string(r) + ")"; };
    connect(&n, &RecordNavigator::rsEndOfRecordset, this,
            [this](bool&, db::EventStatusEnum&, db::Recordset&) { note("rsEndOfRecordset"); });
    connect(&n, &RecordNavigator::rsFetchComplete, this,
            [this](const platform::VbError*, db::EventStatusEnum&, db::Recordset&) { note("rsFetchComplete"); });
    connect(&n, &RecordNavigator::rsFetchProgress, this,
            [this](long, long, db::EventStatusEnum&, db::Recordset&) { note("rsFetchProgress"); });
    connect(&n, &RecordNavigator::rsFieldChangeComplete, this,
            [this](int, const std::vector<db::Field>&, const platform::VbError*, db::EventStatusEnum&,
                   db::Recordset&) { note("rsFieldChangeComplete"); });
    connect(&n, &RecordNavigator::rsMoveComplete, this,
            [this, reason](db::EventReasonEnum r, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                note("rsMoveComplete" + reason(r));
            });
    connect(&n, &RecordNavigator::rsRecordChangeComplete, this,
            [this, reason](db::EventReasonEnum r, int, const platform::VbError*, db::EventStatusEnum&,
                           db::Recordset&) { note("rsRecordChangeComplete" + reason(r)); });
    connect(&n, &RecordNavigator::rsRecordsetChangeComplete, this,
            [this, reason](db::EventReasonEnum r, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                note("rsRecordsetChangeComplete" + reason(r));
            });
    connect(&n, &RecordNavigator::rsWillChangeField, this,
            [this](int, const std::vector<db::Field>&, db::EventStatusEnum&, db::Recordset&) {
                note("rsWillChangeField");
            });
    connect(&n, &RecordNavigator::rsWillChangeRecord, this,
            [this, reason](db::EventReasonEnum r, int, db::EventStatusEnum&, db::Recordset&) {
                note("rsWillChangeRecord" + reason(r));
            });
    connect(&n, &RecordNavigator::rsWillChangeRecordset, this,
            [this, reason](db::EventReasonEnum r, db::EventStatusEnum&, db::Recordset&) {
                note("rsWillChangeRecordset" + reason(r));
            });
    connect(&n, &RecordNavigator::rsWillMove, this,
            [this, reason](db::EventReasonEnum r, db::EventStatusEnum&, db::Recordset&) {
                note("rsWillMove" + reason(r));
            });

    auto before = [this](const char* name) {
        return [this, name](bool& boContinuar) {
            boContinuar = continuar;
            note(name);
        };
    };
    auto after = [this](const char* name) {
        return [this, name](bool ok) { note(std::string(name) + (ok ? "(1)" : "(0)")); };
    };
    connect(&n, &RecordNavigator::ClickFirstBefore, this, before("ClickFirstBefore"));
    connect(&n, &RecordNavigator::ClickFirstAfter, this, after("ClickFirstAfter"));
    connect(&n, &RecordNavigator::ClickPrevBefore, this, before("ClickPrevBefore"));
    connect(&n, &RecordNavigator::ClickPrevAfter, this, after("ClickPrevAfter"));
    connect(&n, &RecordNavigator::ClickNextBefore, this, before("ClickNextBefore"));
    connect(&n, &RecordNavigator::ClickNextAfter, this, after("ClickNextAfter"));
    connect(&n, &RecordNavigator::ClickLastBefore, this, before("ClickLastBefore"));
    connect(&n, &RecordNavigator::ClickLastAfter, this, after("ClickLastAfter"));
    connect(&n, &RecordNavigator::ClickNewBefore, this, before("ClickNewBefore"));
    connect(&n, &RecordNavigator::ClickNewAfter, this, after("ClickNewAfter"));
    connect(&n, &RecordNavigator::ClickUndoBefore, this, before("ClickUndoBefore"));
    connect(&n, &RecordNavigator::ClickUndoAfter, this, after("ClickUndoAfter"));
    connect(&n, &RecordNavigator::ClickSaveBefore, this, before("ClickSaveBefore"));
    connect(&n, &RecordNavigator::ClickSaveAfter, this, after("ClickSaveAfter"));
    connect(&n, &RecordNavigator::ClickDelBefore, this, before("ClickDelBefore"));
    connect(&n, &RecordNavigator::ClickDelAfter, this, after("ClickDelAfter"));
    connect(&n, &RecordNavigator::ClickBusqBefore, this, before("ClickBusqBefore"));
    connect(&n, &RecordNavigator::ClickBusqAfter, this, after("ClickBusqAfter"));
    connect(&n, &RecordNavigator::ClickPrintBefore, this, before("ClickPrintBefore"));
    connect(&n, &RecordNavigator::ClickPrintAfter, this, after("ClickPrintAfter"));
    connect(&n, &RecordNavigator::OnError, this,
            [this](int number, const QString&, const QString&, const QString& control, const QString& procedure,
                   bool& Mostrar) {
                EXPECT_TRUE(Mostrar) << "Mostrar starts True";
                Mostrar = mostrar;
                note("OnError(" + std::to_string(number) + "," + procedure.toStdString() + "," +
                     control.toStdString() + ")");
            });
    connect(&n, &RecordNavigator::Click, this, [this] { note("Click"); });
}

void EventLog::note(const std::string& line)
{
    lines.push_back(line);
    if (hook)
        hook(line);
}

std::vector<std::string> EventLog::starting(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

bool EventLog::has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---------------------------------------------------------------------------

TestRecordWindow::TestRecordWindow(Kind kind, std::shared_ptr<db::Recordset> recordset)
    : rs_(std::move(recordset))
{
    setObjectName(QStringLiteral("frmPersonas"));
    setWindowTitle(QStringLiteral("Personas"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    id_ = new platform::controls::BoundTextBox(this);
    nombre_ = new platform::controls::BoundTextBox(this);
    ciudad_ = new platform::controls::BoundTextBox(this);
    form->addRow(QStringLiteral("Código:"), id_);
    form->addRow(QStringLiteral("Nombre:"), nombre_);
    form->addRow(QStringLiteral("Ciudad:"), ciudad_);
    layout->addLayout(form);

    nav_ = makeNavigator(kind, this).release();
    nav_->setObjectName(QStringLiteral("NavegadorReg"));
    nav_->setAppOrigen(QStringLiteral("Personas"));
    layout->addWidget(nav_);

    id_->setDataField(QStringLiteral("ID"));
    nombre_->setDataField(QStringLiteral("NOMBRE"));
    ciudad_->setDataField(QStringLiteral("CIUDAD"));
    // The load handler: recordset, parent window, then the buttons.
    nav_->setRecordset(rs_);
    nav_->setCompartidoRs(true);
    nav_->setFrmParent(this);
    for (auto* box : {id_, nombre_, ciudad_}) {
        box->setRecordset(rs_);
        connect(box, &platform::controls::BoundWidget::userChanged, nav_, [this] { nav_->Deshacer(true); });
    }
    nav_->ControlesNav();
    nav_->Deshacer(false);
}

TestRecordWindow::~TestRecordWindow() = default;

bool TestRecordWindow::ValidadoRegistro()
{
    ++validations;
    if (validationError != 0)
        throw platform::VbError(validationError, QStringLiteral("Fallo en la validación"));
    if (!valid)
        platform::MsgBox(QStringLiteral("Escriba el nombre."), platform::mb::Exclamation, QStringLiteral("Personas"));
    return valid;
}

void TestRecordWindow::ValoresPorDefecto()
{
    ++defaults;
    rs_->setValue(QStringLiteral("CIUDAD"), QStringLiteral("Madrid"));
}

void TestRecordWindow::ImprimeForm()
{
    ++prints;
    if (printError != 0)
        throw platform::VbError(printError);
}

// ---------------------------------------------------------------------------

TestSearchWindow::TestSearchWindow(regista::RecordNavigator* navigator) : navigator_(navigator)
{
    setObjectName(QStringLiteral("frmBUSCAPERSONA"));
}

void TestSearchWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ++shown;
    hadRecordset = RsBusqueda != nullptr;
    QTimer::singleShot(0, this, [this] { search(); });
}

void TestSearchWindow::search()
{
    if (RsBusqueda && !criteria.isEmpty()) {
        RsBusqueda->Find(criteria, 0, db::adSearchForward, platform::Variant(db::adBookmarkFirst));
        if (!RsBusqueda->isEOF() && navigator_) {
            navigator_->RecordUndo();
            navigator_->Deshacer(false);
        }
    }
    RsBusqueda.reset();
    close();
}

// ---------------------------------------------------------------------------

QString numberBoxText(int number, const QString& description)
{
    return QStringLiteral("Nº ") + QString::number(number) + QLatin1Char('\r') + description;
}

QString reportBoxText(int number, const QString& description, const QString& procedure, Kind kind, bool del)
{
    return platform::errorReportText(number, description,
                                     platform::procedureClosing(procedure, platform::OwnerKind::UserControl,
                                                                className(kind),
                                                                del ? platform::Article::Del : platform::Article::De));
}

class CaptionsAtBoxes::Service : public platform::PromptService {
public:
    Service(std::function<QString()> caption, platform::PromptService& inner)
        : caption_(std::move(caption)), inner_(inner)
    {
    }

    QStringList captions;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        captions << caption_();
        return inner_.messageBox(request);
    }
    QString inputBox(const platform::InputBoxRequest& request) override { return inner_.inputBox(request); }
    QString openFile(const platform::FileDialogRequest& request) override { return inner_.openFile(request); }
    QString saveFile(const platform::FileDialogRequest& request) override { return inner_.saveFile(request); }
    QString browseForFolder(const platform::FolderRequest& request) override { return inner_.browseForFolder(request); }
    void beep() override { inner_.beep(); }

private:
    std::function<QString()> caption_;
    platform::PromptService& inner_;
};

CaptionsAtBoxes::CaptionsAtBoxes(std::function<QString()> caption)
    : service_(std::make_shared<Service>(std::move(caption), platform::prompts()))
{
    previous_ = platform::setPrompts(service_);
}

CaptionsAtBoxes::~CaptionsAtBoxes()
{
    platform::setPrompts(previous_);
}

QStringList CaptionsAtBoxes::captions() const
{
    return service_->captions;
}

} // namespace navtest
