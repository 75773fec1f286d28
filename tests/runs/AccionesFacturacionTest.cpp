// The billing-run action dispatcher on a window of hooks: what each entry
// does on a run without invoices, the refusals naming the invoice count,
// and the save-or-undo notice blocking every entry.

#include "runs/AccionesFacturacion.h"
#include "runs/ResumenFacturacionReglas.h"

#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace mb = platform::mb;
namespace A = runs::AccionesFacturacion;
namespace R = runs::ResumenFacturacion;

// Title expected on every box the dispatcher shows.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// A window whose hooks record their calls.
struct VentanaFalsa {
    // Values the counting and pending hooks return. Tests set them before calling hooks().
    int facturas = 0;
    bool pendientes = false;
    // One word per hook call, in call order, so a test can compare the whole sequence of side
    // effects at once.
    QStringList llamadas;

    // Builds a Ventana for run key E01/C0001/12/0001 whose hooks only record their call and return
    // neutral values. Tests replace single members of the returned value afterwards. The hooks
    // capture this, so the VentanaFalsa must outlive the Ventana.
    A::Ventana hooks()
    {
        A::Ventana v;
        v.clave = {QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"), QStringLiteral("0001")};
        v.cambiosPendientes = [this] { return pendientes; };
        v.numeroDeFacturas = [this] { return facturas; };
        v.focoEnAcciones = [this] { llamadas << QStringLiteral("foco"); };
        v.anadeFacturaPagador = [this] { llamadas << QStringLiteral("añade"); };
        v.muestraResumen = [this](int a) { llamadas << QStringLiteral("resumen %1").arg(a); };
        // The export hooks return an empty path, and the export test below shows that the
        // dispatcher then reports that no file was written.
        v.exportaLista = [this](bool) { llamadas << QStringLiteral("lista"); return QString(); };
        v.exportaDetalles = [this](bool*) { llamadas << QStringLiteral("detalles"); return QString(); };
        v.generaRecibos = [this] { llamadas << QStringLiteral("remesa"); };
        v.renumeraFacturas = [this](bool, int, const QString&) { llamadas << QStringLiteral("renumera"); return false; };
        v.cargaRegistroFacturacion = [this](billing::RegistroFacturacion&) { llamadas << QStringLiteral("carga"); };
        return v;
    }
};

TEST(AccionesFacturacion, TheListHoldsTheSeventeenEntriesInOrder)
{
    // Index 0 is the placeholder, so the 17 entries make 0 to 16 the valid actions that later
    // tests loop over.
    const QStringList& t = A::textos();
    ASSERT_EQ(t.size(), 17);
    EXPECT_EQ(t[0], "<Elija Acción>");
    EXPECT_EQ(t[7], "Facturas: Generar");
    EXPECT_EQ(t[16], "Recibos: Próx. Rem. (Sí/No)");
    // No entry text may end in a space.
    for (const QString& texto : t)
        EXPECT_FALSE(texto.endsWith(QLatin1Char(' '))) << texto.toStdString();
}

TEST(AccionesFacturacion, OnARunWithoutInvoicesOnlyChoosingAddingAndGeneratingDoAnything)
{
    struct Caso {
        int accion;
        QString mensaje; // "" for none
        int botones;
        int respuesta;
        QStringList llamadas;
    };
    // With no invoices, most actions return without a box or a hook call. Action 0 warns and
    // refocuses, 4 calls the add hook, and 7 asks and is answered No. Action 17 lies past the list
    // and is reported as unknown.
    const std::vector<Caso> casos = {
        {0, QStringLiteral("Elija una acción válida"), mb::Exclamation, mb::OK, {QStringLiteral("foco")}},
        {1, {}, 0, 0, {}},
        {2, {}, 0, 0, {}},
        {3, {}, 0, 0, {}},
        {4, {}, 0, 0, {QStringLiteral("añade")}},
        {5, {}, 0, 0, {}},
        {6, {}, 0, 0, {}},
        {7, QStringLiteral("Se van a generar las facturas de los Pagadores\r\r¿Desea continuar?"),
         mb::YesNo + mb::Question, mb::No, {}},
        {8, {}, 0, 0, {}},
        {9, {}, 0, 0, {}},
        {10, {}, 0, 0, {}},
        {11, {}, 0, 0, {}},
        {12, {}, 0, 0, {}},
        {13, {}, 0, 0, {}},
        {14, {}, 0, 0, {}},
        {15, {}, 0, 0, {}},
        {16, {}, 0, 0, {}},
        {17, QStringLiteral("¡Acción desconocida!"), mb::Critical, mb::OK, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.accion);
        ScriptedPrompts prompts;
        // Only cases with a message script a box. The count check below catches any box shown
        // without one.
        if (!c.mensaje.isEmpty())
            prompts->expect(c.mensaje, c.botones, kTitle, c.respuesta);
        VentanaFalsa w;
        A::Ventana v = w.hooks();
        A::Ejecuta(c.accion, v);
        EXPECT_EQ(w.llamadas, c.llamadas);
        EXPECT_EQ(prompts->messageBoxes().size(), c.mensaje.isEmpty() ? 0u : 1u);
    }
}

TEST(AccionesFacturacion, PrintingARunWithStoredTextInANumberFieldIsRefusedNamingIt)
{
    // The program's own connection points at the test database, which the print actions read their
    // invoices from.
    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002")});
    db.addInvoiceLine({.number = QStringLiteral("00002")});
    // Invoice 00002 gets text in its numeric VAT type field. Print actions 8 and 9 must name that
    // invoice, field and value instead of printing.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET TIPOIVA_FACTPAG = 'IVA' WHERE NUMFACT_FACTPAG = '00002'"));
    for (int accion : {8, 9}) {
        SCOPED_TRACE(accion);
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("La operación no se puede realizar: la factura Nº 00002 (Nº usuario 0000, "
                                       "usuario 10001) tiene en el campo \"Tipo IVA\" (TIPOIVA_FACTPAG) un valor que no "
                                       "es un número: \"IVA\".\r\rCorrija ese dato y repita la operación. No se ha "
                                       "impreso ninguna factura."),
                        mb::Critical, kTitle, mb::OK);
        VentanaFalsa w;
        w.facturas = 2;
        A::Ventana v = w.hooks();
        // hooks() leaves the users' document type unset, and the print actions ask for it.
        v.tipoDocumentoUsuarios = [] { return 1; };
        A::Ejecuta(accion, v);
        // No answer left over means the refusal box was actually shown.
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
    }
    // Restores the program connection, so later tests do not reach this database.
    testsupport::disconnectProgram();
}

