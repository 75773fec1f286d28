// One generated run taken through the state dialogs and the summaries as a
// user would: invoices EMITIDA → PRESENTADA → COBRADA, receipts DEVUELTO 1ª
// → REEMITIDO 1ª, both summaries opened and the monthly one printed. A
// stand-in billing-run window counts the requeries of its invoice list.

#include "runs/EstadosComun.h"
#include "runs/EstadosFacturaReglas.h"
#include "runs/EstadosReciboReglas.h"
#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "app/Globales.h"
#include "billing/FacturasPagadorAcciones.h"
#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printing.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace E = runs::EstadosFactura;
namespace mb = platform::mb;
using platform::Variant;

namespace {

// This caption appears on every message the dialogs show.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Filter for the one generated run, 12/0001 of C0001 in E01; it is passed to both state actions.
const QString kRun =
    QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND ANYO_FACTPAG = '12' AND NUM_FACT = '0001'");
// The confirmation asked before each change, and the question asked on closing a dialog.
const QString kGoOn = QStringLiteral("A continuación se realizarán los cambios solicitados.\r\r¿Desea continuar?");
const QString kClose = QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?");

// The billing-run window as these dialogs see it: it requeries its list.
class RunWindow : public QWidget {
    Q_OBJECT
public:
    // Invoked by name through Qt's meta-object system, which Q_INVOKABLE enables. The count is
    // shared by every instance and reset in SetUp.
    Q_INVOKABLE void RequeryFacturasPagador() { ++requeries; }
    static inline int requeries = 0;
};

class FilePrinter : public platform::report::PrinterService {
public:
    explicit FilePrinter(QString path) : path_(std::move(path)) {}
    // Every job is written to the same PDF path.
    std::unique_ptr<QPagedPaintDevice> begin(platform::report::PrintJob&) override
    {
        return std::make_unique<QPdfWriter>(path_);
    }

private:
    QString path_;
};

class RunRoadTest : public ::testing::Test {
public:
    // Three users bill the one concept, so generation makes three invoices; user 3 is billed
    // through the payer ZAPATA.
    void SetUp() override
    {
        auto& db = harness.db();
        db.addContract({});
        db.addConcept({});
        db.addUser({.code = 1, .surname1 = "CANO"});
        db.addUser({.code = 2, .surname1 = "ABAD"});
        db.addPayer({.nif = "00000001R", .surname1 = "ZAPATA"});
        db.addUser({.code = 3, .payer = "00000001R", .surname1 = "BRAVO"});
        for (int user : {1, 2, 3})
            db.addUserConcept({.user = user});
        harness.registerWindow<runs::frmESTADOSFACTURA>();
        harness.registerWindow<runs::frmESTADOSRECIBO>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN_ESTADOS>();
        platform::registerFormMakerAs<RunWindow>(QStringLiteral("frmFACTURACION"));
        RunWindow::requeries = 0;
        // Replaces the numbering dialog: the requested year and number are taken as chosen and the
        // user number is set to -1, so generation continues without a window.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
        // A second connection to the same database, handed to the state actions.
        grid.Open(db.connectionString());
    }
    void TearDown() override
    {
        grid.Close();
        billing::setDialogoNumeracion({});
        if (QWidget* w = platform::findForm(QStringLiteral("frmFACTURACION")))
            platform::unloadForm(w);
        platform::unregisterFormMaker(QStringLiteral("frmFACTURACION"));
    }
    // Reads one column of every invoice in invoice-number order; dates come back as dd/MM/yyyy and
    // anything else as its string.
    QStringList column(const char* name)
    {
        QStringList values;
        auto rs = harness.db().connection().Execute(QStringLiteral("SELECT %1 FROM FACTURAS_PAGADORES ORDER BY "
                                                                   "NUMFACT_FACTPAG")
                                                        .arg(QString::fromLatin1(name)));
        for (; !rs->isEOF(); rs->MoveNext()) {
            const Variant v = rs->value(0);
            values << (v.type() == platform::VarType::Date ? platform::CDate(v).date().toString("dd/MM/yyyy")
                                                            : platform::CStr(v));
        }
        return values;
    }

    // Fixes today at 5 February 2012, 10:30, for the dates the actions write.
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 2, 5), QTime(10, 30))};
    testsupport::WindowHarness harness;
    platform::db::Connection grid;
};

