// The payer list offscreen: the users' state and dates in its SQL, the
// names as typed, the deletion refusals, and the customer-master export run
// through the action code 2 and read back from the workbook.

#include "payers/frmPAGADORES_LISTADO.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "payers/ExportaClientesAlta.h"
#include "payers/PayerDeletion.h"
#include "platform/Forms.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/WaitCursor.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/ListFootBar.h"
#include "tests/support/ScopedDesignFont.h"
#include "tests/support/WindowHarness.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DiscoLleno.h"
#include "users/frmUSUARIOS_LISTADO.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace xl = platform::spreadsheet;
using payers::frmPAGADORES_LISTADO;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// Exercises the payer list window on a harness database seeded with three C0001 payers (two, one
// and no users) and a C0002 row sharing kP3's NIF. The fixture fixes the clock at kNow so export
// names carry kStamp, and points TARVO_HOME at a temporary folder whose ini sets PATHEXPORT. It
// registers PagadorSustituto as frmPagadores and swaps the customer-event hook for one collecting
// its record counts. TearDown restores these and checks that no spreadsheet application or wait
// cursor was left behind. Tests run queries with cmdEjecutar_Click, read the recordset through
// rows(), and queue each prompt with harness.expect.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The moment the ScopedClock holds. kStamp is this moment as 20120507-080402, the stamp the export
// file name carries.
const platform::DateValue kNow(QDate(2012, 5, 7), QTime(8, 4, 2));
const QString kStamp = QStringLiteral("20120507-080402");
const QString kP1 = QStringLiteral("12345678Z"); // two users, one in BAJA
const QString kP2 = QStringLiteral("87654321X"); // one user in BAJA
const QString kP3 = QStringLiteral("11111111H"); // no users

// Registered under frmPagadores, so CmdEditar_Click builds this widget in place of the record
// window. The two properties receive what the list passes, and the deletion test reads them back.
class PagadorSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(bool LlamadoDesdeListado MEMBER LlamadoDesdeListado)
public:
    QString NifPagador;
    bool LlamadoDesdeListado = false;
};

// The prompt offered before the export saves. The path must equal the name the export proposes, so
// customerFile() is passed in.
QString renameQuestion(const QString& path)
{
    return QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") + path
           + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?");
}