// The rows read for a summary are kept for its window only while the window
// opens: also when the opening fails, they are not there for a later one.
TEST(AccionesFacturacion, TheRowsKeptForASummaryGoWhenItsWindowFailsToOpen)
{
    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoiceLine({.number = QStringLiteral("00001")});
    for (int accion : {A::Resumen, A::ResumenEstados}) {
        SCOPED_TRACE(accion);
        // Each summary action keeps its own store of read rows, taken by company, contract and
        // period year.
        const R::Resumen& resumen = accion == A::Resumen ? R::kMeses : R::kEstados;
        VentanaFalsa w;
        w.facturas = 1;
        A::Ventana v = w.hooks();
        v.anyoPeriodo = QStringLiteral("2012");
        // The window hook throws to act as a failed opening, and the exception must pass through
        // Ejecuta to the caller.
        v.muestraResumen = [](int) { throw std::runtime_error("the window did not open"); };
        EXPECT_THROW(A::Ejecuta(accion, v), std::runtime_error);
        // Nothing is left to take for that key after the throw, so a later summary reads its rows
        // afresh.
        EXPECT_EQ(R::tomaLeidas(resumen, v.clave.empresa, v.clave.contrato, v.anyoPeriodo), nullptr);
    }
    testsupport::disconnectProgram();
}

