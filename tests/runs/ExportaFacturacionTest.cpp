// The run's two spreadsheet files read back from disk: the invoice list as
// the run window's grid shows it and the run's invoice lines; the files
// that must not be left behind.

#include "runs/ExportaFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/ErrorReport.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Connection.h"
#include "runs/frmFACTURACION.h"
#include "tests/support/MoneyModel.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/VistasAnteriores.h"
#include "tests/support/WindowHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
namespace mm = moneymodel;
using runs::frmFACTURACION;
using testsupport::WindowHarness;

// Drives the two spreadsheet exports against a test database and reads each written .xlsx back.
// ExportaDetallesAExcel writes one row per invoice line, and ExportaListaAExcel writes the run
// window's grid as it is shown. The fixture points the program home at a temporary folder whose
// ini file names a temporary export folder, fixes the clock so that file names carry a known
// stamp, and adds a March run. Each export that writes asks whether to change the proposed name,
// so each test queues that prompt and its answer, plus any error boxes, before calling. Tests then
// check which files remain in the folder.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// This is the moment the clock member installs; kStamp is its form in file names, so the two must
// change together.
const platform::DateValue kNow(QDate(2012, 1, 9), QTime(9, 5, 3));
const QString kStamp = QStringLiteral("20120109-090503");
// This is the run both exports are asked for; its contract appears in file names and in the lines
// file's last column.
const runs::ClaveFacturacion kClave{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                    QStringLiteral("0001")};

class ExportaFacturacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A program folder of its own: its ini file names the export folder.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        // IniFilePath is resolved only after the variable changes, so the ini it names sits in the
        // temporary home.
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), folder.path()));
        // Registration lets harness.open create the run window by name in the list test.
        harness.registerWindow<frmFACTURACION>();
        // A March run.
        harness.db().addRun({.month = 3, .start = "2012-03-01", .end = "2012-03-31"});
    }
    void TearDown() override
    {
        // A count above zero would mean an export left a spreadsheet application running.
        EXPECT_EQ(platform::spreadsheet::runningApplications(), 0);
        qputenv("TARVO_HOME", previousHome);
    }

    QString path(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    // The name dialogue kept as proposed.
    void keepName(const QString& name)
    {
        // The expectation must be queued before the export runs. The harness matches the box's
        // text, buttons and title and answers No, so the proposed path is kept; the \r\r pairs are
        // part of the expected text.
        harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r")
                           + path(name) + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    }
    // Hidden entries are included so that a leftover temporary file whose name starts with a dot
    // would still show up.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    // Adds one invoice whose lines are ordered 1 to count and each carry 2 × 5 = 10 before VAT.
    void addLines(int count, double rate = 7)
    {
        harness.db().addInvoice({.vatRate = rate});
        for (int i = 1; i <= count; ++i)
            harness.db().addInvoiceLine({.order = i, .unitPrice = 2, .units = 5, .vatRate = rate});
    }

    // The invoice of twelve lines at 4 % whose lines 4 and 9 have no order.
    void addLinesWithoutAnOrder()
    {
        harness.db().addInvoice({.vatRate = 4});
        // Adds one line per price with units 1 and orders 1 to 12, before two of the orders are
        // set to NULL.
        for (int i = 1; i <= kPrices.size(); ++i)
            harness.db().addInvoiceLine({.order = i, .unitPrice = kPrices[i - 1].toDouble(), .units = 1, .vatRate = 4});
        harness.db().execute("UPDATE FACTURAS_PAGADORES_DETALLES SET ORDEN_FACTPAGDET = NULL "
                             "WHERE ORDEN_FACTPAGDET IN (4, 9)");
    }
    // Its lines exported: each row as the model shares the invoice out in
    // line order, and the rows add up to the invoice.
    void expectRowsAddUpToTheInvoice()
    {
        mm::Invoice model{.rate = 4, .lines = {}};
        // This is the model's line order: the two lines with no order first, then the rest by
        // order, which is the order in which the export must share out the invoice.
        for (int i : {4, 9, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12})
            model.lines.push_back(mm::line(kPrices[i - 1], QStringLiteral("1")));
        const mm::Figures invoice = model.figures();
        // Guards the model itself: a base of 50900 cents at 4 % gives 2036 of VAT, totalling
        // 52936.
        ASSERT_EQ(invoice, (mm::Figures{50900, 2036, 52936, 0, 52936}));

        const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
        keepName(name);
        ASSERT_EQ(runs::ExportaDetallesAExcel(kClave, 1), path(name));
        const xlsxread::Sheet sheet = xlsxread::read(path(name));
        // A header row plus twelve line rows.
        ASSERT_EQ(sheet.maxRow(), 13);
        const std::vector<mm::Figures> expected = model.detailRows();
        const auto shown = [](const mm::Figures& f) {
            return (mm::euros(f.base) + " | " + mm::euros(f.vat) + " | " + mm::euros(f.total)).toStdString();
        };
        mm::Figures sums;
        for (int row = 2; row <= 13; ++row) {
            SCOPED_TRACE(row);
            const auto cents = [&](const char* column) {
                const xlsxread::Cell* cell = sheet.at(QLatin1String(column) + QString::number(row));
                // A missing cell becomes -1 cents, which can never match an expected row.
                return cell ? mm::wholeCents(cell->value) : std::nullopt;
            };
            // Columns E, F and H hold base, VAT and total. shown prints only those three, so the
            // two fields left at 0 play no part in the comparisons.
            const mm::Figures read{cents("E").value_or(-1), cents("F").value_or(-1), cents("H").value_or(-1), 0, 0};
            EXPECT_EQ(shown(read), shown(expected[static_cast<std::size_t>(row - 2)]));
            // Each row must add across on its own, not only in the column sums.
            EXPECT_EQ(read.base + read.vat, read.total);
            sums += read;
        }
        EXPECT_EQ(shown(sums), shown(invoice));
    }

    // These four-decimal prices force each line's amounts to be rounded to cents, and the rounding
    // must still leave the rows adding up to the invoice.
    const QStringList kPrices = {"33.9634", "39.5001", "53.5316", "49.8656", "46.8198", "32.4628",
                                 "43.895",  "38.3732", "32.8074", "54.6662", "40.6777", "42.4366"};
    WindowHarness harness;
    QTemporaryDir home;
    QByteArray previousHome;
    QTemporaryDir folder;
    // The clock is held for the fixture's lifetime, so every export in a test sees the same
    // moment.
    platform::ScopedClock clock{kNow};
};

TEST_F(ExportaFacturacionTest, TheLinesFileHoldsTheElevenColumnsAndServesEventsEveryTwentyLines)
{
    // 45 lines give rows 2 to 46 and two event callbacks, after the 20th and 40th lines, with none
    // at the 45th.
    addLines(45);
    QList<int> served;
    // The returned hook is the one installed before. It is put back after the export so later
    // tests are unaffected.
    const auto previous = runs::setAtiendeEventos([&](int position) { served << position; });
    const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    keepName(name);
    EXPECT_EQ(runs::ExportaDetallesAExcel(kClave, 1), path(name));
    runs::setAtiendeEventos(previous);
    EXPECT_EQ(served, (QList<int>{20, 40}));

    const xlsxread::Sheet sheet = xlsxread::read(path(name));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.maxRow(), 46);
    // Eleven headers are expected in columns A to K, each bold and in the given ARGB colour.
    const QStringList headers = {"DATA", "NUM_FACTURA", "CONCEPTO", "CLIENTE", "IMPORTE", "IVE",
                                 "TIPO_IVE", "TOTAL", "DATA COBRO", "COBRO_POR", "PROXECTO"};
    for (int c = 0; c < headers.size(); ++c) {
        const QString ref = platform::spreadsheet::Worksheet::columnLetters(c + 1) + QStringLiteral("1");
        ASSERT_NE(sheet.at(ref), nullptr) << ref.toStdString();
        EXPECT_EQ(sheet.at(ref)->value, headers[c]);
        EXPECT_TRUE(sheet.at(ref)->style.bold);
        EXPECT_EQ(sheet.at(ref)->style.color, "FF0000FF");
    }
    // Nothing in L1 means exactly eleven columns.
    EXPECT_EQ(sheet.at("L1"), nullptr);
    // The last row's amount is 2 × 5, written with an empty type, unlike the "b" that a Boolean
    // gets in the list file.
    EXPECT_EQ(sheet.at("E46")->value, "10");
    EXPECT_EQ(sheet.at("E46")->type, "");
    EXPECT_EQ(sheet.at("K2")->value, "C0001");
}

