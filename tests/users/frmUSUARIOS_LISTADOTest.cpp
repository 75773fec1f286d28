// The user list offscreen on a fixture of twelve service users: what each
// filter keeps, the date checks, the order kept between runs, Borrar, the
// record window it opens, the deletion and the spreadsheet export read back.

#include "users/frmUSUARIOS_LISTADO.h"

#include "app/Globales.h"
#include "platform/Forms.h"
#include "platform/Clock.h"
#include "shell/frmMain.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/IniFile.h"
#include "platform/OpenDocument.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/ListFootBar.h"
#include "tests/support/ScopedDesignFont.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace xl = platform::spreadsheet;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS_LISTADO;

namespace {

// Caption that every message box expected in these tests carries; the harness matches it exactly.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Matched character for character against the window's message when one end of a date range is
// blank, so it must stay exactly as the window writes it.
const QString kFechaIncorrecta = QStringLiteral("Debe escribir una fecha de correcta.");
// Fixed moment that the ScopedClock member holds during each test, so the export file name is
// predictable.
const platform::DateValue kNow(QDate(2012, 5, 7), QTime(8, 4, 2));
// kNow written as yyyyMMdd-hhmmss: 2012-05-07 08:04:02 gives 20120507-080402, so this must change
// whenever kNow does.
const QString kStamp = QStringLiteral("20120507-080402");

// Stands in for the service-user window.
class UsuarioSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(bool LlamadoDesdeListado MEMBER LlamadoDesdeListado)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
public:
    // The list is expected to fill these through the Q_PROPERTY names declared above; the Editar
    // and Nueva tests read them back to check the context that was handed over.
    QString CodEmpresa;
    QString CodContrato;
    int CodUsuario = 0;
    bool LlamadoDesdeListado = false;
    bool NuevoRegistro = false;
};

// One fixture row; a null pointer in surname2, left or group becomes a Null column, while an empty
// string in group stays an empty string, so the "group none" case sees both kinds.
struct Usuario {
    int code;
    const char* surname1;
    const char* surname2; // null: Null
    const char* name;
    const char* payer;
    const char* state;
    const char* joined;
    const char* left;  // null: Null
    const char* form;
    const char* group; // null: Null
};

// Payer NIFs; SetUp gives kP2's payer the surname O'NEIL, no second surname and the name MARÍA,
// and the payer-field cases count on kP1's payer keeping the default fields that addPayer fills
// in.
const QString kP1 = QStringLiteral("12345678Z");
const QString kP2 = QStringLiteral("87654321X");

// Eleven users of the window's contract; SetUp adds a twelfth under C0002. The rows are chosen so
// each filter case gives a distinct result: GARCÍAS tests "contains", ANA, ANA MARÍA and ANABEL
// separate the name cases, and 10003 (joined 2012-01-05) and 10001 (joined 2012-01-10) sit exactly
// on the ends of the joining range.
const std::vector<Usuario> kUsuarios = {
    {10001, "GARCÍA", "RUIZ", "LUCÍA", "12345678Z", "A", "2012-01-10", nullptr, "AC", "INF"},
    {10002, "GARCÍAS", nullptr, "PEDRO", "12345678Z", "A", "2012-02-01", nullptr, "TR", ""},
    {10003, "MARTÍN", "SANZ", "ANA MARÍA", "12345678Z", "B", "2012-01-05", "2012-03-15", "AC", nullptr},
    {10004, "LÓPEZ", "DÍAZ", "ANA", "87654321X", "B", "2011-09-01", "2012-03-31", "EF", "INF"},
    {10005, "O'BRIEN", "GIL", "ANABEL", "87654321X", "A", "2012-03-15", nullptr, "AC", "SEN"},
    {10006, "SANZ", "GIL", "MARTA", "87654321X", "A", "2012-03-31", nullptr, "AC", nullptr},
    {10007, "RUIZ", "GARCÍA", "TOMÁS", "12345678Z", "B", "2012-01-01", "2012-04-01", "TR", nullptr},
    {10008, "DÍAZ", "PRIETO", "JUAN", "12345678Z", "A", "2012-01-04", nullptr, "AC", "INF"},
    {10009, "PRIETO", "MARTÍN", "LUIS", "87654321X", "A", "2012-01-11", nullptr, "EF", ""},
    {10010, "ALONSO", "GARCÍA", "ELENA", "12345678Z", "A", "2012-02-15", nullptr, "AC", "SEN"},
    {10011, "BLANCO", "RUIZ", "PABLO", "87654321X", "B", "2011-01-01", "2012-01-05", "AC", "INF"},
};