// On a database that cannot be written, adding and deleting invoices ask
// nothing, say why in a clerk's words, and leave every row as it was.
TEST(AccionesFacturacion, OnAReadOnlyDatabaseAddingAndDeletingSayWhyAndChangeNothing)
{
    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002")});
    // The same database opened with Mode=Read gives a connection that cannot write. It is handed
    // to the dispatcher as its list connection.
    QString lectura = db.connectionString();
    lectura.replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read"));
    platform::db::Connection cn;
    cn.Open(lectura);
    ASSERT_TRUE(cn.database().isReadOnly());
    // Each of the three actions must notice the read-only connection before asking anything. It
    // shows the one notice, calls no hook and leaves both rows.
    for (int accion : {A::AnadirFactura, A::EliminarSeleccionada, A::EliminarTodas}) {
        SCOPED_TRACE(accion);
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("La base de datos es de sólo lectura: no se pueden añadir ni eliminar "
                                       "facturas.\r\rCompruebe que el archivo de la base de datos y su carpeta "
                                       "admiten cambios (permisos, unidad protegida contra escritura) y repita la "
                                       "operación.\r\rNo se ha cambiado nada."),
                        mb::Exclamation, kTitle, mb::OK);
        VentanaFalsa w;
        w.facturas = 2;
        A::Ventana v = w.hooks();
        v.conexionLista = [&cn] { return &cn; };
        // Deleting the selected invoice needs a current invoice number to act on.
        v.numeroFacturaActual = [] { return QStringLiteral("00001"); };
        A::Ejecuta(accion, v);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        EXPECT_TRUE(w.llamadas.isEmpty()) << w.llamadas.join(u' ').toStdString();
        EXPECT_EQ(db.count(QStringLiteral("FACTURAS_PAGADORES")), 2);
    }
    cn.Close();
    testsupport::disconnectProgram();
}

// Every other action that writes says so too, before its first question,
// naming what it cannot do.
TEST(AccionesFacturacion, OnAReadOnlyDatabaseEveryWritingActionSaysWhatItCannotDoBeforeAsking)
{
    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    QString lectura = db.connectionString();
    lectura.replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read"));
    platform::db::Connection cn;
    cn.Open(lectura);
    // The notices differ only in the clause that names what the action cannot do.
    const std::vector<std::pair<int, QString>> casos = {
        {A::Generar, QStringLiteral("no se pueden generar las facturas")},
        {A::Renumerar, QStringLiteral("no se pueden renumerar las facturas")},
        {A::ActualizarEstadosFacturas, QStringLiteral("no se puede cambiar el estado de las facturas")},
        {A::ActualizarEstadosRecibos, QStringLiteral("no se puede cambiar el estado de los recibos")},
        {A::ProximaRemesa, QStringLiteral("no se puede cambiar la marca \"Próx. Rem.\" de los recibos")},
    };
    for (const auto& [accion, que] : casos) {
        SCOPED_TRACE(accion);
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("La base de datos es de sólo lectura: ") + que +
                            QStringLiteral(".\r\rCompruebe que el archivo de la base de datos y su carpeta admiten "
                                           "cambios (permisos, unidad protegida contra escritura) y repita la "
                                           "operación.\r\rNo se ha cambiado nada."),
                        mb::Exclamation, kTitle, mb::OK);
        VentanaFalsa w;
        // Generar refuses while invoices exist, so it gets none here to reach the read-only check.
        // The other actions do nothing on a run without invoices, so they get one.
        w.facturas = accion == A::Generar ? 0 : 1;
        A::Ventana v = w.hooks();
        v.conexionLista = [&cn] { return &cn; };
        A::Ejecuta(accion, v);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        EXPECT_TRUE(w.llamadas.isEmpty()) << w.llamadas.join(u' ').toStdString();
    }
    cn.Close();
    testsupport::disconnectProgram();
}

// Another desk holds the database's write lock longer than the wait:
// "Eliminar Todas" deletes nothing, says so in plain words and never
// reports the invoices as deleted.
TEST(AccionesFacturacion, WhileAnotherDeskWritesDeletingAllDeletesNothingAndReportsNoSuccess)
{
    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002")});
    // The dispatcher's connection waits only 50 ms for a lock. The other connection holds an open
    // write transaction, so the delete's first write fails on the lock.
    platform::db::Connection lista(db.connectionString());
    lista.Open();
    lista.database().setBusyTimeout(50);
    platform::db::Connection otroPuesto(db.connectionString());
    otroPuesto.Open();
    otroPuesto.BeginTrans();
    otroPuesto.executeAction(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'OTRO PUESTO'"));

    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                                   "Facturación...\r\r¿Desea continuar?"),
                    mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // Both confirmations are accepted, so the action goes on to the write, where the lock stops
    // it.
    prompts->expect(QStringLiteral("\t¡Atención!\r\rSe van a eliminar 2 Facturas de Pagador..."),
                    mb::OKCancel + mb::Exclamation + mb::DefaultButton2, kTitle, mb::OK);
    prompts->expect(QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                                   "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha "
                                   "cambiado nada."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    VentanaFalsa w;
    w.facturas = 2;
    A::Ventana v = w.hooks();
    v.conexionLista = [&lista] { return &lista; };
    // This hook fills in the run key the delete works on.
    v.cargaRegistroFacturacion = [](billing::RegistroFacturacion& r) {
        r.COD_EMPRESA = testsupport::kCompany;
        r.COD_CTO = testsupport::kContract;
        r.ANYO_FACT = QStringLiteral("12");
        r.NUM_FACT = QStringLiteral("0001");
    };
    // The refresh hook is recorded, so a refresh after a reported success would appear in
    // llamadas. The check below expects none.
    v.controlFacturas = [&w] { w.llamadas << QStringLiteral("refresca"); };
    A::Ejecuta(A::EliminarTodas, v);

    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 3u);
    EXPECT_TRUE(w.llamadas.isEmpty()) << w.llamadas.join(u' ').toStdString();
    // The other desk's change is rolled back before counting, and the two invoices are still
    // there.
    otroPuesto.RollbackTrans();
    EXPECT_EQ(db.count(QStringLiteral("FACTURAS_PAGADORES")), 2);
    lista.Close();
    otroPuesto.Close();
    testsupport::disconnectProgram();
}