TEST_F(ExportaFacturacionTest, AnExemptRunsLinesCarryNoVat)
{
    // The run is exempt yet carries a 21 % rate; its lines must still show no VAT.
    harness.db().connection().Execute(
        "UPDATE FACTURACION SET EXENTOIVA_FACT = 1, TIVA_FACT = 21");
    addLines(2, 21);
    const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    keepName(name);
    ASSERT_EQ(runs::ExportaDetallesAExcel(kClave, 1), path(name));
    const xlsxread::Sheet sheet = xlsxread::read(path(name));
    for (const char* row : {"2", "3"}) {
        EXPECT_EQ(sheet.at(QStringLiteral("F") + row)->value.toDouble(), 0.0);
        EXPECT_EQ(sheet.at(QStringLiteral("H") + row)->value, sheet.at(QStringLiteral("E") + row)->value);
    }
}

TEST_F(ExportaFacturacionTest, VatIncludedRowsAddUpAcrossAndToWhatTheirInvoiceCharges)
{
    // 13,13 at 4 % included is charged 12,63 + 0,50; three lines of
    // 1.000,005 are charged 2.884,63 + 115,39 = 3.000,02, each row within a
    // cent of its line.
    harness.db().connection().Execute("UPDATE FACTURACION SET PRECIOIVAINC_FACT = -1, TIVA_FACT = 4");
    harness.db().addInvoice({.vatRate = 4});
    harness.db().addInvoiceLine({.unitPrice = 13.13, .units = 1, .vatRate = 4});
    harness.db().addInvoice({.number = QStringLiteral("00002"), .vatRate = 4});
    for (int i = 1; i <= 3; ++i)
        harness.db().addInvoiceLine({.number = QStringLiteral("00002"), .order = i, .unitPrice = 1000.005, .units = 1,
                                     .vatRate = 4});
    const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    keepName(name);
    ASSERT_EQ(runs::ExportaDetallesAExcel(kClave, 1), path(name));
    const xlsxread::Sheet sheet = xlsxread::read(path(name));
    QStringList rows;
    for (int row = 2; row <= sheet.maxRow(); ++row)
        rows << QStringList{sheet.at(QStringLiteral("E%1").arg(row))->value, sheet.at(QStringLiteral("F%1").arg(row))->value,
                            sheet.at(QStringLiteral("H%1").arg(row))->value}
                    .join(u'|');
    // The middle line takes the leftover cents (961,55 and 38,45), so the three rows add to
    // 2.884,63 + 115,39. Amounts are written without trailing zeros.
    EXPECT_EQ(rows, (QStringList{"12.63|0.5|13.13", "961.54|38.47|1000.01", "961.55|38.45|1000",
                                 "961.54|38.47|1000.01"}));
}

// Lines saved before their order was assigned (a Null ORDEN_FACTPAGDET, as
// an older database holds them) have a place in line order too: first, then
// by concept and as saved. Each row is what the model shares out in that
// order, and the rows add up to the invoice's 509,00 + 20,36 (not 509,01 +
// 20,35).
TEST_F(ExportaFacturacionTest, LinesWithoutAnOrderAddUpToTheirInvoice)
{
    addLinesWithoutAnOrder();
    expectRowsAddUpToTheInvoice();
}

