// A run of the demo data taken through the list of runs and the run
// window's action list as a user would: the list opens the generated run,
// then the summary (1), the invoice states (3), the next-remittance mark
// (16), the list export (11), deleting the selected invoice (5) and
// renumbering (10), each checked in the database or on disk, and the
// printing of the run's invoices (8). After a remittance (14), the steps
// that could charge its receipts again ask first and the routine ones do
// not.

#include "runs/EstadosReciboReglas.h"
#include "runs/ExportaFacturacion.h"
#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_LISTA.h"
#include "runs/frmFACTURACION_RESUMEN.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "billing/GeneraFacturacion.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ImprimeFacturaPagador.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "billing/PideNumFacturacion.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tarvolib/frmDialogo.h"
#include "tarvolib/frmFECHA1.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/WindowHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using runs::frmFACTURACION;
using runs::frmFACTURACION_LISTA;

const QString kTitle = QStringLiteral("Gestión de Facturación");

class FacturacionAccionesRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMdiArea(&area);
        harness.registerWindow<frmFACTURACION_LISTA>();
        harness.registerWindow<frmFACTURACION>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmESTADOSFACTURA>();
        harness.registerWindow<runs::frmESTADOSRECIBO>();
        harness.registerWindow<invoices::frmFACTURASPAGADOR>();
        ASSERT_TRUE(exports.isValid());
        ASSERT_TRUE(receipts.isValid());
        // A program folder of its own: its ini file names the export folder.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), exports.path()));
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHRECIBOS"), receipts.path() + QLatin1Char('/')));
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado =
                request.tipoNumFactUsuarios == 1 ? QStringLiteral("-1") : request.numFacturaUsuario;
        });
        previousOpener = runs::setAbreFichero([this](const QString& path) { opened << path; });
    }
    void TearDown() override
    {
        runs::setAbreFichero(previousOpener);
        billing::setDialogoNumeracion({});
        if (QWidget* w = platform::findForm(QStringLiteral("frmFACTURACION")))
            platform::unloadForm(w);
        platform::setMdiArea(nullptr);
        qputenv("TARVO_HOME", previousHome);
    }

    // Action 3, EMITIDA → PRESENTADA for the whole run, every box answered.
    void presentAll(frmFACTURACION& w, int invoices)
    {
        harness.expect(QStringLiteral("Escriba la nueva \"Fecha de Vencimiento\" de las facturas"),
                       mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
        harness.expect(QStringLiteral("A continuación se realizarán los cambios solicitados.\r\r¿Desea continuar?"),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(QStringLiteral("Se han actualizado con los nuevos valores %1 Facturas.").arg(invoices),
                       mb::OKOnly | mb::Information, kTitle, mb::OK);
        harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        whenShown<runs::frmESTADOSFACTURA>([](runs::frmESTADOSFACTURA& e) {
            e.cmbEstadoIni()->setText(QStringLiteral("EMITIDA"));
            e.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
            e.cmdOK()->click();
            e.cmdOK()->click();
        });
        act(w, 3);
    }

    QStringList column(const char* name)
    {
        QStringList values;
        auto rs = harness.db().connection().Execute(
            QStringLiteral("SELECT %1 FROM FACTURAS_PAGADORES WHERE COD_CTO = 'C0101' ORDER BY NUMFACT_FACTPAG")
                .arg(QString::fromLatin1(name)));
        for (; !rs->isEOF(); rs->MoveNext())
            values << platform::CStr(rs->value(0));
        return values;
    }
    int lines(const QString& number)
    {
        return platform::CLng(harness.db().scalar(
            "SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES WHERE COD_CTO = 'C0101' AND NUMFACT_FACTPAG = ?1",
            {platform::Variant(number)}));
    }
    // October's run of C0101, neither its summary nor its window looked at.
    bool generateOctober()
    {
        harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
        harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, kTitle,
                       mb::No);
        std::int16_t year = 2026;
        std::uint8_t month = 10;
        return billing::GeneraFacturacion(QStringLiteral("SAB"), QStringLiteral("C0101"), QStringLiteral("MENSUAL"),
                                          year, month);
    }
    void act(frmFACTURACION& w, int action)
    {
        w.CmAccion()->setListIndex(action);
        w.CmdHacer()->click();
    }
    // The generated run opened from the list of runs.
    frmFACTURACION* openGenerated()
    {
        frmFACTURACION_LISTA* list = harness.open<frmFACTURACION_LISTA>("frmFACTURACION_LISTA");
        if (!list)
            return nullptr;
        EXPECT_EQ(list->datFacturacionListaRS().Recordset()->RecordCount(), 1);
        list->OptSel(1)->setChecked(true);
        list->CmdEditar()->click();
        return platform::findForm<frmFACTURACION>();
    }
    int count(const QString& where)
    {
        return platform::CLng(harness.db().scalar(
            QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE COD_CTO = 'C0101' AND ") + where));
    }
    // Direct debits whose receipt is pending or returned, marked or not.
    int pendingOrReturned(bool marked)
    {
        return count(QStringLiteral("FORPAGO_FACTPAG = 'AC' AND ESTRECIBO_FACTPAG IN ('PE', 'D1', 'D2', 'D3') AND "
                                    "PROXREM_FACTPAG ") +
                     (marked ? QStringLiteral("<> 0") : QStringLiteral("= 0")));
    }
    // The remittance file of today, its path.
    QString remittancePath() const
    {
        return QDir(receipts.path()).filePath(
            QStringLiteral("C0101_%1_OCT2026.PR1").arg(platform::Now().date().toString(QStringLiteral("yyyyMMdd"))));
    }
    // 14 up to the notice before the receipts are marked: every question
    // answered to go on, the charge date and (unless the receipts cannot be
    // read for it) the summary accepted.
    void remittanceToTheMarks(bool summary = true)
    {
        namespace G = generaremesa;
        whenShown<tarvolib::frmFECHA1>([summary](tarvolib::frmFECHA1& date) {
            if (summary)
                whenShown<tarvolib::frmDialogo>([](tarvolib::frmDialogo& shown) { shown.OKButton()->click(); });
            date.cmdOK()->click();
        });
        harness.expect(G::informationQuestion(receipts.path() + QLatin1Char('/')), mb::YesNo + mb::Information, kTitle,
                       mb::Yes);
        harness.expect(G::nameQuestion(remittancePath()), mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(G::kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        harness.expect(G::kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    }
    // 14: the remittance file of today written and n receipts moved on.
    void remit(frmFACTURACION& w, int n)
    {
        namespace G = generaremesa;
        const QString path = remittancePath();
        remittanceToTheMarks();
        harness.expect(G::createdBox(path), mb::Information, kTitle, mb::OK);
        harness.expect(G::updatedBox(n), mb::Information, kTitle, mb::OK);
        act(w, 14);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // 13: the receipts in one state moved to another; changed of them, after
    // the sent-receipt question for sent of them when sent is not 0.
    void receiptStep(frmFACTURACION& w, const char* from, const char* to, int changed, int sent = 0,
                     int answer = mb::Yes)
    {
        harness.expect(runs::EstadosRecibo::pregunta(false, QString::fromUtf8(from)),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        if (sent)
            harness.expect(billing::RecibosEnviados::pregunta(sent, billing::RecibosEnviados::Operacion::CambiarRecibos),
                           mb::YesNo | mb::Exclamation | mb::DefaultButton2, kTitle, answer);
        if (!sent || answer == mb::Yes)
            harness.expect(QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en %1 Facturas.").arg(changed),
                           mb::OKOnly | mb::Information, kTitle, mb::OK);
        harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        whenShown<runs::frmESTADOSRECIBO>([&](runs::frmESTADOSRECIBO& dialog) {
            dialog.optSelEstado()->setChecked(true);
            dialog.cmbEstadoIni()->setText(QString::fromUtf8(from));
            dialog.cmbEstadoFin()->setText(QString::fromUtf8(to));
            dialog.cmdOK()->click();
        });
        act(w, 13);
    }
    // 16 answered Yes: the mark set on `marked` invoices.
    void markForNextRemittance(frmFACTURACION& w, int marked)
    {
        harness.expect(kMarkQuestion, mb::YesNoCancel | mb::Question | mb::DefaultButton3, kMarkTitle, mb::Yes);
        harness.expect(markConfirmation("ACTIVARÁ"), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(QStringLiteral("Se ha ACTIVADO la marca \"Póx.Rem.\" en %1 facturas.").arg(marked),
                       mb::OKOnly | mb::Information, kTitle, mb::OK);
        act(w, 16);
    }
    static QString markConfirmation(const char* word)
    {
        return QStringLiteral("Esta operación %1 la marca \"Póx.Rem.\" en todas las facturas cuya forma de pago sea "
                              "\"ADEUDO EN CUENTA\" y el estado del recibo sea \"Pendiente o Devuelto(nº vez)\"."
                              "\r\rUna vez realizada, esta operación no podrá ser deshecha.\r\r\r¿Desea continuar "
                              "con el proceso?")
            .arg(QString::fromUtf8(word));
    }
    static inline const QString kClose = QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?");
    static inline const QString kMarkQuestion =
        QStringLiteral("Marca \"Próx. Rem.\":\r\r· Para \"ACTIVARLA\" pulse \"Sí\"\r· Para \"DESACTIVARLA\" pulse "
                       "\"No\"\r· Para Cancelar la operación pulse \"Cancelar\"");
    static inline const QString kMarkTitle = QStringLiteral("Valor de la marca \"Próx. Rem.\"");

    QMdiArea area;
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(10, 30))};
    testsupport::WindowHarness harness{{.database = {.demoData = true},
                                        .company = QStringLiteral("SAB"),
                                        .client = QString(),
                                        .contract = QStringLiteral("C0101")}};
    QTemporaryDir home;
    QByteArray previousHome;
    QTemporaryDir exports;
    QTemporaryDir receipts;
    QStringList opened;
    runs::AbreFichero previousOpener;
};

TEST_F(FacturacionAccionesRoadTest, TheListOpensTheGeneratedRunAndItsActionsWork)
{
    ASSERT_TRUE(generateOctober());
    const int invoices = static_cast<int>(column("NUMFACT_FACTPAG").size());
    ASSERT_GT(invoices, 0);

    // The list: the run of this year, the selected one opened.
    auto* w = openGenerated();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
    EXPECT_EQ(w->CmAccion()->Text(), "<Elija Acción>");

    // 1: the monthly summary, shown modally and closed.
    bool summaryShown = false;
    whenShown<runs::frmFACTURACION_RESUMEN>([&](runs::frmFACTURACION_RESUMEN& r) {
        summaryShown = r.CodContrato == QStringLiteral("C0101");
        r.cmdClose()->click();
    });
    act(*w, 1);
    EXPECT_TRUE(summaryShown);

    // 3: EMITIDA → PRESENTADA for the whole run.
    presentAll(*w, invoices);
    EXPECT_EQ(column("ESTADO_FACTPAG"), QStringList(QList<QString>(invoices, QStringLiteral("PR"))));

    // 16: the next-remittance mark cleared on every invoice.
    const auto marked = column("PROXREM_FACTPAG").count(QStringLiteral("Verdadero"));
    EXPECT_GT(marked, 0);
    harness.expect(kMarkQuestion, mb::YesNoCancel | mb::Question | mb::DefaultButton3, kMarkTitle, mb::No);
    harness.expect(markConfirmation("DESACTIVARÁ"), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se ha DESACTIVADO la marca \"Póx.Rem.\" en %1 facturas.").arg(marked),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    act(*w, 16);
    for (const QString& mark : column("PROXREM_FACTPAG"))
        EXPECT_EQ(mark, "Falso");

    // 11: the list file, offered and opened.
    const QString name = QStringLiteral("FAC_LIS_C0101_OCT2026_20261105-103000.xlsx");
    const QString path = exports.path() + QLatin1Char('/') + name;
    harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") + path
                       + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    harness.expect(QStringLiteral("La exportación del Listado de Facturas ha sido completada.\r¿Desea abrir el fichero "
                                  "generado?"),
                   mb::YesNo + mb::Question, kTitle, mb::Yes);
    act(*w, 11);
    EXPECT_EQ(opened, QStringList{path});
    const xlsxread::Sheet sheet = xlsxread::read(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.maxRow(), invoices + 1);
    EXPECT_EQ(sheet.at("A2")->value, "SAB");
    EXPECT_EQ(sheet.at("C2")->value, "OCTUBRE/2026");

    // 5: the second invoice of the list goes, with its lines; the run's
    // user numbering (kind 1) leaves the other numbers as they were.
    const QStringList before = column("NUMFACT_FACTPAG");
    auto list5 = w->datFacturasPagadorRS().Recordset();
    list5->MoveFirst();
    list5->MoveNext();
    const QString printed = platform::CStr(list5->value(QStringLiteral("NUMERO_FACTPAG")));
    const QString gone = platform::CStr(list5->value(QStringLiteral("NUMFACT_FACTPAG")));
    ASSERT_TRUE(before.contains(gone));
    ASSERT_GT(lines(gone), 0);
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + printed
                       + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("La factura ha sido eliminada.\rSe han renumerado las facturaras restantes."),
                   mb::Information, kTitle, mb::OK);
    act(*w, 5);
    QStringList expected = before;
    expected.removeAll(gone);
    EXPECT_EQ(column("NUMFACT_FACTPAG"), expected);
    EXPECT_EQ(lines(gone), 0);
    EXPECT_EQ(w->txtNumFacts()->Text(), QString::number(invoices - 1));
    EXPECT_EQ(w->datFacturasPagadorRS().Recordset()->RecordCount(), invoices - 1);

    // 10: asked with the run's numbering kind; kind 1 keeps every number.
    harness.expect(QStringLiteral("Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de "
                                  "numeración\rdel campo \"Tipo Num. Facts. Pag.\" (%1) de la Facturación y el orden "
                                  "actual de la rejilla de datos.\rUna vez terminado el proceso los cambios no podrán "
                                  "deshacerse.\r\r¿Desea continuar?")
                       .arg(w->DCmTIPONUMFACTUSUS_FACT()->Text()),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information, kTitle, mb::OK);
    act(*w, 10);
    EXPECT_EQ(column("NUMFACT_FACTPAG"), expected);
    EXPECT_EQ(w->txtNumFacts()->Text(), QString::number(invoices - 1));
    EXPECT_EQ(w->grdDataGridFACTURAS()->DataSource(), &w->datFacturasPagadorRS());

    // 8: the run's invoices printed on the layout the run names.
    pruebas::InformesPrueba informes;
    act(*w, 8);
    ASSERT_EQ(informes.mostrados().size(), 1u);
    EXPECT_EQ(informes.mostrados().back().informe, QStringLiteral("DRFacturasPagador"));
    EXPECT_TRUE(informes.mostrados().back().filtro.contains(QStringLiteral("C0101")));
}

TEST_F(FacturacionAccionesRoadTest, StoredTextInANumberRefusesPrintingFromEveryWindowNamingTheInvoice)
{
    ASSERT_TRUE(generateOctober());
    const QStringList numbers = column("NUMFACT_FACTPAG");
    ASSERT_GE(numbers.size(), 2);
    const QString broken = numbers[1];
    const auto first = harness.db().connection().Execute(
        QStringLiteral("SELECT P.NUMFACTUSU_FACTPAG, P.COD_USU, P.ANYO_FACTPAG, P.LETRA_FACTPAG, Min(D.ORDEN_FACTPAGDET) "
                       "FROM FACTURAS_PAGADORES AS P INNER JOIN FACTURAS_PAGADORES_DETALLES AS D ON "
                       "P.COD_EMPRESA = D.COD_EMPRESA AND P.COD_CTO = D.COD_CTO AND P.ANYO_FACTPAG = D.ANYO_FACTPAG "
                       "AND P.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG WHERE P.COD_CTO = 'C0101' AND P.NUMFACT_FACTPAG = '%1' "
                       "GROUP BY P.NUMFACTUSU_FACTPAG, P.COD_USU, P.ANYO_FACTPAG, P.LETRA_FACTPAG")
            .arg(broken));
    ASSERT_FALSE(first->isEOF());
    const QString line = platform::CStr(first->value(4));
    harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 'diez' WHERE "
                                        "COD_CTO = 'C0101' AND NUMFACT_FACTPAG = ?1 AND ORDEN_FACTPAGDET = ?2"),
                         {platform::Variant(broken), platform::Variant(line)});
    const QString refusal =
        QStringLiteral("La operación no se puede realizar: la factura Nº %1 (Nº usuario %2, usuario %3) tiene en el "
                       "campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea %4 un valor que no es un número: "
                       "\"diez\".\r\rCorrija ese dato y repita la operación. No se ha impreso ninguna factura.")
            .arg(broken, platform::CStr(first->value(0)), platform::CStr(first->value(1)), line);
    pruebas::InformesPrueba informes;

    // The invoice's own window: that invoice is refused, the one before prints.
    const invoices::ClaveFacturaPagador brokenKey{
        QStringLiteral("SAB"), QStringLiteral("C0101"), QStringLiteral("FAC"), platform::CStr(first->value(2)),
        broken, platform::CStr(first->value(3)), platform::CStr(first->value(0))};
    harness.expect(refusal, mb::Critical, kTitle, mb::OK);
    invoices::imprimeFacturaPagador(brokenKey, 0);
    EXPECT_TRUE(informes.mostrados().empty());
    invoices::ClaveFacturaPagador goodKey = brokenKey;
    goodKey.numero = numbers[0];
    goodKey.numeroUsuario = QStringLiteral("0000");
    invoices::imprimeFacturaPagador(goodKey, 0);
    EXPECT_EQ(informes.mostrados().size(), 1u);

    // The run window's two printing actions; opening it names the invoice
    // once, in place of the totals.
    frmFACTURACION_LISTA* list = harness.open<frmFACTURACION_LISTA>("frmFACTURACION_LISTA");
    ASSERT_NE(list, nullptr);
    list->OptSel(1)->setChecked(true);
    harness.expect(QStringLiteral("No se pueden calcular los totales de la facturación: la factura Nº %1 (Nº usuario "
                                  "%2, usuario %3) tiene en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su "
                                  "línea %4 un valor que no es un número: \"diez\".\r\rCorrija ese dato. Hasta "
                                  "entonces no se muestran los totales de la facturación.")
                       .arg(broken, platform::CStr(first->value(0)), platform::CStr(first->value(1)), line),
                   mb::Exclamation, kTitle, mb::OK);
    list->CmdEditar()->click();
    auto* w = platform::findForm<frmFACTURACION>();
    ASSERT_NE(w, nullptr);
    for (int action : {8, 9}) {
        SCOPED_TRACE(action);
        harness.expect(refusal, mb::Critical, kTitle, mb::OK);
        act(*w, action);
        EXPECT_EQ(informes.mostrados().size(), 1u);
    }
    platform::unloadForm(w);

    // The run list in report mode, for both payer layouts.
    for (const char* layout : {"DRFacturasPagador", "DRFacturasPagadorLista"}) {
        SCOPED_TRACE(layout);
        frmFACTURACION_LISTA* report = harness.open<frmFACTURACION_LISTA>("frmFACTURACION_LISTA", [&](frmFACTURACION_LISTA& f) {
            f.CodEmpresa = QStringLiteral("SAB");
            f.CodContrato = QStringLiteral("C0101");
            f.GrupoInforme = QStringLiteral("Facturación");
            f.Informe = QString::fromLatin1(layout);
            f.TituloInforme = QStringLiteral("Facturas");
        });
        ASSERT_NE(report, nullptr);
        harness.expect(refusal, mb::Critical, kTitle, mb::OK);
        ASSERT_TRUE(harness.click("cmdImprimir"));
        EXPECT_EQ(informes.mostrados().size(), 1u);
        platform::unloadForm(report);
    }
}

// After a remittance the bank collects the receipts; putting them back to
// pending would charge them again: the bulk change and the invoice window
// ask first, saying how many, No the default, and nothing changes. The
// mark never goes on a collected receipt.
TEST_F(FacturacionAccionesRoadTest, CollectedReceiptsAreAskedForBeforeTheyCanBeChargedAgain)
{
    ASSERT_TRUE(generateOctober());
    auto* w = openGenerated();
    ASSERT_NE(w, nullptr);
    const int n = pendingOrReturned(true);
    ASSERT_EQ(n, 17);
    remit(*w, n);
    ASSERT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'EM'")), n);

    // The bank collects them: nothing asked.
    receiptStep(*w, "EMITIDO", "COBRADO", n);
    ASSERT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'CO'")), n);

    // Back to pending, all 17 at once: asked; No leaves them collected.
    receiptStep(*w, "COBRADO", "PENDIENTE", 0, n, mb::No);
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'CO'")), n);

    // 16: the mark goes on no collected receipt.
    markForNextRemittance(*w, pendingOrReturned(false));
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'CO' AND PROXREM_FACTPAG <> 0")), 0);

    // The invoice window: one collected receipt back to pending, saved with
    // the navigator: asked, No keeps it collected.
    area.show();
    harness.adopt(w);
    w->SSTab1()->setTab(1);
    harness.click(QStringLiteral("CmdEditarFacturas"));
    auto* invoice = platform::findForm<invoices::frmFACTURASPAGADOR>();
    ASSERT_NE(invoice, nullptr);
    harness.adopt(invoice);
    auto* receipt = harness.control<platform::controls::DataCombo>("DCmESTRECIBO_FACTPAG");
    for (int shown = 1; receipt->BoundText() != QLatin1String("CO") && shown < count(QStringLiteral("1 = 1")); ++shown)
        harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    ASSERT_EQ(receipt->BoundText(), QStringLiteral("CO"));
    const QString number = harness.control<platform::controls::BoundTextBox>("txtNUM_FACTPAG")->Text();
    receipt->setBoundText(QStringLiteral("PE"));
    harness.expect(billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarCobro),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'CO' AND NUMFACT_FACTPAG = '%1'").arg(number)), 1);
    EXPECT_TRUE(invoice->NavegadorReg1()->RegModif());
    delete invoice;
}

// The steps that follow a remittance as a matter of course ask nothing
// more than they always did: EMITIDA → PRESENTADA, receipts returned, the
// same state chosen twice, the returned receipts marked for the next
// remittance, which presents them again.
TEST_F(FacturacionAccionesRoadTest, RoutineStepsAfterARemittanceAskNoSentReceiptQuestion)
{
    ASSERT_TRUE(generateOctober());
    const int invoices = count(QStringLiteral("1 = 1"));
    auto* w = openGenerated();
    ASSERT_NE(w, nullptr);
    const int n = pendingOrReturned(true);
    remit(*w, n);

    // 3: EMITIDA → PRESENTADA.
    presentAll(*w, invoices);
    EXPECT_EQ(count(QStringLiteral("ESTADO_FACTPAG = 'PR'")), invoices);

    // 13: returned, then the same state again.
    receiptStep(*w, "EMITIDO", "DEVUELTO 1ª", n);
    receiptStep(*w, "DEVUELTO 1ª", "DEVUELTO 1ª", n);
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'D1'")), n);

    // 16: the returned receipts marked again.
    markForNextRemittance(*w, pendingOrReturned(false));
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'D1' AND PROXREM_FACTPAG <> 0")), n);

    // A week later the next remittance presents them again.
    clock.set(platform::DateValue(QDate(2026, 11, 12), QTime(10, 30)));
    remit(*w, pendingOrReturned(true));
    EXPECT_EQ(count(QStringLiteral("ESTRECIBO_FACTPAG = 'R1'")), n);
}

// Under per-user numbering, renumbering invoices whose receipts a
// remittance wrote would make the bank file name others: asked with how
// many get a new number; No changes none.
TEST_F(FacturacionAccionesRoadTest, RenumberingRemittedInvoicesAsksWithTheCount)
{
    harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET TIPONUMFACTUSUS_CTO = 3 WHERE COD_CTO = 'C0101'"));
    ASSERT_TRUE(generateOctober());
    auto* w = openGenerated();
    ASSERT_NE(w, nullptr);
    const int n = pendingOrReturned(true);
    remit(*w, n);

    // The grid sorted the other way round: the numbers run backwards.
    auto list = w->datFacturasPagadorRS().Recordset();
    list->setSort(QStringLiteral("NUMERO_FACTPAG DESC"));
    int renumbered = 0;
    int position = 0;
    auto copy = list->Clone();
    copy->setSort(list->Sort());
    for (copy->MoveFirst(); !copy->isEOF(); copy->MoveNext()) {
        ++position;
        if (platform::CStr(copy->value(QStringLiteral("LIT_ESTADOREC"))) == QLatin1String("EMITIDO") &&
            platform::CLng(copy->value(QStringLiteral("NUMFACTUSU_FACTPAG"))) != position)
            ++renumbered;
    }
    copy->Close();
    ASSERT_GT(renumbered, 0);
    const QStringList before = column("NUMFACTUSU_FACTPAG");

    harness.expect(QStringLiteral("Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de "
                                  "numeración\rdel campo \"Tipo Num. Facts. Pag.\" (%1) de la Facturación y el orden "
                                  "actual de la rejilla de datos.\rUna vez terminado el proceso los cambios no podrán "
                                  "deshacerse.\r\r¿Desea continuar?")
                       .arg(w->DCmTIPONUMFACTUSUS_FACT()->Text()),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(billing::RecibosEnviados::pregunta(renumbered, billing::RecibosEnviados::Operacion::Renumerar),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    act(*w, 10);
    EXPECT_EQ(column("NUMFACTUSU_FACTPAG"), before);
    EXPECT_EQ(w->grdDataGridFACTURAS()->DataSource(), &w->datFacturasPagadorRS());
}

} // namespace

// The database's disk fills while the run window is open: every action
// that writes says so in one plain box (what happened, to free space on
// that drive, that nothing changed) after the questions it asks first, no
// box after it gives another reason, and nothing changes: no state, mark,
// invoice or remittance file.
TEST_F(FacturacionAccionesRoadTest, OnAFullDiskEveryWritingActionSaysSoOnceAndChangesNothing)
{
    testsupport::DiscoLleno disk;
    // Opened again, on the disk that will fill.
    if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
        app::DataEnv::TARVO().Close();
    ASSERT_TRUE(generateOctober());
    auto* w = openGenerated();
    ASSERT_NE(w, nullptr);
    const auto stored = [&] {
        return QStringList{column("NUMFACT_FACTPAG").join(u' '), column("ESTADO_FACTPAG").join(u' '),
                           column("ESTRECIBO_FACTPAG").join(u' '), column("PROXREM_FACTPAG").join(u' ')};
    };
    const QStringList before = stored();
    const int invoices = static_cast<int>(column("NUMFACT_FACTPAG").size());
    const QString full = QStringLiteral(
        "No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar con ella.\r\r"
        "Libere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y repita la operación.\r\r");
    const QString nothing = QStringLiteral("No se ha cambiado nada.");
    const QString noInvoice = QStringLiteral("Actualización NO realizada: no se ha cambiado ninguna factura.");
    disk.llena();

    // 3: the states dialog cannot even read the run's invoices.
    harness.expect(full + nothing, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    act(*w, 3);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmESTADOSFACTURA")));

    // 13: the receipts' states.
    harness.expect(runs::EstadosRecibo::pregunta(false, QStringLiteral("PENDIENTE")),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(full + noInvoice, mb::OKOnly | mb::Critical, kTitle, mb::OK);
    harness.expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    whenShown<runs::frmESTADOSRECIBO>([&](runs::frmESTADOSRECIBO& dialog) {
        dialog.optSelEstado()->setChecked(true);
        dialog.cmbEstadoIni()->setText(QStringLiteral("PENDIENTE"));
        dialog.cmbEstadoFin()->setText(QStringLiteral("COBRADO"));
        dialog.cmdOK()->click();
    });
    act(*w, 13);

    // 16: the next-remittance mark cleared.
    harness.expect(kMarkQuestion, mb::YesNoCancel | mb::Question | mb::DefaultButton3, kMarkTitle, mb::No);
    harness.expect(markConfirmation("DESACTIVARÁ"), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(full + noInvoice, mb::OKOnly | mb::Critical, kTitle, mb::OK);
    act(*w, 16);

    // 6: every invoice deleted.
    harness.expect(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                                  "Facturación...\r\r¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("\t¡Atención!\r\rSe van a eliminar %1 Facturas de Pagador...").arg(invoices),
                   mb::OKCancel + mb::Exclamation + mb::DefaultButton2, kTitle, mb::OK);
    harness.expect(full + nothing, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    act(*w, 6);

    // 5: the selected invoice deleted and the rest renumbered.
    auto list = w->datFacturasPagadorRS().Recordset();
    list->MoveFirst();
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") +
                       platform::CStr(list->value(QStringLiteral("NUMERO_FACTPAG"))) +
                       QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(full + nothing, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    act(*w, 5);

    // 14: the remittance, its file written in the receipts folder (another
    // disk) but its receipts not marked: no file kept, and no summary
    // shown on the full disk.
    remittanceToTheMarks(false);
    harness.expect(full + nothing, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.expect(QStringLiteral("Error al actualizar las \"Facturas de Pagadores\".\r\rNo se ha efectuado ningún cambio "
                                  "en la Base de Datos.\r\rNo se ha generado el fichero de remesa \"") +
                       QFileInfo(remittancePath()).fileName() +
                       QStringLiteral("\": sin marcar sus recibos como emitidos, la próxima remesa volvería a "
                                      "cobrarlos. Resuelva el problema y genere la remesa de nuevo."),
                   mb::Critical, kTitle, mb::OK);
    act(*w, 14);

    EXPECT_GT(disk.escriturasRechazadas(), 0);
    disk.vacia();
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(QDir(receipts.path()).isEmpty()) << QDir(receipts.path()).entryList().join(u' ').toStdString();
}