// A null pointer gives a null QString, so the fixture's nullptr columns reach addUser as null
// values and not as empty text.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

class frmUSUARIOS_LISTADOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        // The second-surname case expects GIL to find every kP1 user, so this payer's default
        // fields decide that result.
        db.addPayer({.nif = kP1});
        db.addPayer({.nif = kP2, .surname1 = QStringLiteral("O'NEIL"), .surname2 = QString(),
                     .name = QStringLiteral("MARÍA")});
        db.addGroup({.code = QStringLiteral("INF"), .name = QStringLiteral("INFANTIL")});
        db.addGroup({.code = QStringLiteral("SEN"), .name = QStringLiteral("SENIOR")});
        for (const Usuario& u : kUsuarios) {
            db.addUser({.code = u.code, .payer = text(u.payer), .surname1 = text(u.surname1),
                        .surname2 = text(u.surname2), .name = text(u.name), .state = text(u.state),
                        .joined = text(u.joined), .left = text(u.left), .paymentForm = text(u.form)});
            // The group is written by a separate UPDATE because addUser is given no group here;
            // Variant::null() stores SQL Null, while "" stores an empty string. ?1 and ?2 bind in
            // list order.
            db.execute(QStringLiteral("UPDATE USUARIOS SET GRUPO_USU=?1 WHERE COD_USU=?2"),
                       {u.group ? Variant(text(u.group)) : Variant::null(), Variant(u.code)});
        }
        // Another contract's user with a code of this one.
        db.addContract({.code = QStringLiteral("C0002")});
        db.addPayer({.contract = QStringLiteral("C0002"), .nif = kP1});
        // Same code 10001 under C0002: the first test's count of 11 shows the list leaves it out,
        // and the deletion test checks that only the C0001 row goes.
        db.addUser({.contract = QStringLiteral("C0002"), .code = 10001, .surname1 = QStringLiteral("GARCÍA")});

        ASSERT_TRUE(home.isValid());
        // Saved so that TearDown can restore the environment for the tests that follow.
        previousHome = qgetenv("TARVO_HOME");
        // Set before the ini value is written below, so that write happens with the temporary home
        // in place.
        qputenv("TARVO_HOME", home.path().toUtf8());
        exportFolder = home.filePath(QStringLiteral("export"));
        // mkdir fails if the folder exists, so each test starts with an empty export folder and
        // exportFiles() sees only the files that test wrote.
        ASSERT_TRUE(QDir().mkdir(exportFolder));
        // PATHEXPORT is the folder that the export tests expect the file in; their expected paths
        // begin with exportFolder.
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), exportFolder));
        harness.registerWindow<frmUSUARIOS_LISTADO>();
        // Editar and Nueva then create a UsuarioSustituto, whose fields the tests can inspect.
        platform::registerFormMakerAs<UsuarioSustituto>(QStringLiteral("frmUSUARIOS"));
        // Requests to open the exported file are recorded in opened and reported as successful, so
        // no real application starts; the previous opener is restored in TearDown.
        previousOpener = platform::setDocumentOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS"));
        platform::setDocumentOpener(previousOpener);
        qputenv("TARVO_HOME", previousHome);
        // Every spreadsheet application that an export starts must be released by the end of each
        // test.
        EXPECT_EQ(xl::liveApplications(), 0);
    }

    frmUSUARIOS_LISTADO* open()
    {
        return harness.open<frmUSUARIOS_LISTADO>(QStringLiteral("frmUSUARIOS_LISTADO"));
    }

    // The codes the list shows, in its order.
    static std::vector<int> codes(frmUSUARIOS_LISTADO& w)
    {
        // With no recordset or no rows, the result is an empty vector.
        std::vector<int> list;
        auto rs = w.datos().Recordset();
        if (!rs || rs->RecordCount() == 0)
            return list;
        // Walks the whole recordset from the first row, reading COD_USU as an integer.
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            list.push_back(platform::CLng(rs->value(QStringLiteral("COD_USU"))));
        // Puts the cursor back on the first row rather than leaving it at EOF, so later Find or
        // Editar calls start from a real record.
        rs->MoveFirst();
        return list;
    }
    // Filter results are compared without regard to the list's sort order.
    static std::vector<int> sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    // kind is the cmbEstadoUsuFechas value ("A" for joining and "B" for leaving in the cases
    // below; Borrar sets it to "N"). A null from or to leaves that picker empty, which is how the
    // blank-date messages are provoked. Dates are written as day/month/year.
    static void setDates(frmUSUARIOS_LISTADO& w, const char* kind, const char* from, const char* to)
    {
        w.cmbEstadoUsuFechas()->setValue(Variant(QString::fromLatin1(kind)));
        w.dtpFECHAINI()->setValue(from ? Variant(QString::fromLatin1(from)) : Variant());
        w.dtpFECHAFIN()->setValue(to ? Variant(QString::fromLatin1(to)) : Variant());
    }
    // Hidden is included so that any hidden file left in the folder is counted too.
    QStringList exportFiles() const { return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden); }

    // Declared first, so it is constructed before the harness opens any window and destroyed after
    // everything else.
    platform::ScopedClock clock{kNow};
    WindowHarness harness;
    QTemporaryDir home;
    QByteArray previousHome;
    QString exportFolder;
    QStringList opened;
    platform::DocumentOpener previousOpener;
};