// The same invoice in a file whose views an earlier build made (a line's
// earlier lines only those of a lower order), opened read-only, so that
// they cannot be made again: the export reads this build's all the same.
TEST_F(ExportaFacturacionTest, OnAReadOnlyFileWithAnEarlierBuildsViewsTheLinesStillAddUpToTheirInvoice)
{
    addLinesWithoutAnOrder();
    // The earlier views go into the file before the export opens it.
    testsupport::putEarlierViews(harness.db());
    // The program's connection string now opens the same file read-only, so the export cannot
    // replace those views.
    app::Globales::CadenaConexion = testsupport::readOnlyConnectionString(harness.db());
    expectRowsAddUpToTheInvoice();
    // After the export, the shared data environment is still open and still read-only.
    ASSERT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
    EXPECT_TRUE(app::DataEnv::TARVO().database().isReadOnly());
    // The stored view definition still lacks FILA_FACTPAGDET, so the export ordered the lines
    // without rewriting it.
    EXPECT_EQ(harness.db().scalar("SELECT sql LIKE '%FILA_FACTPAGDET%' FROM sqlite_schema "
                                  "WHERE name = 'CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR'"),
              platform::Variant(0))
        << "the file keeps its views";
}

TEST_F(ExportaFacturacionTest, ARunWithoutLinesWritesNothingAndSaysNothing)
{
    // No keepName is queued: an empty run returns an empty path before any prompt, and any box
    // shown would appear in messageBoxes.
    EXPECT_EQ(runs::ExportaDetallesAExcel(kClave, 1), "");
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(harness.prompts().messageBoxes().empty());
}

TEST_F(ExportaFacturacionTest, NoNameOrAFailedSaveIsReportedAndLeavesNoFile)
{
    addLines(3);
    // A failed save: a folder stands where the file would go.
    const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    // A directory with the file's own name makes the save fail after the name prompt.
    ASSERT_TRUE(QDir(folder.path()).mkdir(name));
    keepName(name);
    harness.expect(QStringLiteral("Error al generar el fichero de exportarcion a excel."), mb::Exclamation, kTitle,
                   mb::OK);
    EXPECT_EQ(runs::ExportaDetallesAExcel(kClave, 1), "");
    // files() lists files only, so the blocking directory is not counted.
    EXPECT_TRUE(files().isEmpty());

    // No name: a file stands where the export folder would be.
    const QString blocked = path(QStringLiteral("bloqueada"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The ini now names a plain file as the export folder, so building the file name fails before
    // any name prompt.
    ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                        QStringLiteral("PATHEXPORT"), blocked));
    // First comes the error report for error 75 raised in CreaNombreFicheroFacturacionExcel of
    // modExport, then the same generic box as a failed save.
    harness.expect(platform::errorReportText(75, platform::vbErrorDescription(75),
                                             platform::procedureClosing(QStringLiteral("CreaNombreFicheroFacturacionExcel"),
                                                                        platform::OwnerKind::Module,
                                                                        QStringLiteral("modExport"))),
                   mb::Critical + mb::OKOnly, kTitle, mb::OK);
    harness.expect(QStringLiteral("Error al generar el fichero de exportarcion a excel."), mb::Exclamation, kTitle,
                   mb::OK);
    EXPECT_EQ(runs::ExportaDetallesAExcel(kClave, 1), "");
    // Only the blocking file remains; no export file was written beside it.
    EXPECT_EQ(files(), QStringList{QStringLiteral("bloqueada")});
}