class frmPAGADORES_LISTADOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addPayer({.nif = kP1, .surname1 = QStringLiteral("PÉREZ"), .surname2 = QStringLiteral("GIL"),
                     .name = QStringLiteral("ANA")});
        // O'NEIL's quote is used by the name-filter test. This payer has a Null second surname and
        // account.
        db.addPayer({.nif = kP2, .surname1 = QStringLiteral("O'NEIL"), .surname2 = QString(),
                     .name = QStringLiteral("ANA MARÍA"), .account = QString()});
        db.addPayer({.nif = kP3, .surname1 = QStringLiteral("RUIZ"), .surname2 = QStringLiteral(""),
                     .name = QStringLiteral("LUIS")});
        // An empty second surname, not Null.
        db.execute(QStringLiteral("UPDATE PAGADORES SET APELLIDO2_PAG='' WHERE NIF_PAG=?1"), {Variant(kP3)});
        // kP1 gets user 10001 in the default state and 10002 in BAJA, left 31/03/2012. kP2 gets
        // 10003 in BAJA, left 10/02/2012. Those two days are the ends the date cases hit.
        db.addUser({.code = 10001, .payer = kP1, .account = QStringLiteral("21000418450200051332")});
        db.addUser({.code = 10002, .payer = kP1, .state = QStringLiteral("B"), .left = QStringLiteral("2012-03-31"),
                    .paymentForm = QStringLiteral("TR"), .account = QString()});
        db.addUser({.code = 10003, .payer = kP2, .state = QStringLiteral("B"), .left = QStringLiteral("2012-02-10"),
                    .paymentForm = QStringLiteral("EF"), .account = QStringLiteral("00491500051234567892")});
        // The same NIF under another contract.
        db.addContract({.code = QStringLiteral("C0002")});
        db.addPayer({.contract = QStringLiteral("C0002"), .nif = kP3});

        // The temporary home must exist before its path is exported.
        ASSERT_TRUE(home.isValid());
        // Kept, so TearDown can put the previous TARVO_HOME back.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        // The export folder is created inside the temporary home, so each test sees only its own
        // files.
        exportFolder = home.filePath(QStringLiteral("export"));
        ASSERT_TRUE(QDir().mkdir(exportFolder));
        // PATHEXPORT in the General section is where the export writes; customerFile() builds its
        // expected path from the same folder.
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), exportFolder));
        harness.registerWindow<frmPAGADORES_LISTADO>();
        platform::registerFormMakerAs<PagadorSustituto>(QStringLiteral("frmPagadores"));
        // The previous hook is kept for TearDown. served collects the number passed on each call.
        previousEvents = payers::setAtiendeEventosClientes([this](int record) { served.push_back(record); });
    }
    void TearDown() override
    {
        payers::setAtiendeEventosClientes(previousEvents);
        platform::unregisterFormMaker(QStringLiteral("frmPagadores"));
        qputenv("TARVO_HOME", previousHome);
        // Every export, including a failed one, must have closed the spreadsheet application it
        // opened.
        EXPECT_EQ(xl::liveApplications(), 0);
        // The wait cursor must be back to its normal pointer.
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    }

    frmPAGADORES_LISTADO* open()
    {
        return harness.open<frmPAGADORES_LISTADO>(QStringLiteral("frmPAGADORES_LISTADO"));
    }
    // NIF and user count of each row, in the list's order.
    static QStringList rows(frmPAGADORES_LISTADO& w)
    {
        QStringList list;
        auto rs = w.datos().Recordset();
        // An empty list for a missing or empty recordset.
        if (!rs || rs->RecordCount() == 0)
            return list;
        // Walks from the first row, then returns to it, so the tests that Find start from a known
        // place.
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            list << platform::CStr(rs->value(QStringLiteral("NIF_PAG"))) + QLatin1Char(':')
                        + platform::CStr(rs->value(QStringLiteral("CuentaUsuarios")));
        rs->MoveFirst();
        return list;
    }
    // Runs the customer-master export through its row of the action list.
    static void customerMaster(frmPAGADORES_LISTADO& w)
    {
        auto* actions = w.cmbAccion();
        // The action list must have three rows. Row 2 shows the export text and carries action
        // code 2 in its second column; selecting it and pressing Hacer runs the export.
        ASSERT_EQ(actions->ListCount(), 3);
        EXPECT_EQ(platform::CStr(actions->List(2, 0)), "Exportar Clientes a Excel (Alta)");
        EXPECT_EQ(platform::CInt(actions->List(2, 1)), 2);
        actions->setListIndex(2);
        w.CmdHacer_Click();
    }
    // Hidden files are included, so a leftover temporary file also fails the empty-folder checks.
    QStringList exportFiles() const { return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden); }
    QString customerFile() const
    {
        // Company E01, contract C0001 and the frozen stamp, e.g.
        // CLIENTES_ALTA_E01_C0001_20120507-080402.xlsx.
        return exportFolder + QStringLiteral("/CLIENTES_ALTA_E01_C0001_") + kStamp + QStringLiteral(".xlsx");
    }

    // Declared first, so the clock is fixed before the harness and window exist and released after
    // them.
    platform::ScopedClock clock{kNow};
    WindowHarness harness;
    QTemporaryDir home;
    QByteArray previousHome;
    QString exportFolder;
    std::vector<int> served;
    payers::AtiendeEventosClientes previousEvents;
};