TEST(AccionesFacturacion, WithPendingChangesEveryEntryShowsOnlyTheSaveOrUndoNotice)
{
    // Every valid action, 0 and the add action included, stops at the notice and calls no hook.
    for (int accion = 0; accion <= 16; ++accion) {
        SCOPED_TRACE(accion);
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios "
                                       "realizados en el registro."),
                        mb::Exclamation, kTitle, mb::OK);
        VentanaFalsa w;
        w.facturas = 12;
        w.pendientes = true;
        A::Ventana v = w.hooks();
        A::Ejecuta(accion, v);
        EXPECT_TRUE(w.llamadas.isEmpty());
    }
}

TEST(AccionesFacturacion, TwelveInvoicesAreNamedInTheRefusalToGenerateAndTheSecondDeleteQuestion)
{
    VentanaFalsa w;
    // The count from numeroDeFacturas is written into both texts. Generar refuses on it, and
    // cancelling the second delete question leaves no hook called.
    w.facturas = 12;
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Existen 12 Facturas Pagador generadas.\r\rElimine todas las facturas "
                                       "existentes antes de realizar esta operación"),
                        mb::Exclamation, kTitle, mb::OK);
        A::Ventana v = w.hooks();
        A::Ejecuta(A::Generar, v);
    }
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                                       "Facturación...\r\r¿Desea continuar?"),
                        mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(QStringLiteral("\t¡Atención!\r\rSe van a eliminar 12 Facturas de Pagador..."),
                        mb::OKCancel + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Cancel);
        A::Ventana v = w.hooks();
        A::Ejecuta(A::EliminarTodas, v);
    }
    EXPECT_TRUE(w.llamadas.isEmpty());
}

TEST(AccionesFacturacion, AnExportWithoutFileSaysSoAndAWrittenOneIsOfferedToOpen)
{
    // The exports first look at the run's stored values.
    testsupport::DatabaseFixture db;
    // The exports read the run's stored values through the program connection before calling their
    // hooks.
    testsupport::connectProgram(db);
    VentanaFalsa w;
    w.facturas = 3;
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("No ha sido posible realizar la exportación a excel."), mb::Exclamation,
                        kTitle, mb::OK);
        A::Ventana v = w.hooks();
        // The fake's list hook runs and returns an empty path, so the failure notice is shown. The
        // final check sees its recorded call.
        A::Ejecuta(A::ExportarLista, v);
    }
    QString abierto;
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("La exportación de Detalles de Facturas ha sido completada.\r¿Desea abrir el "
                                       "fichero generado?"),
                        mb::YesNo + mb::Question, kTitle, mb::Yes);
        A::Ventana v = w.hooks();
        // A non-empty path counts as a written file. Answering Yes hands that exact path to
        // abreFichero.
        v.exportaDetalles = [](bool*) { return QStringLiteral("/tmp/x.xlsx"); };
        v.abreFichero = [&](const QString& ruta) { abierto = ruta; };
        A::Ejecuta(A::ExportarDetalles, v);
    }
    EXPECT_EQ(abierto, "/tmp/x.xlsx");
    // Only the list export left a record, because the replacement details hook records nothing.
    EXPECT_EQ(w.llamadas, QStringList{QStringLiteral("lista")});
    testsupport::disconnectProgram();
}

} // namespace