TEST_F(frmUSUARIOS_LISTADOTest, LoadsTheContractsUsersInNameOrderWithTheHeader)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Listado de Usuarios");
    EXPECT_EQ(w->findChild<QPushButton*>("cmdImprimir")->toolTip(), "Imprime el Listado de Usuarios");
    EXPECT_EQ(w->txtCOD_EMPRESA()->Text(), "E01");
    EXPECT_EQ(w->txtCOD_CTO()->Text(), "C0001");
    EXPECT_EQ(w->txtObjContrato()->Text(), "COMEDOR ESCOLAR");
    // USUARIO reads "SURNAME1 SURNAME2, NAME", as the export's D2 shows. "GARCÍA RUIZ" sorts
    // before "GARCÍAS" because the space comes before S, and C0002's 10001 is absent, leaving 11
    // rows.
    EXPECT_EQ(w->datos().Recordset()->Sort(), "USUARIO ASC");
    EXPECT_EQ(codes(*w), (std::vector<int>{10010, 10011, 10008, 10001, 10002, 10004, 10003, 10005, 10009, 10007,
                                           10006}));
    // Reads current row/total: the cursor is on row 1 of 11.
    EXPECT_EQ(w->posicion()->text(), "1/11");
    // The pseudo-rows of the query combos come first.
    EXPECT_EQ(platform::CStr(w->cmbGrupo()->List(0, 1)), "<TODOS>");
    EXPECT_EQ(platform::CStr(w->cmbGrupo()->List(1, 1)), "<NINGUNO>");
    EXPECT_EQ(platform::CStr(w->cmbGrupo()->Value()), "TODO");
    EXPECT_EQ(platform::CStr(w->cmbFormaPago()->List(0, 1)), "<TODAS>");
    EXPECT_EQ(platform::CStr(w->cmbFormaPago()->Value()), "T");
}