TEST_F(RunRoadTest, FromAGeneratedRunThroughTheStatesToThePrintedSummary)
{
    // Both questions after generation are answered No.
    harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, kTitle, mb::No);
    // The year and month are held in the narrow integer types that GeneraFacturacion takes.
    std::int16_t year = 2012;
    std::uint8_t month = 1;
    ASSERT_TRUE(billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("MENSUAL"),
                                           year, month));
    // All three generated invoices start as EM.
    ASSERT_EQ(column("ESTADO_FACTPAG"), QStringList({"EM", "EM", "EM"}));
    platform::formByName(QStringLiteral("frmFACTURACION")); // the run window is open

    // EMITIDA → PRESENTADA: the first Aceptar asks for the due date and
    // proposes it; the second applies.
    harness.expect(QStringLiteral("Escriba la nueva \"Fecha de Vencimiento\" de las facturas"),
                   mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se han actualizado con los nuevos valores 3 Facturas."),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    // whenShown runs this script once the dialog appears, and the harness answers the queued boxes
    // in order.
    whenShown<runs::frmESTADOSFACTURA>([](runs::frmESTADOSFACTURA& w) {
        w.cmbEstadoIni()->setText(QStringLiteral("EMITIDA"));
        w.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
        w.cmdOK()->click();
        w.cmdOK()->click();
    });
    // 30 is the number of days to the due date: 5 February 2012 plus 30 days, with February's 29
    // days, is 6 March 2012.
    EXPECT_TRUE(billing::ActualizaEstadosFacturas(kRun, 30, grid));
    EXPECT_EQ(column("ESTADO_FACTPAG"), QStringList({"PR", "PR", "PR"}));
    // The presentation date is the fixed today.
    EXPECT_EQ(column("FECPRE_FACTPAG"), QStringList({"05/02/2012", "05/02/2012", "05/02/2012"}));
    EXPECT_EQ(column("FECVENC_FACTPAG"), QStringList({"06/03/2012", "06/03/2012", "06/03/2012"}));
    // The dialog requeried the run window once.
    EXPECT_EQ(RunWindow::requeries, 1);

    // PRESENTADA → COBRADA.
    harness.expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("En las facturas cuya forma de pago sea \"Adeudo en Cuenta\" se actualizará el "
                                  "\"Estado del Recibo\" a \"Pagado\" y se eliminará la marca de \"Próxima Remesa\""
                                  "\r\r       ¿Desea continuar?"),
                   mb::YesNo | mb::Information, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se han actualizado con los nuevos valores 3 Facturas."),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    // The dates are set directly, so a single Aceptar is enough.
    whenShown<runs::frmESTADOSFACTURA>([](runs::frmESTADOSFACTURA& w) {
        w.cmbEstadoIni()->setText(QStringLiteral("PRESENTADA"));
        w.cmbEstadoFin()->setText(QStringLiteral("COBRADA"));
        w.fecha(E::Presentacion)->setValue(Variant(platform::DateValue(QDate(2012, 2, 5))));
        w.fecha(E::Vencimiento)->setValue(Variant(platform::DateValue(QDate(2012, 3, 6))));
        w.fecha(E::Cobro)->setValue(Variant(platform::DateValue(QDate(2012, 3, 10))));
        w.cmdOK()->click();
    });
    EXPECT_TRUE(billing::ActualizaEstadosFacturas(kRun, 30, grid));
    EXPECT_EQ(column("ESTADO_FACTPAG"), QStringList({"CO", "CO", "CO"}));
    EXPECT_EQ(column("FECCOBR_FACTPAG"), QStringList({"10/03/2012", "10/03/2012", "10/03/2012"}));
    // Collecting the invoices also sets their receipt state to CO.
    EXPECT_EQ(column("ESTRECIBO_FACTPAG"), QStringList({"CO", "CO", "CO"}));

    // Receipts returned, then re-issued.
    struct Pass {
        bool all;
        const char* from;
        const char* to;
    };
    // The first pass moves every receipt from NO RECIBO to DEVUELTO 1ª; the second moves only
    // those in DEVUELTO 1ª on to REEMITIDO 1ª.
    for (const Pass& pass : {Pass{true, "NO RECIBO", "DEVUELTO 1ª"}, Pass{false, "DEVUELTO 1ª", "REEMITIDO 1ª"}}) {
        // The question's text depends on whether all receipts change or only those in the starting
        // state.
        harness.expect(runs::EstadosRecibo::pregunta(pass.all, QString::fromUtf8(pass.from)),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en 3 Facturas."),
                       mb::OKOnly | mb::Information, kTitle, mb::OK);
        harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        whenShown<runs::frmESTADOSRECIBO>([&](runs::frmESTADOSRECIBO& w) {
            (pass.all ? w.optTodos() : w.optSelEstado())->setChecked(true);
            w.cmbEstadoIni()->setText(QString::fromUtf8(pass.from));
            w.cmbEstadoFin()->setText(QString::fromUtf8(pass.to));
            w.cmdOK()->click();
        });
        EXPECT_TRUE(billing::ActualizaEstadosRecibos(kRun, grid));
    }
    // After both passes, every receipt holds R1, the stored state of the second pass's target.
    EXPECT_EQ(column("ESTRECIBO_FACTPAG"), QStringList({"R1", "R1", "R1"}));
    // One requery per dialog: two invoice passes and two receipt passes.
    EXPECT_EQ(RunWindow::requeries, 4);

    // Both summaries of 2012; the monthly one printed.
    auto* byState = harness.open<runs::frmFACTURACION_RESUMEN_ESTADOS>(
        QStringLiteral("frmFACTURACION_RESUMEN_ESTADOS"),
        [](runs::frmFACTURACION_RESUMEN_ESTADOS& w) { w.AnyoPeriodo = QStringLiteral("2012"); });
    ASSERT_TRUE(byState);
    platform::unloadForm(byState);
    // Only the year is passed to either summary window.
    auto* monthly = harness.open<runs::frmFACTURACION_RESUMEN>(
        QStringLiteral("frmFACTURACION_RESUMEN"),
        [](runs::frmFACTURACION_RESUMEN& w) { w.AnyoPeriodo = QStringLiteral("2012"); });
    ASSERT_TRUE(monthly);
    QTemporaryDir folder;
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("resumen.pdf"));
    // The service prints to a file, and the previous service comes back right after the click.
    auto previous = platform::report::setPrinterService(std::make_shared<FilePrinter>(pdf));
    harness.click(QStringLiteral("cmdImprimir"));
    platform::report::setPrinterService(previous);
    // A non-empty PDF shows that the monthly summary printed.
    EXPECT_GT(QFile(pdf).size(), 0);
}

} // namespace

#include "RunRoadTest.moc"