// No room left on the export folder's disk (the save's temporary file is
// written to /dev/full): the box says why and names the file and the folder.
// Before, «Error al generar el fichero de exportarcion a excel.» alone.
TEST_F(ExportaFacturacionTest, AFullExportDiskIsNamedWithWhyAndLeavesNoFile)
{
    addLines(3);
    const QString name = QStringLiteral("FAC_DET_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    // The save writes first to a temporary file in the export folder, named from the target name
    // and the process id. Linking that name to /dev/full makes every write to it fail for lack of
    // space.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"),
                            path(QStringLiteral(".~%1.%2.tmp").arg(name).arg(QCoreApplication::applicationPid()))));
    keepName(name);
    harness.expect(QStringLiteral("No se ha podido guardar el fichero \"") + name +
                       QStringLiteral("\" en la carpeta de exportación \"") + folder.path() +
                       QStringLiteral("\": no queda espacio libre en su disco.\r\rLibere espacio en ese disco, o elija "
                                      "otra carpeta en \"Carpeta Export\" de \"Configuración\" > \"Opciones...\", y "
                                      "repita la exportación. No se ha guardado ningún fichero."),
                   mb::Exclamation + mb::OKOnly, kTitle, mb::OK);
    EXPECT_EQ(runs::ExportaDetallesAExcel(kClave, 1), "");
    // Every queued prompt was shown and answered.
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // Hidden entries count here, so the temporary link must be gone too; the list is printed on
    // failure.
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
}

TEST_F(ExportaFacturacionTest, TheListFileFollowsTheGridsShownColumns)
{
    for (const char* number : {"00001", "00002", "00003"})
        harness.db().addInvoice({.number = number});
    // Properties are set in the init callback, before the window loads its run.
    frmFACTURACION* w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
        f.setProperty("AnyoFacturacion", QStringLiteral("12"));
        f.setProperty("NumFacturacion", QStringLiteral("0001"));
    });
    ASSERT_NE(w, nullptr);
    platform::controls::DataGrid& grid = *w->grdDataGridFACTURAS();
    // Every column shown, then "Usuario" hidden and "N.I.F." narrowed to 0.
    for (int k = 0; k < grid.Columns().Count(); ++k) {
        platform::controls::DataGridColumn& column = grid.Columns().Item(k);
        column.setVisible(column.DataField() != QStringLiteral("USUARIO"));
        if (column.DataField() == QStringLiteral("NIF_PAG"))
            column.setWidth(0);
    }

    const QString name = QStringLiteral("FAC_LIS_C0001_MAR2012_") + kStamp + QStringLiteral(".xlsx");
    keepName(name);
    // The export reads the live grid, so the grid's visibility and widths decide the columns; the
    // period text comes from the window.
    ASSERT_EQ(runs::ExportaListaAExcel(grid, kClave, w->txtPeriodo()->Text(), 1, true), path(name));
    const xlsxread::Sheet sheet = xlsxread::read(path(name));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.maxRow(), 4);
    // Columns A and C lead every row with the company and the period text.
    EXPECT_EQ(sheet.at("A1")->value, "Empresa");
    EXPECT_EQ(sheet.at("C1")->value, "Período");
    for (const char* row : {"2", "3", "4"}) {
        EXPECT_EQ(sheet.at(QStringLiteral("A") + row)->value, "E01");
        EXPECT_EQ(sheet.at(QStringLiteral("C") + row)->value, "MARZO/2012");
    }
    QStringList captions;
    // The grid's captions start in column D and run up to the first empty header.
    for (int c = 4; sheet.at(platform::spreadsheet::Worksheet::columnLetters(c) + "1"); ++c)
        captions << sheet.at(platform::spreadsheet::Worksheet::columnLetters(c) + "1")->value;
    EXPECT_EQ(captions, (QStringList{"Empresa", "Contrato", "Nº Factura", "Año", "Mes", "Cód.Usu.", "Pagador",
                                     "Estado Fact.", "F. Emis.", "F. Pres.", "F. Venc.", "F. Cobro", "Forma Pago",
                                     "Est. Rec.", "Próx.Rem.", "Importe", "IVA", "Total", "A_Cuenta", "A_Pagar",
                                     "A_Cuenta_Desc."}));
    // Yes/no as a Boolean, not its "Sí".
    const int mark = static_cast<int>(captions.indexOf(QStringLiteral("Próx.Rem."))) + 4;
    EXPECT_EQ(sheet.at(platform::spreadsheet::Worksheet::columnLetters(mark) + "2")->type, "b");
}

} // namespace