TEST_F(frmUSUARIOS_LISTADOTest, EachFilterKeepsItsUsers)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* what;
        std::function<void(frmUSUARIOS_LISTADO&)> set;
        std::vector<int> expected;
    };
    // Returns a setter that types value into the named text box, found through cajaNombre.
    const auto box = [](const char* name, const char* value) {
        return [=](frmUSUARIOS_LISTADO& l) { l.cajaNombre(QString::fromLatin1(name))->setText(QString::fromUtf8(value)); };
    };
    // which is a pointer to one of the window's combo getters, so a single helper serves the
    // state, payment form and group combos.
    const auto combo = [](platform::controls::FormsComboBox* (frmUSUARIOS_LISTADO::*which)() const, const char* v) {
        return [=](frmUSUARIOS_LISTADO& l) { (l.*which)()->setValue(Variant(QString::fromLatin1(v))); };
    };
    // Worked checks: the joining range 05/01–10/01 keeps 10003 and 10001 but not 10008 (01-04) or
    // 10009 (01-11); " garcía " becomes GARCÍA and matches GARCÍAS but not second surnames; "ANA "
    // matches only ANA MARÍA; "NING" takes both the empty and the Null groups; "*" matches nothing
    // because no payer surname contains it.
    const std::vector<Case> cases = {
        {"state ALTA", combo(&frmUSUARIOS_LISTADO::cmbEstadoUsu, "A"),
         {10001, 10002, 10005, 10006, 10008, 10009, 10010}},
        {"state BAJA", combo(&frmUSUARIOS_LISTADO::cmbEstadoUsu, "B"), {10003, 10004, 10007, 10011}},
        {"payment form", combo(&frmUSUARIOS_LISTADO::cmbFormaPago, "TR"), {10002, 10007}},
        {"group all", combo(&frmUSUARIOS_LISTADO::cmbGrupo, "TODO"),
         {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011}},
        {"group none: empty and Null", combo(&frmUSUARIOS_LISTADO::cmbGrupo, "NING"), {10002, 10003, 10006, 10007, 10009}},
        {"group code", combo(&frmUSUARIOS_LISTADO::cmbGrupo, "SEN"), {10005, 10010}},
        {"joining range, ends included",
         [](frmUSUARIOS_LISTADO& l) { setDates(l, "A", "05/01/2012", "10/01/2012"); }, {10001, 10003}},
        {"leaving range of one day",
         [](frmUSUARIOS_LISTADO& l) { setDates(l, "B", "31/03/2012", "31/03/2012"); }, {10004}},
        {"first surname trimmed and upper-cased", box("txtApellido1", " garcía "), {10001, 10002}},
        {"second surname", box("txtApellido2", "GARCÍA"), {10007, 10010}},
        {"trailing blank kept in the name", box("txtNombre", "ANA "), {10003}},
        {"name contains", box("txtNombre", "ANA"), {10003, 10004, 10005}},
        {"a quote in the user's surname", box("txtApellido1", "o'b"), {10005}},
        {"a quote in the payer's surname", box("txtApellido1Pag", "O'N"), {10004, 10005, 10006, 10009, 10011}},
        {"payer's name", box("txtNombrePag", "MARÍA"), {10004, 10005, 10006, 10009, 10011}},
        {"payer's second surname", box("txtApellido2Pag", "GIL"), {10001, 10002, 10003, 10007, 10008, 10010}},
        {"a wildcard typed is a character", box("txtApellido1Pag", "*"), {}},
        {"state and group together",
         [&](frmUSUARIOS_LISTADO& l) {
             // State B alone gives four users, and INF drops 10003 and 10007, whose groups are
             // Null.
             l.cmbEstadoUsu()->setValue(Variant(QStringLiteral("B")));
             l.cmbGrupo()->setValue(Variant(QStringLiteral("INF")));
         },
         {10004, 10011}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Borrar alone leaves the list's last SQL in place, as the order test shows, so Ejecutar
        // runs once more to reset the list before the case sets its own filter.
        w->cmdBorrar_Click();
        w->cmdEjecutar_Click();
        c.set(*w);
        w->cmdEjecutar_Click();
        EXPECT_EQ(sorted(codes(*w)), c.expected);
    }
}

TEST_F(frmUSUARIOS_LISTADOTest, DateRangesThatCannotBeUsedAreRefusedAndTheListStays)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // Only the four leavers (10003, 10004, 10007, 10011) form the baseline.
    w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("B")));
    w->cmdEjecutar_Click();
    const std::vector<int> before = codes(*w);
    ASSERT_EQ(before.size(), 4u);
    struct Case {
        const char* from;
        const char* to;
        QString message;
        const char* focused;
    };
    const std::vector<Case> cases = {
        {nullptr, "31/03/2012", kFechaIncorrecta, "dtpFECHAINI"},
        {"01/03/2012", nullptr, kFechaIncorrecta, "dtpFECHAFIN"},
        {"31/03/2012", "01/03/2012",
         QStringLiteral("La Fecha Final debe ser posterior o igual a la Fecha Inicial."),
         "dtpFECHAFIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        // The state goes back to all each time, so if a refused run had reloaded the list anyway
        // it would show 11 rows rather than the baseline's 4.
        w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("T")));
        setDates(*w, "A", c.from, c.to);
        // The answer is queued before the click because the harness answers the box while
        // cmdEjecutar_Click runs.
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        w->cmdEjecutar_Click();
        EXPECT_EQ(codes(*w), before);
    }
}