TEST_F(frmPAGADORES_LISTADOTest, UsersStateAndDatesNarrowThePayersAndTheirCounts)
{
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Listado de Pagadores");
    EXPECT_EQ(w->findChild<QPushButton*>("cmdImprimir")->toolTip(), "Imprime el Listado de Pagadores");
    // Sorted by PAGADOR ascending, so O'NEIL comes before PÉREZ and RUIZ.
    EXPECT_EQ(w->datos().Recordset()->Sort(), "PAGADOR ASC");
    // O'NEIL, PÉREZ, RUIZ; the payer without users counts 0.
    EXPECT_EQ(rows(*w), (QStringList{"87654321X:1", "12345678Z:2", "11111111H:0"}));
    // posicion shows the current row over the row count.
    EXPECT_EQ(w->posicion()->text(), "1/3");

    struct Case {
        const char* what;
        const char* state;
        const char* dates;
        const char* from;
        const char* to;
        QStringList expected;
    };
    // Each case sets the users' state (A, B or T) and which user date bounds the range (N none, B
    // leaving, A joining). The count is of users matching; a payer with none matching drops out.
    // For example, with leaving dates 10/02 to 31/03 both kP2's and 10002's days match, so both
    // ends count.
    const std::vector<Case> cases = {
        {"users in ALTA, counted alone", "A", "N", nullptr, nullptr, {"12345678Z:1"}},
        {"users in BAJA", "B", "N", nullptr, nullptr, {"87654321X:1", "12345678Z:1"}},
        {"leaving dates, ends included", "T", "B", "10/02/2012", "31/03/2012", {"87654321X:1", "12345678Z:1"}},
        {"leaving date of one day", "T", "B", "31/03/2012", "31/03/2012", {"12345678Z:1"}},
        {"joining dates", "T", "A", "01/01/2012", "01/01/2012", {"87654321X:1", "12345678Z:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->cmbEstadoUsu()->setValue(Variant(QString::fromLatin1(c.state)));
        w->cmbEstadoUsuFechas()->setValue(Variant(QString::fromLatin1(c.dates)));
        w->dtpFECHAINI()->setValue(c.from ? Variant(QString::fromLatin1(c.from)) : Variant());
        w->dtpFECHAFIN()->setValue(c.to ? Variant(QString::fromLatin1(c.to)) : Variant());
        w->cmdEjecutar_Click();
        EXPECT_EQ(rows(*w), c.expected);
        // Every query keeps the contract condition.
        EXPECT_TRUE(w->ultimaConsulta().where.contains(QStringLiteral("PAGADORES.COD_CTO = 'C0001'")));
    }
}

TEST_F(frmPAGADORES_LISTADOTest, NamesAreUsedAsTypedAndTheKeptTextsSurviveBorrar)
{
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // The trailing space is kept, so only ANA MARÍA matches.
    w->cajaNombre(QStringLiteral("txtNombrePag"))->setText(QStringLiteral("ANA "));
    w->cmdEjecutar_Click();
    EXPECT_EQ(rows(*w), QStringList{"87654321X:1"}); // "ANA MARÍA", not "ANA"
    w->cajaNombre(QStringLiteral("txtNombrePag"))->setText(QString());
    // Lowercase with a quote: the kept filter doubles the quote and wraps it in * wildcards, and
    // it still matches O'NEIL.
    w->cajaNombre(QStringLiteral("txtApellido1Pag"))->setText(QStringLiteral("o'n"));
    w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("B")));
    w->cmdEjecutar_Click();
    EXPECT_EQ(rows(*w), QStringList{"87654321X:1"});
    // Copied before Borrar, to compare after it.
    const forms::ConsultaListado kept = w->ultimaConsulta();
    EXPECT_EQ(kept.filtro, "COD_CTO='C0001' AND APELLIDO1_PAG LIKE '*o''n*'");
    EXPECT_TRUE(kept.where.endsWith(QStringLiteral(" AND EST_USU='B'")));
    // After Borrar the last query's where and filter come back unchanged. The list shows both
    // payers with a BAJA user.
    w->cmdBorrar_Click();
    EXPECT_EQ(w->ultimaConsulta().where, kept.where);
    EXPECT_EQ(w->ultimaConsulta().filtro, kept.filtro);
    EXPECT_EQ(rows(*w), (QStringList{"87654321X:1", "12345678Z:1"}));
}

