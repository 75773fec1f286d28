// A generated run's amounts read back from what the program shows and
// writes: the generation summary, the run's invoice list (the grid and
// FAC_LIS_ show its values) and its totals, and the FAC_DET_ file's lines.
// Base and VAT are the exact sums of their values rounded once, the total
// is those two figures added, and the lines of an invoice add up to its row
// in the list.

#include "runs/ExportaFacturacion.h"
#include "runs/ListaFacturasPagador.h"

#include "app/Globales.h"
#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/db/Recordset.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/ContratosImportes.h"
#include "tests/support/GeneraConResumen.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/WindowHarness.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

namespace mb = platform::mb;
using platform::ExactDecimal;

// The title every prompt in these tests carries.
const QString kTitle = QStringLiteral("Gestión de Facturación");

class ImportesFacturacionTest : public ::testing::Test {
protected:
    // TARVO_HOME is pointed at a temporary folder before the ini value is written, so PATHEXPORT
    // lands in that folder's ini file and the exported file goes to the exports folder.
    void SetUp() override
    {
        // The previous TARVO_HOME is kept so TearDown can put it back.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), exports.path()));
        // The numbering dialog is replaced by a function that accepts the requested year and
        // number, so generation runs without a window.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
        // The contracts whose amounts are checked are added to the harness database before each
        // test.
        testsupport::anadeContratosImportes(harness.db());
    }
    void TearDown() override
    {
        billing::setDialogoNumeracion({});
        qputenv("TARVO_HOME", previousHome);
    }

    // Generates January's run of the contract; the summary's amounts.
    QStringList generate(const QString& contract) { return testsupport::generaEneroConResumen(harness, contract); }

    testsupport::WindowHarness harness;
    // The fixed clock, 5 February 2012 at 10:30:00, reappears in the export file name as
    // "20120205-103000".
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 2, 5), QTime(10, 30))};
    QTemporaryDir home;
    QByteArray previousHome;
    QTemporaryDir exports;
};

// Drops the last two characters of formatoImporte's text so an amount compares with the expected
// figure texts.
QString shown(double amount) { return runs::formatoImporte(amount).chopped(2); }

// Base + VAT = total, in the cents shown.
void expectAddsUp(const QStringList& figures)
{
    // Removing both separators gives whole cents: "1.234,56" becomes 123456, so the sum is exact
    // integer arithmetic.
    const auto cents = [](const QString& s) { return QString(s).remove(u',').remove(u'.').toLongLong(); };
    EXPECT_EQ(cents(figures[0]) + cents(figures[1]), cents(figures[2])) << figures.join(u' ').toStdString();
}