TEST_F(frmUSUARIOS_LISTADOTest, OrderIsKeptAndBorrarKeepsTheLastRangeUntilEjecutar)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // A sort set by hand must survive Ejecutar, as checked just below.
    w->datos().Recordset()->setSort(QStringLiteral("COD_USU DESC"));
    // Leaving between 01/03 and 31/03 keeps 10003 (03-15) and 10004 (03-31); 10007 left on 04-01
    // and falls outside.
    setDates(*w, "B", "01/03/2012", "31/03/2012");
    w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("B")));
    w->cmdEjecutar_Click();
    EXPECT_EQ(w->datos().Recordset()->Sort(), "COD_USU DESC");
    EXPECT_EQ(codes(*w), (std::vector<int>{10004, 10003}));

    w->cmdBorrar_Click();
    // Borrar resets the controls only: the date kind goes to N, the state to all, and both pickers
    // are emptied.
    EXPECT_EQ(platform::CStr(w->cmbEstadoUsuFechas()->Value()), "N");
    EXPECT_EQ(platform::CStr(w->cmbEstadoUsu()->Value()), "T");
    EXPECT_TRUE(w->dtpFECHAINI()->isEmptyValue());
    EXPECT_TRUE(w->dtpFECHAFIN()->isEmptyValue());
    EXPECT_EQ(codes(*w), (std::vector<int>{10004, 10003})); // the SQL's range stays

    // With the cleared filters all 11 users return, and 10011 comes first because the COD_USU DESC
    // sort is still in place.
    w->cmdEjecutar_Click();
    EXPECT_EQ(codes(*w).size(), 11u);
    EXPECT_EQ(codes(*w).front(), 10011);
}

TEST_F(frmUSUARIOS_LISTADOTest, EditAndNewOpenTheUserWindowWithTheListsContext)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    auto rs = w->datos().Recordset();
    // The second row in name order is BLANCO, 10011.
    rs->MoveFirst();
    rs->MoveNext(); // 10011
    w->CmdEditar_Click();
    auto* record = dynamic_cast<UsuarioSustituto*>(platform::findForm(QStringLiteral("frmUSUARIOS")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CodUsuario, 10011);
    EXPECT_EQ(record->CodEmpresa, "E01");
    EXPECT_EQ(record->CodContrato, "C0001");
    EXPECT_TRUE(record->LlamadoDesdeListado);
    EXPECT_FALSE(record->NuevoRegistro);
    // Events are processed after the unload so the form is gone before isFormLoaded is checked
    // below.
    platform::unloadForm(record);
    QApplication::processEvents();

    // An empty list opens nothing; Nuevo still opens a new record.
    w->cajaNombre(QStringLiteral("txtApellido1"))->setText(QStringLiteral("NADIE"));
    w->cmdEjecutar_Click();
    // Zero rows: Editar, Eliminar and the export action (index 1) below must not open the user
    // window.
    ASSERT_EQ(w->filas(), 0);
    w->CmdEditar_Click();
    w->cmdEliminar_Click();
    w->cmbAccion()->setListIndex(1);
    w->CmdHacer_Click();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
    // Nuevo works without a selected row and opens the window with NuevoRegistro set.
    w->cmdNueva_Click();
    record = dynamic_cast<UsuarioSustituto*>(platform::findForm(QStringLiteral("frmUSUARIOS")));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->NuevoRegistro);
    EXPECT_TRUE(record->LlamadoDesdeListado);
    platform::unloadForm(record);
}