TEST_F(frmPAGADORES_LISTADOTest, DeletionRefusesPayersWithUsersOrInvoicesAndRemovesOnlyTheContractsRow)
{
    // The invoice names kP2 through its user 10003.
    harness.db().addInvoice({.payer = kP2, .user = 10003});
    // A payer with no NIF, used below to check that such a row cannot be opened.
    harness.db().addPayer({.nif = QString(), .surname1 = QStringLiteral("ZAPATA"), .name = QStringLiteral("SIN NIF")});
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    auto rs = w->datos().Recordset();
    // Positions the list on the payer with this NIF. Find searches from the current row, hence
    // MoveFirst first.
    const auto select = [&](const QString& nif) {
        rs->MoveFirst();
        rs->Find(QStringLiteral("NIF_PAG='") + nif + QLatin1Char('\''));
        ASSERT_FALSE(rs->isEOF());
    };
    const auto question = [](const char* name) {
        return QStringLiteral("¿Desea eliminar el Pagador seleccionado: ") + QString::fromUtf8(name)
               + QLatin1Char('?');
    };
    // The confirmation box: Yes and No, with No as default.
    constexpr int kAsk = mb::YesNo + mb::Exclamation + mb::DefaultButton2;

    select(kP2); // an invoice names it
    harness.expect(question("O'NEIL, ANA MARÍA"), kAsk, kTitle, mb::Yes);
    harness.expect(QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:\r\r"
                                  "    1 Factura viculada"),
                   mb::Critical | mb::OKOnly, kTitle, mb::OK);
    w->cmdEliminar_Click();

    select(kP1); // two users name it
    harness.expect(question("PÉREZ GIL, ANA"), kAsk, kTitle, mb::Yes);
    harness.expect(payers::textoPagadorConUsuarios(2), mb::Critical | mb::OKOnly, kTitle, mb::OK);
    w->cmdEliminar_Click();
    // Four C0001 rows, the three seeded and the NIF-less one: neither refusal deleted anything.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("COD_CTO='C0001'")), 4);

    select(kP3); // neither
    // The empty second surname leaves a space before the comma.
    harness.expect(question("RUIZ , LUIS"), kAsk, kTitle, mb::Yes);
    harness.expect(QStringLiteral("El Registro ha sido eliminado de la Base de Datos."), mb::Information, kTitle,
                   mb::OK);
    w->cmdEliminar_Click();
    // Only C0001's row went. C0002's row with the same NIF stays.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='11111111H'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"),
                                 QStringLiteral("NIF_PAG='11111111H' AND COD_CTO='C0002'")),
              1);
    // The list dropped the deleted row and keeps the other three.
    EXPECT_EQ(w->filas(), 3);

    // A row without NIF cannot be opened; another one can.
    select(QString());
    // The row without NIF does not open the record form.
    w->CmdEditar_Click();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPagadores")));
    select(kP1);
    w->CmdEditar_Click();
    auto* record = dynamic_cast<PagadorSustituto*>(platform::findForm(QStringLiteral("frmPagadores")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->NifPagador, kP1);
    EXPECT_TRUE(record->LlamadoDesdeListado);
    platform::unloadForm(record);
}

const QString kNotDeleted = QStringLiteral("No se ha eliminado el registro.");