// Runs once per expected contract, generating its January run and checking summary, list,
// receipts, totals and export.
TEST_F(ImportesFacturacionTest, BaseAndVatAreTheExactSumsRoundedOnceAndTheTotalIsTheirSum)
{
    for (const testsupport::ImportesEsperados& run : testsupport::importesEsperados()) {
        SCOPED_TRACE(run.contrato.toStdString());
        // The first three entries of the run's figures are base, VAT and total, in that order.
        const QStringList expectedRun = {run.facturacion[0], run.facturacion[1], run.facturacion[2]};
        EXPECT_EQ(generate(run.contrato), expectedRun) << "the generation summary";

        // The run's invoice list and its totals.
        auto list = harness.db().connection().Execute(
            runs::consultaFacturasPagador(QStringLiteral("E01"), run.contrato, QStringLiteral("12"), QStringLiteral("0001")));
        // The loop below pairs rows with expected invoices by position, so the count must match
        // first.
        ASSERT_EQ(list->RecordCount(), static_cast<int>(run.facturas.size()));
        // The list's figures are kept by the invoice number shown, and the total also by the
        // stored number, because the receipts view is keyed by the stored number.
        std::map<QString, std::array<double, 3>> listed;
        std::map<QString, double> totalOf; // by the invoice's stored number
        QStringList numbers;
        for (const auto& invoice : run.facturas) {
            const std::array<double, 3> values = {platform::CDbl(list->value(QStringLiteral("IMPORTE"))),
                                                  platform::CDbl(list->value(QStringLiteral("IVA"))),
                                                  platform::CDbl(list->value(QStringLiteral("TOTAL")))};
            const QString number = platform::CStr(list->value(QStringLiteral("NUMERO_FACTPAG")));
            numbers << number;
            listed[number] = values;
            totalOf[platform::CStr(list->value(QStringLiteral("NUMFACT_FACTPAG")))] = values[2];
            SCOPED_TRACE(number.toStdString());
            const QStringList figures = {shown(values[0]), shown(values[1]), shown(values[2])};
            EXPECT_EQ(figures, (QStringList{invoice[0], invoice[1], invoice[2]}));
            expectAddsUp(figures);
            list->MoveNext();
        }
        // The receipts charge what the invoices show.
        auto receipts = harness.db().connection().Execute(
            QStringLiteral("SELECT NUMFACT_FACTPAG, [IMP] FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE COD_CTO='%1'")
                .arg(run.contrato));
        int charged = 0;
        // Each receipt row must name a listed invoice and charge exactly its total; the count
        // check then shows there is one receipt row per invoice.
        for (; !receipts->isEOF(); receipts->MoveNext(), ++charged) {
            const QString number = platform::CStr(receipts->value(QStringLiteral("NUMFACT_FACTPAG")));
            SCOPED_TRACE(number.toStdString());
            ASSERT_EQ(totalOf.count(number), 1u);
            EXPECT_EQ(platform::CDbl(receipts->value(QStringLiteral("IMP"))), totalOf[number]);
        }
        EXPECT_EQ(charged, static_cast<int>(run.facturas.size()));
        // The totals shown, as formatted, must match the generation summary.
        const runs::TotalesFacturas totals = runs::sumaTotalesFacturas(list.get());
        EXPECT_EQ((QStringList{shown(totals.importe), shown(totals.iva), shown(totals.total)}), expectedRun)
            << "the list's totals";
        expectAddsUp(expectedRun);

        // FAC_DET_: each invoice's lines add up to its row in the list.
        const QString name = QStringLiteral("FAC_DET_") + run.contrato + QStringLiteral("_ENE2012_20120205-103000.xlsx");
        const QString path = exports.path() + QLatin1Char('/') + name;
        // The file-name question is answered No, so the export keeps the proposed path that the
        // call must return.
        harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") +
                           path + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
        ASSERT_EQ(runs::ExportaDetallesAExcel({QStringLiteral("E01"), run.contrato, QStringLiteral("12"),
                                               QStringLiteral("0001")},
                                              1),
                  path);
        const xlsxread::Sheet sheet = xlsxread::read(path);
        ASSERT_TRUE(sheet.ok);
        std::map<QString, std::array<ExactDecimal, 3>> lines;
        // Row 1 is skipped; column B gives the invoice number, and columns E, F and H are summed
        // as exact decimals, so no binary rounding creeps into the sum.
        for (int row = 2; row <= sheet.maxRow(); ++row) {
            auto& sums = lines[sheet.at(QStringLiteral("B%1").arg(row))->value];
            int k = 0;
            for (const char* column : {"E", "F", "H"})
                sums[static_cast<std::size_t>(k++)] +=
                    ExactDecimal::fromDouble(sheet.at(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(row))->value.toDouble());
        }
        // There must be one group of lines for each invoice in the list.
        ASSERT_EQ(static_cast<int>(lines.size()), static_cast<int>(numbers.size()));
        for (const QString& number : numbers) {
            SCOPED_TRACE(number.toStdString());
            ASSERT_EQ(lines.count(number), 1u);
            // Only base and VAT are compared here; k stops at 2.
            for (std::size_t k = 0; k < 2; ++k) {
                const ExactDecimal fromLines = lines[number][k];
                const ExactDecimal fromList = ExactDecimal::fromDouble(listed[number][k]);
                // The list holds the invoice's figure: its lines' sum rounded once.
                EXPECT_EQ(fromLines.rounded(2), fromList);
            }
            // The list's total is the lines' base and VAT as they show.
            EXPECT_EQ(lines[number][0].rounded(2) + lines[number][1].rounded(2),
                      ExactDecimal::fromDouble(listed[number][2]));
        }
    }
}

} // namespace