TEST_F(frmUSUARIOS_LISTADOTest, DeletingAUserRemovesOnlyThatRowUnlessItHasInvoices)
{
    // The single invoice links payer kP2 to user 10004, which must block that user's deletion.
    harness.db().addInvoice({.payer = kP2, .user = 10004});
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    auto rs = w->datos().Recordset();

    // 10004 LÓPEZ has an invoice: the guard says so and nothing goes.
    rs->MoveFirst();
    // Find searches forward from the current row, so each search first moves to the first row.
    rs->Find(QStringLiteral("COD_USU=10004"));
    // The confirmation names the user as SURNAME1 SURNAME2, NAME and defaults to the second
    // button, No.
    harness.expect(QStringLiteral("¿Desea eliminar el Usuario seleccionado: LÓPEZ DÍAZ, ANA?"),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    // The refusal counts the linked invoices; "\r\r" breaks the line in the message box.
    harness.expect(QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:\r\r"
                                  "    1 Factura viculada"),
                   mb::Critical, kTitle, mb::OK);
    w->cmdEliminar_Click();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10004")), 1);

    // No: nothing happens.
    rs->MoveFirst();
    rs->Find(QStringLiteral("COD_USU=10001"));
    harness.expect(QStringLiteral("¿Desea eliminar el Usuario seleccionado: GARCÍA RUIZ, LUCÍA?"),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    w->cmdEliminar_Click();
    // Two rows with code 10001 exist, one in each contract, and both survive the No.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10001")), 2);

    harness.expect(QStringLiteral("¿Desea eliminar el Usuario seleccionado: GARCÍA RUIZ, LUCÍA?"),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("El Registro ha sido eliminado de la Base de Datos."), mb::Information, kTitle,
                   mb::OK);
    w->cmdEliminar_Click();
    // Only the row of the list's contract is deleted; C0002's 10001 stays.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10001 AND COD_CTO='C0001'")), 0);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10001 AND COD_CTO='C0002'")), 1);
    // After the deletion the list is refreshed and shows 10 of its 11 rows.
    EXPECT_EQ(w->filas(), 10);
}

TEST_F(frmUSUARIOS_LISTADOTest, ActionsAndTheExportOfTheShownColumns)
{
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // Index 0 is not a valid action, so CmdHacer refuses it with this message.
    harness.expect(QStringLiteral("Elija una acción válida"), mb::Exclamation, kTitle, mb::OK);
    w->cmbAccion()->setListIndex(0);
    w->CmdHacer_Click();

    // The added row carries 7 in column 1, and CmdHacer reports it as unknown, which shows the
    // action is chosen by the value in column 1 and not by the row index.
    w->cmbAccion()->AddItem(QStringLiteral("Otra"));
    w->cmbAccion()->setList(2, 1, Variant(7));
    w->cmbAccion()->setListIndex(2);
    harness.expect(QStringLiteral("¡Acción desconocida!"), mb::Critical, kTitle, mb::OK);
    w->CmdHacer_Click();

    // Hide all but three columns: only the shown ones are written.
    auto& columns = w->grid()->Columns();
    // Only COD_USU, USUARIO and ESTADO stay visible.
    for (int i = 0; i < columns.Count(); ++i) {
        const QString field = columns.Item(i).DataField();
        columns.Item(i).setVisible(field == "COD_USU" || field == "USUARIO" || field == "ESTADO");
    }
    // The name is folder/USUS_LIS_<company>_<contract>_<stamp>.xlsx, with the stamp taken from the
    // fixed clock.
    const QString expected =
        exportFolder + QStringLiteral("/USUS_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx");
    // The first prompt offers to rename the file; No keeps the proposed name.
    harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r")
                       + expected + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    // Yes asks the document opener to open the file, and the opener records the path in opened.
    harness.expect(QStringLiteral("La exportación del Listado de Usuarios ha sido completada.\r¿Desea abrir el "
                                  "fichero generado?"),
                   mb::YesNo + mb::Question, kTitle, mb::Yes);
    w->cmbAccion()->setListIndex(1);
    w->CmdHacer_Click();
    EXPECT_EQ(opened, QStringList{expected});

    const auto sheet = xlsxread::read(expected);
    ASSERT_TRUE(sheet.ok);
    QStringList heads;
    for (const char* ref : {"A1", "B1", "C1", "D1", "E1", "F1"})
        heads << (sheet.at(QString::fromLatin1(ref)) ? sheet.at(QString::fromLatin1(ref))->value : QString());
    // Company and contract come first, then only the three shown columns; an empty F1 proves the
    // hidden columns were not written.
    EXPECT_EQ(heads, (QStringList{"Empresa", "Contrato", "Cód.", "Usuario", "Estado", ""}));
    EXPECT_TRUE(sheet.at(QStringLiteral("D1"))->style.bold);
    // 12 rows: one header and 11 users.
    EXPECT_EQ(sheet.maxRow(), 12);
    EXPECT_EQ(sheet.at(QStringLiteral("D2"))->value, "ALONSO GARCÍA, ELENA");
    // The company is written on every data row, not only in the header.
    EXPECT_EQ(sheet.at(QStringLiteral("A2"))->value, "E01");
}

TEST_F(frmUSUARIOS_LISTADOTest, AListOfMoreThan32767RowsIsExportedWhole)
{
    // The recursive query adds 40000 users with codes 20001 to 60000, all in the same contract, so
    // the list holds 40011.
    harness.db().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, NOMBRE_USU, EST_USU, "
        "FORPAGO_USU, FALTA_USU) SELECT 'E01', 'C0001', 20000 + i, '12345678Z', 'USUARIO', 'N' || i, 'A', 'AC', "
        "'2012-01-01' FROM n"));
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->filas(), 40011);
    auto& columns = w->grid()->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        columns.Item(i).setVisible(columns.Item(i).DataField() == "COD_USU");
    // Answers are used in order: first the rename prompt, then the open prompt.
    harness.prompts().answer(mb::No); // keep the name
    harness.prompts().answer(mb::No); // do not open it
    w->cmbAccion()->setListIndex(1);
    w->CmdHacer_Click();
    ASSERT_EQ(exportFiles().size(), 1u);
    const auto sheet = xlsxread::read(exportFolder + QLatin1Char('/') + exportFiles().first());
    ASSERT_TRUE(sheet.ok);
    // 40011 users plus the header give 40012 rows, beyond 32767, the highest signed 16-bit value.
    EXPECT_EQ(sheet.maxRow(), 40012);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(frmUSUARIOS_LISTADOTest, FromTheMainWindowAUserFiltersLeaversAndExportsThem)
{
    harness.registerWindow<shell::frmMain>();
    auto* main = harness.open<shell::frmMain>(QStringLiteral("frmMain"));
    ASSERT_NE(main, nullptr);
    // The toolbar's Usuarios button is the main window's path to opening the list.
    main->Toolbar1_ButtonClick(QStringLiteral("Usuarios"));
    auto* w = dynamic_cast<frmUSUARIOS_LISTADO*>(platform::findForm(QStringLiteral("frmUSUARIOS_LISTADO")));
    ASSERT_NE(w, nullptr);
    harness.adopt(w);
    EXPECT_EQ(w->filas(), 11);

    w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("B")));
    // Leaving between 01/03 and 01/04 keeps 10003, 10004 and 10007; 10007 left on 04-01, so the
    // range's end date is included.
    setDates(*w, "B", "01/03/2012", "01/04/2012");
    harness.click(QStringLiteral("cmdEjecutar"));
    EXPECT_EQ(sorted(codes(*w)), (std::vector<int>{10003, 10004, 10007}));

    w->cmbAccion()->setListIndex(1);
    harness.prompts().answer(mb::No); // keep the proposed name
    harness.expect(QStringLiteral("La exportación del Listado de Usuarios ha sido completada.\r¿Desea abrir el "
                                  "fichero generado?"),
                   mb::YesNo + mb::Question, kTitle, mb::No);
    harness.click(QStringLiteral("CmdHacer"));
    // A single file bearing the proposed name shows that the No kept it.
    EXPECT_EQ(exportFiles(), QStringList{QStringLiteral("USUS_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx")});
    EXPECT_TRUE(opened.isEmpty());
    const auto sheet = xlsxread::read(exportFolder + QLatin1Char('/') + exportFiles().first());
    ASSERT_TRUE(sheet.ok);
    // 4 rows: one header and the three leavers.
    EXPECT_EQ(sheet.maxRow(), 4);
}

} // namespace

// In the program's font at the list's least width every control of the foot
// bar is whole and clear of the others.
TEST_F(frmUSUARIOS_LISTADOTest, OpenedAtItsLeastSizeInTheMainWindowEveryFootBarControlIsWhole)
{
    testsupport::expectFootBarWholeWhenReopenedAtTheLeastSize<frmUSUARIOS_LISTADO>();
}

TEST_F(frmUSUARIOS_LISTADOTest, TheFootBarsControlsAreWholeAndApartAtTheLeastWidth)
{
    // Created before open() so the window is built and laid out in the design font for the whole
    // test.
    testsupport::ScopedDesignFont font;
    frmUSUARIOS_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    testsupport::expectFootBarFitsAtEveryWidth(*w, 11970);
}

#include "frmUSUARIOS_LISTADOTest.moc"