// A delete from the list that fails says its true cause: the plain box of
// a database that takes no change (a full disk, a folder that takes no new
// file, another desk writing), the payer still listed, to delete once that
// is over; the invoices' box only when an invoice names the payer (one
// another desk wrote between the list's check and the delete).
TEST(ListadoPagadoresEliminacion, AFailedDeleteSaysItsTrueCause)
{
    testsupport::CarpetaDeRed share; // a rollback journal, made for each change
    testsupport::DiscoLleno disk;    // before any connection is opened
    testsupport::CarpetaCerrada folder;
    WindowHarness harness;
    harness.db().addUser({.code = 10001});
    harness.db().addRun({});
    harness.db().addPayer({.nif = kP3, .surname1 = QStringLiteral("RUIZ"), .name = QStringLiteral("LUIS")});
    harness.registerWindow<frmPAGADORES_LISTADO>();
    auto* w = harness.open<frmPAGADORES_LISTADO>(QStringLiteral("frmPAGADORES_LISTADO"));
    ASSERT_NE(w, nullptr);
    // The connection the window writes through. Its busy timeout is set to 20, so the locked case
    // gives up quickly.
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    ASSERT_EQ(tarvo.State(), platform::db::adStateOpen);
    tarvo.database().setBusyTimeout(20);
    const QString folderPath = QFileInfo(harness.db().path()).absolutePath();
    // Each case re-selects the payer and queues the confirmation before its own failure box.
    const auto ask = [&] {
        auto rs = w->datos().Recordset();
        rs->MoveFirst();
        rs->Find(QStringLiteral("NIF_PAG='") + kP3 + QLatin1Char('\''));
        ASSERT_FALSE(rs->isEOF());
        harness.expect(QStringLiteral("¿Desea eliminar el Pagador seleccionado: RUIZ GIL, LUIS?"),
                       mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    };
    // Number of rows with kP3's NIF; 1 means the delete did not happen.
    const auto stillThere = [&] {
        return harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='11111111H'"));
    };
    const QString kFull = QStringLiteral(
        "No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar con ella.\r\r"
        "Libere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y repita la operación.\r\r");
    const QString kClosedFolder = QStringLiteral(
        "La carpeta de la base de datos no deja crear en ella los archivos que el programa necesita junto a la base "
        "de datos: no se puede guardar ningún cambio.\r\rPida a quien administre esa carpeta (o el recurso "
        "compartido de la red donde está) que permita crear y borrar archivos en ella, o quite lo que ocupe el lugar "
        "de esos archivos, y repita la operación.\r\r");
    const QString kLocked = QStringLiteral(
        "Otro puesto está guardando cambios en la base de datos en este momento y no se ha podido escribir en ella."
        "\r\rEspere un momento y repita la operación.\r\r");

    {
        SCOPED_TRACE("a full disk");
        ask();
        harness.expect(kFull + kNotDeleted, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        // The disk is full only around the click, so the selection and the count after it still
        // work.
        disk.llena();
        w->cmdEliminar_Click();
        disk.vacia();
        // Writes were really refused, so the box came from the full disk.
        EXPECT_GT(disk.escriturasRechazadas(), 0);
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(stillThere(), 1);
    }
    {
        SCOPED_TRACE("a folder that takes no new file");
        ask();
        harness.expect(kClosedFolder + kNotDeleted, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        // Closing the folder means the journal made for each change cannot be created there.
        folder.cierra(folderPath);
        w->cmdEliminar_Click();
        folder.abre();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(stillThere(), 1);
    }
    {
        SCOPED_TRACE("another desk writing");
        // A second connection holds a write transaction open over the click, so the delete finds
        // the database busy.
        platform::db::Connection otherDesk(harness.db().connectionString());
        otherDesk.Open();
        otherDesk.BeginTrans();
        otherDesk.executeAction(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = OBJ_CTO"));
        ask();
        harness.expect(kLocked + kNotDeleted, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        w->cmdEliminar_Click();
        // Rolled back, so the later cases can write.
        otherDesk.RollbackTrans();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(stillThere(), 1);
    }
    {
        SCOPED_TRACE("an invoice written by another desk meanwhile");
        // Adds an invoice for the payer just before the DELETE runs, as another desk would between
        // the list's check and the delete.
        tarvo.events().willExecute = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String("DELETE")))
                harness.db().addInvoice({.payer = kP3});
        };
        ask();
        harness.expect(QStringLiteral("No ha sido posible eliminar el registro.\rPara eliminar un Pagador asegúrese de "
                                      "que no existe ninguna Factura asignada a este Pagador."),
                       mb::Critical, kTitle, mb::OK);
        w->cmdEliminar_Click();
        // Cleared, so the last case deletes normally.
        tarvo.events().willExecute = nullptr;
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(stillThere(), 1);
    }
    {
        SCOPED_TRACE("nothing in the way");
        // Removes the invoice the previous case added.
        harness.db().execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES"));
        ask();
        harness.expect(QStringLiteral("El Registro ha sido eliminado de la Base de Datos."), mb::Information, kTitle,
                       mb::OK);
        w->cmdEliminar_Click();
        EXPECT_EQ(stillThere(), 0);
    }
}

// Reads row 1 from A to Z and skips absent cells, so a missing heading shortens the list instead
// of leaving a gap.
QStringList headers(const xlsxread::Sheet& sheet)
{
    QStringList list;
    for (int c = 1; c <= 26; ++c) {
        const auto* cell = sheet.at(xl::Worksheet::columnLetters(c) + QLatin1Char('1'));
        if (cell)
            list << cell->value;
    }
    return list;
}

TEST_F(frmPAGADORES_LISTADOTest, CustomerMasterWritesTheTwentyFiveColumnsAsText)
{
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // All states and a first surname containing R: PÉREZ and RUIZ.
    w->cmbEstadoUsu()->setValue(Variant(QStringLiteral("T")));
    w->cajaNombre(QStringLiteral("txtApellido1Pag"))->setText(QStringLiteral("R"));
    w->cmdEjecutar_Click(); // PÉREZ and RUIZ
    ASSERT_EQ(w->filas(), 2);
    // No keeps the proposed file name.
    harness.expect(renameQuestion(customerFile()), mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    customerMaster(*w);
    // Only the export file is left in the folder.
    ASSERT_EQ(exportFiles(), QStringList{QFileInfo(customerFile()).fileName()});

    const auto sheet = xlsxread::read(customerFile());
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(headers(sheet),
              (QStringList{"Id Set", "ID Cliente", "Fecha Alta Cliente", "Nombre 1", "Tipo Cli",
                           "Carácter 1 A Cliente", "Analista Crédito", "Carácter 1 B Cliente", "Método Pago",
                           "ID Condiciones Pago", "Nº  Campo Cliente 15 A", "cuenta", "País", "Campo Dirección 1",
                           "Línea Dirección 1", "Línea Dirección 2", "Número 1", "Código Postal", "Ciudad",
                           "Nº Teléfono", "Número Fax", "Update", "Estado", "Tipo Cliente", "Subtipo Cliente"}));
    // Each of the 25 headings is bold, has the expected color, and its column has a set width.
    for (int c = 1; c <= 25; ++c) {
        SCOPED_TRACE(c);
        const auto* head = sheet.at(xl::Worksheet::columnLetters(c) + QLatin1Char('1'));
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->style.bold);
        EXPECT_EQ(head->style.color, "FF0000FF");
        EXPECT_TRUE(sheet.widths.contains(c));
    }
    // The heading row plus two payers.
    EXPECT_EQ(sheet.maxRow(), 3);
    // PÉREZ first: two users; RUIZ: none, and an empty second surname.
    const auto value = [&](const char* ref) {
        const auto* cell = sheet.at(QString::fromLatin1(ref));
        return cell ? cell->value : QStringLiteral("<vacía>");
    };
    // In the query's order: RUIZ (no users, an empty second surname), then
    // PÉREZ (two users, one of whose payment forms and accounts).
    EXPECT_EQ(value("B2"), kP3);
    // Two spaces: the empty second surname still gets its separator.
    EXPECT_EQ(value("D2"), "RUIZ  LUIS");
    EXPECT_EQ(value("I2"), "<vacía>");
    EXPECT_EQ(value("L2"), "<vacía>");
    EXPECT_EQ(value("A3"), "SERVI");
    EXPECT_EQ(value("B3"), kP1);
    EXPECT_EQ(value("C3"), "01/01/1900");
    EXPECT_EQ(value("D3"), "PÉREZ GIL ANA");
    EXPECT_EQ(value("J3"), "0015");
    EXPECT_EQ(value("X3"), "02");
    EXPECT_EQ(value("Y3"), "09");
    EXPECT_EQ(value("K3"), "<vacía>");
    EXPECT_EQ(value("R3"), "28001");
    EXPECT_EQ(value("S3"), "MADRID");
    // These cells are written as inline strings, so values such as 0015, 02 and 28001 stay text
    // with their leading zeros.
    for (const char* ref : {"C3", "J3", "X3", "Y3", "R3", "H3"}) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(sheet.at(QString::fromLatin1(ref))->type, "inlineStr");
    }
    // Either of PÉREZ's two users may give the payment method.
    EXPECT_TRUE(value("I3") == "RECIBO" || value("I3") == "TRANSF");
    // Two records stay under twenty, so the hook is never called.
    EXPECT_TRUE(served.empty());
}

TEST_F(frmPAGADORES_LISTADOTest, CustomerMasterOfNoPayerWritesNothingAndSaysNothing)
{
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // The list has rows; the kept filter of its last run leaves none.
    EXPECT_EQ(payers::ExportaPagadoresAExcelDeVorne(QStringLiteral("E01"), QStringLiteral("C0001"),
                                                    w->ultimaConsulta().where,
                                                    QStringLiteral("COD_CTO='C0001' AND NOMBRE_PAG LIKE '*NADIE*'")),
              QString());
    // A list without rows does not run it.
    w->cajaNombre(QStringLiteral("txtApellido1Pag"))->setText(QStringLiteral("NADIE"));
    w->cmdEjecutar_Click();
    customerMaster(*w);
    // The folder stays empty: no file and no question were produced.
    EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(frmPAGADORES_LISTADOTest, CustomerMasterServesTheEventLoopEveryTwentyRecords)
{
    // Forty-five payers named LOTE, with NIFs 50000000A to 50000044A.
    for (int i = 0; i < 45; ++i)
        harness.db().addPayer({.nif = QStringLiteral("%1A").arg(50000000 + i), .surname1 = QStringLiteral("LOTE"),
                               .name = QStringLiteral("N%1").arg(i)});
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    w->cajaNombre(QStringLiteral("txtApellido1Pag"))->setText(QStringLiteral("LOTE"));
    w->cmdEjecutar_Click();
    ASSERT_EQ(w->filas(), 45);
    // No keeps the proposed name without a queued expect.
    harness.prompts().answer(mb::No);
    customerMaster(*w);
    // Called at records 20 and 40. The remaining five make no further call.
    EXPECT_EQ(served, (std::vector<int>{20, 40}));
    const auto sheet = xlsxread::read(customerFile());
    ASSERT_TRUE(sheet.ok);
    // The heading row plus 45 payers.
    EXPECT_EQ(sheet.maxRow(), 46);
}

TEST_F(frmPAGADORES_LISTADOTest, CustomerMasterWriteFailureIsReportedAndLeavesNoFile)
{
    // The name typed is a folder: the writer cannot save there.
    ASSERT_TRUE(QDir().mkdir(exportFolder + QStringLiteral("/carpeta.xlsx")));
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    // Yes to renaming, then the name carpeta, which with .xlsx is the folder made above.
    harness.prompts().answer(mb::Yes);
    harness.prompts().answerInput(QStringLiteral("carpeta"));
    harness.expect(QStringLiteral("Error al generar el fichero de exportarcion a excel."), mb::Exclamation, kTitle,
                   mb::OK);
    customerMaster(*w);
    // The failed save leaves nothing in the folder.
    EXPECT_TRUE(exportFiles().isEmpty());
}

TEST(ListadosPicture, SavesPicturesOfBothListsOnTheDemoData)
{
    // Opens on the demo data with its own company and contract, not the seed of the fixture.
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB"),
                        .contract = QStringLiteral("C0101")});
    app::Globales::COLORFONDOGRIDBLOQ = 0xFFFFC0; // the settings' default
    demo.registerWindow<users::frmUSUARIOS_LISTADO>();
    demo.registerWindow<frmPAGADORES_LISTADO>();
    auto* usuarios = demo.open<users::frmUSUARIOS_LISTADO>(QStringLiteral("frmUSUARIOS_LISTADO"));
    ASSERT_NE(usuarios, nullptr);
    // Both lists must show rows before their pictures are taken.
    EXPECT_GT(usuarios->filas(), 0);
    EXPECT_FALSE(demo.picture(QStringLiteral("frmUSUARIOS_LISTADO.png")).isEmpty());
    auto* pagadores = demo.open<frmPAGADORES_LISTADO>(QStringLiteral("frmPAGADORES_LISTADO"));
    ASSERT_NE(pagadores, nullptr);
    EXPECT_GT(pagadores->filas(), 0);
    EXPECT_FALSE(demo.picture(QStringLiteral("frmPAGADORES_LISTADO.png")).isEmpty());
}

} // namespace

// In the program's font at the list's least width every control of the foot
// bar is whole and clear of the others.
TEST_F(frmPAGADORES_LISTADOTest, OpenedAtItsLeastSizeInTheMainWindowEveryFootBarControlIsWhole)
{
    testsupport::expectFootBarWholeWhenReopenedAtTheLeastSize<frmPAGADORES_LISTADO>();
}

TEST_F(frmPAGADORES_LISTADOTest, TheFootBarsControlsAreWholeAndApartAtTheLeastWidth)
{
    testsupport::ScopedDesignFont font;
    frmPAGADORES_LISTADO* w = open();
    ASSERT_NE(w, nullptr);
    testsupport::expectFootBarFitsAtEveryWidth(*w, 11970);
}

#include "frmPAGADORES_LISTADOTest.moc"
