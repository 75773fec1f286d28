// Generated runs' amounts read back from everything the program shows and
// writes, each figure against an invoice model worked out apart in whole
// numbers (tests/support/MoneyModel.h): the generation summary, the run
// window's rows, totals and A_Pagar, the printed invoices and the run's
// list, the FAC_LIS_ and FAC_DET_ cells, and the Norma 19 receipts and file
// total. Named cases where a binary double goes astray, then a run of 400
// invoices made from a fixed seed.

#include "runs/ExportaFacturacion.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "app/Globales.h"
#include "billing/GeneraFacturacion.h"
#include "billing/ImprimirFacturas.h"
#include "billing/PideNumFacturacion.h"
#include "invoices/FicheroRecibosUsuarios.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/ReportWindows.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/GeneraConResumen.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/ModalScript.h"
#include "tests/support/MoneyModel.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/WindowHarness.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

namespace mb = platform::mb;
namespace mm = moneymodel;
using platform::Variant;

// The caption every message box of the run window carries; each harness.expect below matches a box
// on this caption, its text and its buttons, and answers it.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// One invoice of a run: its service user (and payer), its lines as price
// and units, and what the payer paid on account.
struct Factura {
    // The service user's code, also the key of every per-invoice map in the fixture, so it must
    // differ between the invoices of one contract; the payer's NIF and names are built from it
    // too.
    int usuario = 0;
    std::vector<std::pair<QString, QString>> lineas; // price, units
    // For example "0,015" is stored as 150 and "-0,005" as -50; compruebaContrato divides by 10000
    // before writing it to the database.
    std::int64_t aCuenta = 0;                        // 10^-4 €, as stored ("0,005" is 50)
    // When set, modelo overrides aCuenta with the invoice's total less one cent, so exactly 0,01
    // is left to pay.
    bool debeUnCentimo = false;                      // on account: all but 0,01
};

// One contract billed at a single VAT rate in percent; exento gives no VAT whatever the rate, and
// ivaIncluido means the prices already carry VAT.
struct Contrato {
    QString codigo;
    int tipo = 21;
    bool exento = false;
    bool ivaIncluido = false;
    std::vector<Factura> facturas;
};

// A NIF with its right control letter: the bank file takes no other.
QString nifDe(int usuario)
{
    // Eight zero-padded digits plus the table's letter at usuario % 23; for example usuario 25
    // gives "00000025" followed by the letter at index 2.
    return QStringLiteral("%1").arg(usuario, 8, 10, QLatin1Char('0')) +
           QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE").at(usuario % 23);
}

// Builds the independent whole-number model of one invoice from the contract's rate flags and the
// invoice's price and units texts, which mm::line parses.
mm::Invoice modelo(const Contrato& c, const Factura& f)
{
    mm::Invoice m{.rate = c.tipo, .exempt = c.exento, .vatIncluded = c.ivaIncluido, .onAccount = f.aCuenta, .lines = {}};
    for (const auto& [precio, unidades] : f.lineas)
        m.lines.push_back(mm::line(precio, unidades));
    if (f.debeUnCentimo)
        m.onAccount = (m.figures().total - 1) * 100;
    return m;
}

// Spreadsheet column letters from a 1-based index, in bijective base 26: 1 is A, 26 is Z, and 27
// gives (27-1)%26 = 0, so A, then (26)/26 = 1, so another A, making AA. Zero or less gives no
// letters.
QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// Texts compared as a person reads them in a failure.
std::string legible(const QString& text) { return text.toStdString(); }
// Lists are joined with " | " so that a failed comparison prints every entry of both sides on one
// line.
std::string legible(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }
// Both sides go through legible, so it works on a QString or a QStringList and gtest prints
// readable text rather than Qt objects.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(legible(actual), legible(expected))

// Cents in the form the run window and printed reports show, e.g. 123456789 as "1.234.567,89 €".
QString euros(std::int64_t cents) { return mm::euros(cents) + QStringLiteral(" €"); }

// Thousandths of a euro as a subtotal of three decimals prints them.
QString euros3(std::int64_t mils)
{
    // The sign is handled apart so that the division and modulo below work on a non-negative
    // value.
    const std::int64_t a = mils < 0 ? -mils : mils;
    // mm::euros groups the whole euros (a / 1000 * 100 cents) and the chop drops its ",00"; e.g.
    // 12625 gives "12" + ",625 €", and -500 gives "-0,500 €".
    return (mils < 0 ? QStringLiteral("-") : QString()) + mm::euros(a / 1000 * 100).chopped(3) + u',' +
           QString::number(a % 1000).rightJustified(3, u'0') + QStringLiteral(" €");
}

// The cell's value as cents when it is exactly a whole number of cents,
// else the text as written (so a failure shows it).
QString cellCents(const xlsxread::Cell* cell)
{
    // A missing cell shows as text that cannot equal any amount, so the comparison fails with a
    // readable reason.
    if (!cell)
        return QStringLiteral("<no cell>");
    std::pair<mm::Int, mm::Int> v;
    // decimalOf gives the exact fraction of the written number; "11.5" is 115/10 and 1150 % 10 is
    // 0, so it is whole cents, while "11.499999999999998" leaves a remainder and is shown as
    // written instead of being rounded to look right.
    if (!mm::decimalOf(cell->value, v) || (v.first * 100) % v.second != 0)
        return QStringLiteral("not whole cents: ") + cell->value;
    // The division is exact here because the remainder was checked to be zero.
    return mm::euros(static_cast<std::int64_t>(v.first * 100 / v.second));
}

// Each test gets its own home, export and receipts directories and a clock fixed at 5 February
// 2012 10:30, which is why every expected file name carries 20120205 and 103000.
class ImportesModeloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TARVO_HOME is saved for TearDown and pointed at the temporary home before the ini path
        // is asked for.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        const QString ini = app::Globales::IniFilePath();
        // PATHEXPORT decides where the Excel exports land, which exporta's expected path assumes.
        ASSERT_TRUE(platform::writeIniValue(ini, QStringLiteral("General"), QStringLiteral("PATHEXPORT"), exports.path()));
        // PATHRECIBOS is written with its trailing slash and also set in the global directly,
        // since remesa builds the receipt file's path by plain concatenation.
        ASSERT_TRUE(platform::writeIniValue(ini, QStringLiteral("General"), QStringLiteral("PATHRECIBOS"),
                                            receipts.path() + u'/'));
        app::Globales::PATHRECIBOS = receipts.path() + u'/';
        // Replaces the numbering dialog: every request is answered with its own year and number
        // and "-1" as the user's invoice number, so generation never waits on a person.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
        // The file opener becomes a no-op; the previous one is kept so TearDown can put it back.
        previousOpener = runs::setAbreFichero([](const QString&) {});
        // Registering the four windows lets the harness open them by name and find them when the
        // code under test shows them.
        harness.registerWindow<runs::frmFACTURACION>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN_ESTADOS>();
        harness.registerWindow<invoices::frmFACTURASPAGADOR>();
        // Reports are rendered with the real report windows so that InformesPrueba can record the
        // texts each one shows.
        pruebas::InformesPrueba::usaInformesReales(invoices::registerReportWindows);
    }
    void TearDown() override
    {
        // Undoes SetUp's hooks so that no later test sees them.
        pruebas::InformesPrueba::usaInformesReales({});
        runs::setAbreFichero(previousOpener);
        billing::setDialogoNumeracion({});
        // An ASSERT inside compruebaContrato's helpers returns before its own unloadForm, so a run
        // window can still be open here.
        if (QWidget* w = platform::findForm(QStringLiteral("frmFACTURACION")))
            platform::unloadForm(w);
        qputenv("TARVO_HOME", previousHome);
    }

    // The contract, one concept per line position, and each invoice's
    // payer, service user and priced concepts.
    void anade(const Contrato& c)
    {
        // The contract's rate is stored as a double, as the database keeps it.
        auto& db = harness.db();
        db.addContract({.code = c.codigo, .vatRate = static_cast<double>(c.tipo), .vatExempt = c.exento,
                        .pricesIncludeVat = c.ivaIncluido});
        // The contract gets as many concepts as its longest invoice has lines, so line i of any
        // invoice can point at concept "L" followed by i in two digits (L00, L01 and so on).
        std::size_t lineas = 0;
        for (const Factura& f : c.facturas)
            lineas = std::max(lineas, f.lineas.size());
        for (std::size_t i = 0; i < lineas; ++i)
            db.addConcept({.contract = c.codigo,
                           .code = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')),
                           .name = QStringLiteral("CONCEPTO %1").arg(i + 1),
                           .price = 1,
                           .order = static_cast<int>(i) + 1,
                           .vatRate = static_cast<double>(c.tipo)});
        // One payer per invoice, keyed by the user's NIF, so no payer has two invoices; the
        // grouped remittance check relies on this.
        for (const Factura& f : c.facturas) {
            db.addPayer({.contract = c.codigo, .nif = nifDe(f.usuario),
                         .surname1 = QStringLiteral("PAGADOR%1").arg(f.usuario)});
            db.addUser({.contract = c.codigo, .code = f.usuario, .payer = nifDe(f.usuario),
                        .surname1 = QStringLiteral("USUARIO%1").arg(f.usuario)});
            for (std::size_t i = 0; i < f.lineas.size(); ++i)
                db.addUserConcept({.contract = c.codigo,
                                   .user = f.usuario,
                                   .conceptCode = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')),
                                   .units = static_cast<double>(mm::scaled(f.lineas[i].second, 2)) / 100,
                                   .ownPrice = static_cast<double>(mm::scaled(f.lineas[i].first, 4)) / 10000});
        }
    }

    // January 2012's run of the contract, by the generation routine; the
    // base, VAT and total its summary shows.
    QStringList genera(const QString& contrato) { return testsupport::generaEneroConResumen(harness, contrato); }

    // Generates the contract's run, puts the amounts on account in, and
    // reads every output back against the model.
    void compruebaContrato(const Contrato& c)
    {
        SCOPED_TRACE(c.codigo.toStdString());
        // Data goes in first; the model sums below do not touch the database.
        anade(c);
        std::map<int, mm::Invoice> modelos;
        mm::Figures run;
        for (const Factura& f : c.facturas) {
            modelos[f.usuario] = modelo(c, f);
            // run accumulates the invoices' base, VAT, total, on account and to pay, the figures
            // every total in the outputs is checked against.
            run += modelos[f.usuario].figures();
        }
        // Generation has to come first: the UPDATE below changes the FACTURAS_PAGADORES rows that
        // generation creates.
        const QStringList summary = genera(c.codigo);
        EXPECT_TEXT(summary, (QStringList{mm::euros(run.base), mm::euros(run.vat), mm::euros(run.total)}))
            << "the generation summary";
        // Only invoices with a nonzero amount on account are touched; 50 (0,005 €) is written as
        // 0.005, keeping the third decimal the application must round.
        for (const auto& [usuario, m] : modelos)
            if (m.onAccount != 0)
                harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = ?1 WHERE "
                                                    "COD_CTO = ?2 AND COD_USU = ?3"),
                                     {Variant(static_cast<double>(m.onAccount) / 10000), Variant(c.codigo), Variant(usuario)});

        // The properties set in the lambda select company E01, this contract, year "12" and run
        // "0001", the January 2012 run just generated.
        auto* w = harness.open<runs::frmFACTURACION>("frmFACTURACION", [&](runs::frmFACTURACION& f) {
            f.setProperty("CodEmpresa", QStringLiteral("E01"));
            f.setProperty("CodContrato", c.codigo);
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", QStringLiteral("0001"));
        });
        ASSERT_NE(w, nullptr);
        // The rows come first because the invoice numbers read from them are needed by FAC_DET_
        // and by the printed invoices.
        const std::map<int, QString> numeros = filasDeLaVentana(*w, modelos, run);
        // The payer-invoice window is walked one invoice at a time, so it is checked only on the
        // small named contracts.
        if (modelos.size() <= 10)
            ventanaFacturas(*w, c.codigo, modelos);
        ficheroLista(*w, c.codigo, modelos, run);
        ficheroDetalles(*w, c, modelos, numeros);
        impresos(*w, c.codigo, modelos, numeros, run);
        resumenes(*w, run);
        // The run's own file comes before the grouped one; both must find the same invoices.
        remesa(false, c.codigo, modelos, run);
        remesa(true, c.codigo, modelos, run);
        platform::unloadForm(w);
    }

    // The run window's rows (as the grid shows them) and its totals; the
    // users' printed invoice numbers.
    std::map<int, QString> filasDeLaVentana(runs::frmFACTURACION& w, const std::map<int, mm::Invoice>& modelos,
                                           const mm::Figures& run)
    {
        // Columns are found by caption, not by position; columna.at throws for a missing caption,
        // which gtest reports as an exception in the test.
        platform::controls::DataGrid& grid = *w.grdDataGridFACTURAS();
        std::map<QString, int> columna;
        for (int i = 0; i < grid.Columns().Count(); ++i)
            columna[grid.Columns(i).Caption()] = i;
        const auto texto = [&](int row, const char* caption) {
            return grid.model()->data(grid.model()->index(row, columna.at(QString::fromUtf8(caption)))).toString();
        };
        std::map<int, QString> numeros;
        // Row count equals the model's invoice count, so no invoice can go missing unnoticed.
        EXPECT_EQ(grid.model()->rowCount(), static_cast<int>(modelos.size()));
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const int usuario = texto(row, "Cód.Usu.").toInt();
            SCOPED_TRACE("user " + std::to_string(usuario));
            const auto it = modelos.find(usuario);
            if (it == modelos.end()) {
                ADD_FAILURE() << "a row of no invoice of the model";
                continue;
            }
            // The invoice number is taken as the grid shows it and used later to match export and
            // print rows to users.
            numeros[usuario] = texto(row, "Nº Factura");
            const mm::Figures f = it->second.figures();
            EXPECT_TEXT((QStringList{texto(row, "Importe"), texto(row, "IVA"), texto(row, "Total"), texto(row, "A_Pagar")}),
                      (QStringList{euros(f.base), euros(f.vat), euros(f.total), euros(f.toPay)}))
                << "the run window's row";
            // A_Cuenta is compared only when something was paid on account; how the grid shows a
            // zero is not checked.
            if (f.onAccount != 0) {
                EXPECT_TEXT(texto(row, "A_Cuenta"), euros(f.onAccount));
            }
        }
        // Besides the figures, the window's own total boxes must equal the model's run sums,
        // amount to pay included.
        EXPECT_TEXT((QStringList{w.txtSUBTOTAL()->Text(), w.txtIVA()->Text(), w.txtIMPTOT()->Text(), w.txtACUENTA()->Text(),
                               w.txtAPAGAR()->Text()}),
                  (QStringList{euros(run.base), euros(run.vat), euros(run.total), euros(run.onAccount), euros(run.toPay)}))
            << "the run window's totals";
        return numeros;
    }

    // Picks the numbered entry of the action list and runs it; this file uses 1 and 2 for the
    // summaries, 8 and 9 for printing, and 11 and 12 for the exports.
    void accion(runs::frmFACTURACION& w, int numero)
    {
        w.CmAccion()->setListIndex(numero);
        w.CmdHacer()->click();
    }

    QString exporta(runs::frmFACTURACION& w, int numero, const QString& prefijo, const QString& contrato,
                    const QString& hecho)
    {
        // The name is the prefix, the contract and the fixed clock's month and moment, e.g.
        // FAC_LIS_C0021_ENE2012_20120205-103000.xlsx.
        const QString path = exports.path() + QLatin1Char('/') + prefijo + contrato + QStringLiteral("_ENE2012_20120205-103000.xlsx");
        // An earlier call's file is removed so that an export that writes nothing cannot be read
        // back as if it had.
        QFile::remove(path);
        // Answers No to renaming the file and No to opening it; the two boxes must come in this
        // order.
        harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") + path +
                           QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
        harness.expect(hecho + QStringLiteral("\r¿Desea abrir el fichero generado?"), mb::YesNo + mb::Question, kTitle,
                       mb::No);
        accion(w, numero);
        return path;
    }

    // FAC_LIS_: each invoice's row and its figures as exact cents.
    void ficheroLista(runs::frmFACTURACION& w, const QString& contrato, const std::map<int, mm::Invoice>& modelos,
                      const mm::Figures& run)
    {
        // Action 11 writes the invoice list, which is read back from the exports directory.
        const xlsxread::Sheet sheet = xlsxread::read(exporta(
            w, 11, QStringLiteral("FAC_LIS_"), contrato,
            QStringLiteral("La exportación del Listado de Facturas ha sido completada.")));
        ASSERT_TRUE(sheet.ok) << "FAC_LIS_";
        std::map<QString, QString> columna;
        // The header row is scanned from A1 to BH1 to map each caption to its column letters; if a
        // caption repeats, the rightmost wins.
        for (int c = 1; c <= 60; ++c) {
            const QString ref = columnLetters(c) + u'1';
            if (const xlsxread::Cell* cell = sheet.at(ref))
                columna[cell->value] = columnLetters(c);
        }
        // The map holds each key at most once, so the count only checks that the caption is
        // present.
        for (const char* caption : {"Cód.Usu.", "Importe", "IVA", "Total", "A_Pagar"})
            ASSERT_EQ(columna.count(QString::fromUtf8(caption)), 1u) << "FAC_LIS_ has no column " << caption;
        // The header row plus one row per invoice.
        EXPECT_EQ(sheet.maxRow(), static_cast<int>(modelos.size()) + 1);
        mm::Figures sums;
        for (int row = 2; row <= sheet.maxRow(); ++row) {
            const auto cell = [&](const char* caption) {
                return sheet.at(columna[QString::fromUtf8(caption)] + QString::number(row));
            };
            // A missing user cell gives 0, which no model has, since users start at 1.
            const int usuario = cell("Cód.Usu.") ? cell("Cód.Usu.")->value.toInt() : 0;
            SCOPED_TRACE("FAC_LIS_ row " + std::to_string(row) + ", user " + std::to_string(usuario));
            const auto it = modelos.find(usuario);
            if (it == modelos.end()) {
                ADD_FAILURE() << "a row of no invoice of the model";
                continue;
            }
            const mm::Figures f = it->second.figures();
            // cellCents accepts only values that are exact cents, so a binary double written to
            // the sheet fails here rather than rounding to the right figure.
            EXPECT_TEXT((QStringList{cellCents(cell("Importe")), cellCents(cell("IVA")), cellCents(cell("Total")),
                                   cellCents(cell("A_Pagar"))}),
                      (QStringList{mm::euros(f.base), mm::euros(f.vat), mm::euros(f.total), mm::euros(f.toPay)}));
            sums += f;
        }
        // The rows checked must add up to the whole run, so a duplicated row or a missing one also
        // shows.
        EXPECT_EQ(sums, run);
    }

    // FAC_DET_: each line's row as the model shares its invoice out, in
    // cents; across, IMPORTE + IVE = TOTAL as written; down, an invoice's
    // rows add up to its base, VAT and total.
    void ficheroDetalles(runs::frmFACTURACION& w, const Contrato& c, const std::map<int, mm::Invoice>& modelos,
                         const std::map<int, QString>& numeros)
    {
        // Action 12 writes one row per invoice line.
        const xlsxread::Sheet sheet = xlsxread::read(exporta(
            w, 12, QStringLiteral("FAC_DET_"), c.codigo,
            QStringLiteral("La exportación de Detalles de Facturas ha sido completada.")));
        ASSERT_TRUE(sheet.ok) << "FAC_DET_";
        // Lines in invoice-number order, then line order.
        std::map<QString, int> usuarioDe;
        for (const auto& [usuario, numero] : numeros)
            usuarioDe[numero] = usuario;
        // Counts the rows seen per invoice, so the n-th row of an invoice is compared with the
        // n-th of the model's detailRows.
        std::map<QString, int> siguiente;
        // The running sums of the cells as written, each an exact numerator over a power of ten; a
        // denominator of 0 means no row yet.
        std::map<QString, std::array<std::pair<mm::Int, mm::Int>, 3>> sumas; // exact fractions of euros
        int lineas = 0;
        // lineas counts every row, rejected ones too, so the final count also catches rows that
        // match no invoice.
        for (int row = 2; row <= sheet.maxRow(); ++row, ++lineas) {
            // Column B holds the invoice number.
            const QString numero = sheet.at(QStringLiteral("B%1").arg(row)) ? sheet.at(QStringLiteral("B%1").arg(row))->value : QString();
            SCOPED_TRACE("FAC_DET_ row " + std::to_string(row) + ", invoice " + numero.toStdString());
            if (!usuarioDe.count(numero)) {
                ADD_FAILURE() << "a line of no invoice of the run";
                continue;
            }
            const mm::Invoice& m = modelos.at(usuarioDe[numero]);
            const std::size_t i = static_cast<std::size_t>(siguiente[numero]++);
            const std::vector<mm::Figures> filas = m.detailRows();
            if (i >= filas.size()) {
                ADD_FAILURE() << "more lines than the invoice has";
                continue;
            }
            std::array<std::pair<mm::Int, mm::Int>, 3> leido{};
            bool legibles = true;
            for (std::size_t k = 0; k < 3; ++k) {
                // Columns E, F and H hold IMPORTE, IVE and TOTAL, in the order k takes them.
                const QString ref = QLatin1String(k == 0 ? "E" : k == 1 ? "F" : "H") + QString::number(row);
                const xlsxread::Cell* cell = sheet.at(ref);
                if (!cell || !mm::decimalOf(cell->value, leido[k])) {
                    ADD_FAILURE() << "no number in " << ref.toStdString();
                    legibles = false;
                }
            }
            // An unreadable row is left out of the sums, since adding it would give a second,
            // confusing failure.
            if (!legibles)
                continue;
            EXPECT_TEXT((QStringList{cellCents(sheet.at(QStringLiteral("E%1").arg(row))),
                                     cellCents(sheet.at(QStringLiteral("F%1").arg(row))),
                                     cellCents(sheet.at(QStringLiteral("H%1").arg(row)))}),
                        (QStringList{mm::euros(filas[i].base), mm::euros(filas[i].vat), mm::euros(filas[i].total)}))
                << "the model's row";
            // Cells are read over powers of ten: the larger is both's.
            const auto suma = [](std::pair<mm::Int, mm::Int> a, std::pair<mm::Int, mm::Int> b) {
                const mm::Int d = std::max(a.second, b.second);
                return std::pair<mm::Int, mm::Int>{a.first * (d / a.second) + b.first * (d / b.second), d};
            };
            // sameValue compares fractions over different denominators, so "11.5" equals "11.50"
            // but not "11.499999999999998".
            EXPECT_TRUE(mm::sameValue(suma(leido[0], leido[1]), leido[2]))
                << "IMPORTE + IVE = TOTAL as written: " << sheet.at(QStringLiteral("E%1").arg(row))->value.toStdString()
                << " + " << sheet.at(QStringLiteral("F%1").arg(row))->value.toStdString() << " against "
                << sheet.at(QStringLiteral("H%1").arg(row))->value.toStdString();
            auto& s = sumas[numero];
            for (std::size_t k = 0; k < 3; ++k)
                s[k] = s[k].second == 0 ? leido[k] : suma(s[k], leido[k]);
        }
        std::size_t expectedLines = 0;
        // Every invoice of the model is checked, so one with no rows in the sheet fails here too.
        for (const auto& [usuario, m] : modelos) {
            expectedLines += m.lines.size();
            const QString numero = numeros.count(usuario) ? numeros.at(usuario) : QString();
            const mm::Figures f = m.figures();
            SCOPED_TRACE("FAC_DET_ invoice " + numero.toStdString());
            const auto& s = sumas[numero];
            // The invoice's figures are given as cents over 100 so that they compare exactly with
            // the summed cells.
            EXPECT_TRUE(mm::sameValue(s[0], {f.base, 100}) && mm::sameValue(s[1], {f.vat, 100}) &&
                        mm::sameValue(s[2], {f.total, 100}))
                << "the rows add up to " << mm::euros(f.base).toStdString() << " | " << mm::euros(f.vat).toStdString()
                << " | " << mm::euros(f.total).toStdString() << ", the invoice's figures";
        }
        // One row per line of each invoice in the whole sheet.
        EXPECT_EQ(lineas, static_cast<int>(expectedLines));
    }

    // The payer-invoice window opened on the whole run: each invoice's
    // lines, its "TOTAL FACT." row and the amount to collect.
    void ventanaFacturas(runs::frmFACTURACION& w, const QString& contrato, const std::map<int, mm::Invoice>& modelos)
    {
        std::map<QString, int> usuarioDe;
        // Printed number to user, straight from the table, because this window shows its own
        // records and their order is not taken from the run window.
        auto rs = harness.db().connection().Execute(
            QStringLiteral("SELECT NUMFACT_FACTPAG, COD_USU FROM FACTURAS_PAGADORES WHERE COD_CTO = '%1'").arg(contrato));
        for (; !rs->isEOF(); rs->MoveNext())
            usuarioDe[platform::CStr(rs->value(0))] = platform::CLng(rs->value(1));
        // The second tab holds the button that opens the payer-invoice window on the run.
        w.SSTab1()->setTab(1);
        harness.click(QStringLiteral("CmdEditarFacturas"));
        auto* f = platform::findForm<invoices::frmFACTURASPAGADOR>();
        ASSERT_NE(f, nullptr);
        // From here on the harness's lookups by control name, and its clicks, reach this window.
        harness.adopt(f);
        // Returns "<no column>" for an unknown caption, so the failure names what is missing.
        const auto celda = [](platform::controls::DataGrid& grid, int row, const char* caption) {
            for (int i = 0; i < grid.Columns().Count(); ++i)
                if (grid.Columns(i).Caption() == QString::fromUtf8(caption))
                    return grid.model()->data(grid.model()->index(row, i)).toString();
            return QStringLiteral("<no column>");
        };
        // The first record is shown on opening; each later one is reached with the navigator's
        // Next button, once per invoice.
        for (std::size_t n = 0; n < modelos.size(); ++n) {
            if (n > 0)
                harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
            const QString numero = harness.control<platform::controls::BoundTextBox>("txtNUM_FACTPAG")->Text();
            SCOPED_TRACE("invoice window, " + numero.toStdString());
            // A number that is in no model's map is reported and skipped without stopping the
            // walk.
            if (!usuarioDe.count(numero) || !modelos.count(usuarioDe[numero])) {
                ADD_FAILURE() << "an invoice of no model";
                continue;
            }
            const mm::Invoice& m = modelos.at(usuarioDe[numero]);
            const mm::Figures x = m.figures();
            auto* totales = harness.control<platform::controls::DataGrid>("grdDataGridTOTALES");
            auto* lineas = harness.control<platform::controls::DataGrid>("grdDataGridDETALLES");
            ASSERT_TRUE(totales && lineas);
            // The totals grid has a single row: subtotal, VAT and invoice total.
            EXPECT_TEXT((QStringList{celda(*totales, 0, "Subtotal"), celda(*totales, 0, "IVA"),
                                   celda(*totales, 0, "TOTAL FACT.")}),
                      (QStringList{euros(x.base), euros(x.vat), euros(x.total)}));
            EXPECT_TEXT(harness.control<platform::controls::BoundTextBox>("txtImpACobrar")->Text(), euros(x.toPay))
                << "amount to collect";
            // One detail row per model line; the rows are then compared in line order with
            // lineFigures of each line on its own.
            ASSERT_EQ(lineas->model()->rowCount(), static_cast<int>(m.lines.size()));
            for (int row = 0; row < lineas->model()->rowCount(); ++row) {
                const mm::Figures l = m.lineFigures(m.lines[static_cast<std::size_t>(row)]);
                EXPECT_TEXT((QStringList{celda(*lineas, row, "Importe"), celda(*lineas, row, "IVA"),
                                       celda(*lineas, row, "TOTAL")}),
                          (QStringList{euros(l.base), euros(l.vat), euros(l.total)}))
                    << "line " << row + 1;
            }
        }
        platform::unloadForm(f);
    }

    // The payer invoices printed (action 8), on the stationery layout and as
    // pro-formas, and the run's list (action 9): each invoice's figures in
    // number order, and the list's totals.
    void impresos(runs::frmFACTURACION& w, const QString& contrato, const std::map<int, mm::Invoice>& modelos,
                  const std::map<int, QString>& numeros, const mm::Figures& run)
    {
        // Ordering by number text gives the printed order, since the numbers share one width.
        std::map<QString, int> porNumero;
        for (const auto& [usuario, numero] : numeros)
            porNumero[numero] = usuario;
        QStringList bases, ivas, totales, aCuenta, aPagar, subtotales;
        for (const auto& [numero, usuario] : porNumero) {
            const mm::Figures f = modelos.at(usuario).figures();
            // The printed subtotal shows three decimals, so it is checked at thousandths against
            // the model's unrounded base.
            subtotales << euros3(modelos.at(usuario).baseThousandths());
            bases << euros(f.base);
            ivas << euros(f.vat);
            totales << euros(f.total);
            aCuenta << euros(f.onAccount);
            aPagar << euros(f.toPay);
        }
        // Recording starts here, so mostrados holds only what this method prints.
        pruebas::InformesPrueba informes;
        // The first printing uses the contract's default layout.
        accion(w, 8);
        // The other two layouts print the same figures: on the named cases only.
        const bool todos = modelos.size() <= 10;
        // The pro-forma print goes through the printing routine directly, filtered to this
        // company, contract and run.
        QString tipo = QStringLiteral("factura_proforma");
        QString empresa = QStringLiteral("E01");
        QString cto = contrato;
        QString criterio = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='%1' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'")
                               .arg(contrato);
        QString orden;
        if (todos) {
            billing::ImprimirFacturas(tipo, empresa, cto, criterio, orden);
            // Switching the contract's detailed invoice layout makes the next action 8 print on
            // DRFacturasPagador2.
            harness.db().execute(
                QStringLiteral("UPDATE CONTRATOS SET INFDETFACT_CTO = 'DRFacturasPagador2' WHERE COD_CTO = ?1"),
                {Variant(contrato)});
            accion(w, 8);
        }
        // Three reports on the named cases (default, pro-forma, second layout), one otherwise;
        // every one must show the same figures.
        const std::size_t impresos = todos ? 3u : 1u;
        ASSERT_EQ(informes.mostrados().size(), impresos);
        for (const pruebas::Mostrado& facturas : informes.mostrados()) {
            SCOPED_TRACE(facturas.informe.toStdString() + " " + facturas.titulo.toStdString());
            EXPECT_TEXT(facturas.textos(QStringLiteral("txtST_IMPORTE")), subtotales) << "printed user's subtotal";
            EXPECT_TEXT(facturas.textos(QStringLiteral("Función1")), bases) << "printed base";
            EXPECT_TEXT(facturas.textos(QStringLiteral("Función2")), ivas) << "printed VAT";
            EXPECT_TEXT(facturas.textos(QStringLiteral("Función3")), totales) << "printed total";
            EXPECT_TEXT(facturas.textos(QStringLiteral("Texto3")), aCuenta) << "printed amount on account";
            EXPECT_TEXT(facturas.textos(QStringLiteral("Texto5")), aPagar) << "printed amount to pay";
        }
        EXPECT_TEXT(informes.mostrados().back().informe,
                    todos ? QStringLiteral("DRFacturasPagador2") : QStringLiteral("DRFacturasPagador"));

        // Action 9 prints the run's list; it must show the same per-invoice figures as the
        // invoices.
        accion(w, 9);
        ASSERT_EQ(informes.mostrados().size(), impresos + 1);
        const pruebas::Mostrado& lista = informes.mostrados().back();
        EXPECT_TEXT(lista.informe, QStringLiteral("DRFacturasPagadorLista"));
        EXPECT_TEXT(lista.textos(QStringLiteral("Función5")), bases) << "the list's bases";
        EXPECT_TEXT(lista.textos(QStringLiteral("Función6")), ivas) << "the list's VAT";
        EXPECT_TEXT(lista.textos(QStringLiteral("Función7")), totales) << "the list's totals";
        // Each run total is joined, so a total printed more than once fails against the single
        // expected value.
        EXPECT_TEXT((QStringList{lista.textos(QStringLiteral("Función1")).join(u'|'),
                               lista.textos(QStringLiteral("Función2")).join(u'|'),
                               lista.textos(QStringLiteral("Función3")).join(u'|')}),
                  (QStringList{euros(run.base), euros(run.vat), euros(run.total)}))
            << "the list's run totals";
    }

    // The yearly summaries opened from the run (actions 1 and 2): the run's
    // total in January and in the year, and in its row by states.
    void resumenes(runs::frmFACTURACION& w, const mm::Figures& run)
    {
        QStringList mensual, estados;
        // Reads the first row only, the one that holds this contract's figures.
        const auto texto = [](platform::controls::DataGrid& grid, const char* caption) {
            for (int i = 0; i < grid.Columns().Count(); ++i)
                if (grid.Columns(i).Caption() == QString::fromUtf8(caption))
                    return grid.model()->data(grid.model()->index(0, i)).toString();
            return QStringLiteral("<no column>");
        };
        // The handler is registered before the action that shows the window, and it closes the
        // window so accion can return.
        whenShown<runs::frmFACTURACION_RESUMEN>([&](runs::frmFACTURACION_RESUMEN& r) {
            mensual << texto(*r.grdDataGridRESUMEN(), "ENE") << texto(*r.grdDataGridRESUMEN(), "TOTAL");
            r.cmdClose()->click();
        });
        accion(w, 1);
        whenShown<runs::frmFACTURACION_RESUMEN_ESTADOS>([&](runs::frmFACTURACION_RESUMEN_ESTADOS& r) {
            estados << texto(*r.grdDataGridRESUMEN(), "TOTAL") << texto(*r.grdDataGridRESUMEN(), "Emitida");
            r.cmdClose()->click();
        });
        accion(w, 2);
        // Only this January run exists for the contract, so the January column and the year's
        // total both equal the run's total, and by states it is all still issued.
        EXPECT_TEXT(mensual, (QStringList{euros(run.total), euros(run.total)})) << "the monthly summary";
        EXPECT_TEXT(estados, (QStringList{euros(run.total), euros(run.total)})) << "the summary by states";
    }

    // The run's Norma 19 file, and the contract's grouped one (a receipt per
    // payer; each payer here has one invoice): one receipt per invoice owing
    // something, for what it owes, and the file's totals their sum.
    void remesa(bool agrupada, const QString& contrato, const std::map<int, mm::Invoice>& modelos, const mm::Figures& run)
    {
        SCOPED_TRACE(agrupada ? "grouped remittance" : "the run's remittance");
        // The grouped file is named by contract and date only; the run's file also carries
        // ENE2012.
        const QString path = receipts.path() + u'/' + contrato +
                             (agrupada ? QStringLiteral("_20120205.PR1") : QStringLiteral("_20120205_ENE2012.PR1"));
        invoices::Recibos::ServiciosRemesa s;
        // A Wednesday: the default, today, is a Sunday.
        s.pideFecha = [](const QString&, const QString&, platform::DateValue&) {
            return platform::DateValue(QDate(2012, 2, 8));
        };
        // -1 shows that the closing summary was never reported.
        std::int64_t summaryCents = -1;
        s.muestraResumen = [&](std::int32_t, std::int64_t cents) { summaryCents = cents; };
        // Three boxes in order: rename No, update receipt states No, then the success notice.
        // Answering No on the states leaves the invoices as they were, so the grouped call that
        // follows finds the same ones.
        harness.expect(QStringLiteral("La remesa de recibos será grabada en el siguiente fichero: \r\r") + path +
                           QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                       mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(QStringLiteral("¿Desea actualizar el \"Estado del Recibo\" y borrar la marca de \"Próx. Remesa\" de "
                                      "las facturas incluidas en la remesa?"),
                       mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(QStringLiteral("Ceado con éxito el fichero: \r\r") + path, mb::Information, kTitle, mb::OK);
        // The call is expected to return 1.
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(agrupada, {QStringLiteral("E01"), contrato, QStringLiteral("12"),
                                                                    QStringLiteral("0001")},
                                                            s),
                  1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Records are read by fixed offsets, so a '\r' left at the end of a line does not shift
        // the fields read.
        const QList<QByteArray> records = file.readAll().split('\n');
        std::map<int, std::int64_t> charged, gross, onAccount;
        const auto cents = [](const QByteArray& field) { return mm::scaled(QString::fromLatin1(field), 2); };
        std::int64_t fileTotal = -1, generalTotal = -1;
        for (const QByteArray& r : records) {
            // 5680 is a receipt: the user code is at characters 16 to 23 and the cents at 88 to
            // 97, summed per user in case a payer has several receipts.
            if (r.startsWith("5680"))
                charged[r.mid(16, 8).toInt()] += r.mid(88, 10).toLongLong();
            else if (r.startsWith("5681") && !agrupada)
                gross[r.mid(16, 8).toInt()] = cents(r.mid(108, 40));
            else if (r.startsWith("5682") && !agrupada)
                onAccount[r.mid(16, 8).toInt()] = cents(r.mid(68, 40));
            else if (r.startsWith("5880"))
                fileTotal = r.mid(88, 10).toLongLong();
            else if (r.startsWith("5980"))
                generalTotal = r.mid(88, 10).toLongLong();
        }
        // Only invoices owing something get a receipt, so credits and invoices paid off are left
        // out of both the map and the sum.
        std::map<int, std::int64_t> owed;
        std::int64_t sum = 0;
        for (const auto& [usuario, m] : modelos) {
            const std::int64_t toPay = m.figures().toPay;
            if (toPay > 0) {
                owed[usuario] = toPay;
                sum += toPay;
            }
        }
        // Maps compare whole, so an extra receipt, a missing one or a wrong amount all fail.
        EXPECT_EQ(charged, owed) << "the receipts: user -> cents";
        // Each receipt of the run's file: its invoice's total, less what was
        // paid on account (a record of its own when there is any), is what
        // it charges.
        for (const auto& [usuario, cargado] : agrupada ? std::map<int, std::int64_t>{} : charged) {
            SCOPED_TRACE("the receipt of user " + std::to_string(usuario));
            const mm::Figures f = modelos.at(usuario).figures();
            EXPECT_EQ(gross[usuario], f.total) << "the gross amount";
            // The on-account record holds the amount as a negative; an invoice with nothing on
            // account has no record and counts as 0.
            EXPECT_EQ(onAccount.count(usuario) ? onAccount[usuario] : 0, -f.onAccount) << "the amount on account";
            // operator[] inserts 0 for a user with no record, so the sum still works.
            EXPECT_EQ(gross[usuario] + onAccount[usuario], cargado) << "gross and on account add up to the charge";
        }
        EXPECT_EQ(fileTotal, sum) << "the ordering party's total";
        EXPECT_EQ(generalTotal, sum) << "the file's total";
        EXPECT_EQ(summaryCents, sum) << "the closing summary";
        // Without credits or invoices paid off, the run's amount to pay is the file's total.
        if (owed.size() == modelos.size()) {
            EXPECT_EQ(sum, run.toPay) << "the run's amount to pay is the file's total";
        }
    }

    testsupport::WindowHarness harness;
    // Fixes the platform clock at 5 February 2012 10:30 for the fixture's life; the expected file
    // names and the remittance date depend on it.
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 2, 5), QTime(10, 30))};
    QTemporaryDir home;
    QByteArray previousHome;
    QTemporaryDir exports;
    QTemporaryDir receipts;
    runs::AbreFichero previousOpener;
};

// Checks the model itself against worked numbers before it is used as the measure of the
// application.
TEST(MoneyModel, WorksInWholeNumbersAndRoundsHalfAwayFromZero)
{
    // Halves round away from zero on both signs: 5/10 gives 1, -5/10 gives -1, and -15/10 gives
    // -2.
    EXPECT_EQ(mm::roundedDiv(5, 10), 1);
    EXPECT_EQ(mm::roundedDiv(-5, 10), -1);
    EXPECT_EQ(mm::roundedDiv(4, 10), 0);
    EXPECT_EQ(mm::roundedDiv(-15, 10), -2);
    // Comma or dot are both accepted as the decimal mark; a text with more decimals than the scale
    // allows throws instead of rounding.
    EXPECT_EQ(mm::scaled(QStringLiteral("1,115"), 4), 11150);
    EXPECT_EQ(mm::scaled(QStringLiteral("-0.35"), 4), -3500);
    EXPECT_EQ(mm::scaled(QStringLiteral("38"), 2), 3800);
    EXPECT_THROW(mm::scaled(QStringLiteral("0,12345"), 4), std::invalid_argument);

    // Expected figures are in cents: base, VAT, total, on account, to pay.
    struct Case {
        const char* name;
        int rate;
        bool exempt, included;
        std::vector<std::pair<const char*, const char*>> lines;
        mm::Figures expected;
    };
    // For example 0,605 × 101 is 61,105, so the base is 61,11; 0,25 × 38 gives VAT of 1,995, which
    // rounds to 2,00; 13,13 at 4 % included gives a base of 12,625, which rounds to 12,63, and the
    // VAT is the total less the base, 0,50, not 0,505 rounded.
    const std::vector<Case> cases = {
        {"9,50 + 21 %", 21, false, false, {{"9,50", "1"}}, {950, 200, 1150, 0, 1150}},
        {"0,605 x 101 + 21 %", 21, false, false, {{"0,605", "101"}}, {6111, 1283, 7394, 0, 7394}},
        {"0,25 x 38 + 21 %: 1,995 of VAT", 21, false, false, {{"0,25", "38"}}, {950, 200, 1150, 0, 1150}},
        {"1,70 with 21 % in", 21, false, true, {{"1,70", "1"}}, {140, 30, 170, 0, 170}},
        {"a credit rounds away from zero", 21, false, false, {{"-0,605", "1"}}, {-61, -13, -74, 0, -74}},
        {"exempt: no VAT, whatever the rate", 21, true, true, {{"0,35", "1,5"}}, {53, 0, 53, 0, 53}},
        {"ten 0,17 with 21 % in, rounded once", 21, false, true,
         {{"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"},
          {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}},
         {140, 30, 170, 0, 170}},
        // With VAT included the total is the prices, rounded once.
        {"13,13 with 4 % in: 12,625 + 0,505", 4, false, true, {{"13,13", "1"}}, {1263, 50, 1313, 0, 1313}},
        {"0,13 with 4 % in", 4, false, true, {{"0,13", "1"}}, {13, 0, 13, 0, 13}},
        {"0,39 with 4 % in", 4, false, true, {{"0,39", "1"}}, {38, 1, 39, 0, 39}},
        {"1 x 1,005 with 21 % in", 21, false, true, {{"1,005", "1"}}, {83, 18, 101, 0, 101}},
        {"101 x 0,605 with 10 % in", 10, false, true, {{"0,605", "101"}}, {5555, 556, 6111, 0, 6111}},
        {"two 13,13 with 4 % in, rounded once", 4, false, true, {{"13,13", "1"}, {"13,13", "1"}},
         {2525, 101, 2626, 0, 2626}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mm::Invoice m{.rate = c.rate, .exempt = c.exempt, .vatIncluded = c.included, .lines = {}};
        for (const auto& [price, units] : c.lines)
            m.lines.push_back(mm::line(QString::fromUtf8(price), QString::fromUtf8(units)));
        EXPECT_EQ(m.figures(), c.expected);
    }
    // What is paid on account counts at its cents.
    for (const auto& [paid, toPay] : std::vector<std::pair<const char*, std::int64_t>>{
             {"11,49", 1}, {"0,005", 1149}, {"-0,005", 1151}, {"0,004", 1150}, {"0,015", 1148}}) {
        mm::Invoice owing{.rate = 21, .onAccount = mm::onAccount(QString::fromUtf8(paid)), .lines = {}};
        owing.lines.push_back(mm::line(QStringLiteral("9,50"), QStringLiteral("1")));
        // 0,005 counts as 0,01, so 11,49 is left; -0,005 counts as -0,01, adding one cent; 0,004
        // counts as nothing; 0,015 counts as 0,02.
        EXPECT_EQ(owing.figures().toPay, toPay) << paid;
        EXPECT_EQ(owing.figures().onAccount, 1150 - toPay) << paid;
    }
    mm::Invoice linea{.rate = 4, .vatIncluded = true, .lines = {}};
    // A line's figures on their own leave to pay at 0.
    EXPECT_EQ(linea.lineFigures(mm::line(QStringLiteral("13,13"), QStringLiteral("1"))),
              (mm::Figures{1263, 50, 1313, 0, 0}));

    // The lines export's rows: each invoice's figures shared out in line
    // order; a row's rounded figures (base and total with VAT included, base
    // and VAT added) within a cent of its line's exact ones.
    struct Filas {
        const char* name;
        int rate;
        bool included;
        std::vector<std::pair<const char*, const char*>> lines;
        std::vector<mm::Figures> rows;
    };
    // Three 1.000,005 with 4 % in total 3.000,015, which rounds to 3.000,02; the rows 1.000,01 +
    // 1.000,00 + 1.000,01 give exactly that, and their bases 961,54 + 961,55 + 961,54 give the
    // invoice's 2.884,63.
    const std::vector<Filas> filas = {
        {"13,13 with 4 % in", 4, true, {{"13,13", "1"}}, {{1263, 50, 1313, 0, 0}}},
        {"three 1.000,005 with 4 % in: totals of 3.000,02", 4, true,
         {{"1000,005", "1"}, {"1000,005", "1"}, {"1000,005", "1"}},
         {{96154, 3847, 100001, 0, 0}, {96155, 3845, 100000, 0, 0}, {96154, 3847, 100001, 0, 0}}},
        {"13,2675 + 21 %: 13,27 + 2,79, not 16,053675", 21, false, {{"6,6337", "1"}, {"6,6338", "1"}},
         {{663, 139, 802, 0, 0}, {664, 140, 804, 0, 0}}},
    };
    for (const Filas& c : filas) {
        SCOPED_TRACE(c.name);
        mm::Invoice m{.rate = c.rate, .vatIncluded = c.included, .lines = {}};
        for (const auto& [price, units] : c.lines)
            m.lines.push_back(mm::line(QString::fromUtf8(price), QString::fromUtf8(units)));
        EXPECT_EQ(m.detailRows(), c.rows);
    }
    // Twelve 1.000,005 with 4 % in: the rows' VAT is the invoice's 461,54.
    mm::Invoice doce{.rate = 4, .vatIncluded = true, .lines = {}};
    // Twelve equal lines with a total of 12.000,06.
    doce.lines.assign(12, mm::line(QStringLiteral("1000,005"), QStringLiteral("1")));
    mm::Figures sumaFilas;
    for (const mm::Figures& fila : doce.detailRows()) {
        // Every row keeps base + VAT = total and stays within a cent of the line's 1.000,01, while
        // all the rows add up to the invoice exactly.
        EXPECT_EQ(fila.base + fila.vat, fila.total);
        EXPECT_LE(std::abs(fila.total - 100001), 1);
        sumaFilas += fila;
    }
    EXPECT_EQ(sumaFilas, (mm::Figures{1153852, 46154, 1200006, 0, 0}));
    EXPECT_EQ(doce.figures(), (mm::Figures{1153852, 46154, 1200006, 0, 1200006}));

    // Dots group thousands and a comma marks the decimals.
    EXPECT_EQ(mm::euros(123456789), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(mm::euros(-1), QStringLiteral("-0,01"));
    std::pair<mm::Int, mm::Int> v;
    ASSERT_TRUE(mm::decimalOf(QStringLiteral("11.5"), v));
    EXPECT_TRUE(mm::sameValue(v, {115, 10}));
    ASSERT_TRUE(mm::decimalOf(QStringLiteral("-4.05E-1"), v));
    EXPECT_TRUE(mm::sameValue(v, {-405, 1000}));
    // The double's long expansion reads as a fraction that rounds to 1150 cents but is not 11,5,
    // which is what cellCents reports as not whole cents.
    ASSERT_TRUE(mm::decimalOf(QStringLiteral("11.499999999999998"), v));
    EXPECT_EQ(mm::cents(v), 1150);
    EXPECT_FALSE(mm::sameValue(v, {115, 10}));
    EXPECT_FALSE(mm::decimalOf(QStringLiteral("abc"), v));
    EXPECT_EQ(mm::exactText({70245, 100000}), QStringLiteral("0.70245"));
    EXPECT_EQ(mm::exactText({-115, 10}), QStringLiteral("-11.5"));
    EXPECT_EQ(mm::exactText({100, 121}), QString());
}

// The cases where a double's rounding gives a cent away, each an invoice of
// a contract billed like it.
TEST_F(ImportesModeloTest, NamedCasesReadBackFromEveryOutput)
{
    // C0021's users 4 to 6 are three identical invoices; 8 owes one cent, 9 paid 0,005 on account
    // and 10 paid -0,015.
    const std::vector<Contrato> contratos = {
        {QStringLiteral("C0021"), 21, false, false,
         {{1, {{"9,50", "1"}}},
          {2, {{"4,50", "7"}}},
          {3, {{"0,25", "38"}}},
          {4, {{"117,35", "1"}}},
          {5, {{"117,35", "1"}}},
          {6, {{"117,35", "1"}}},
          {7, {{"0,605", "101"}}},
          {8, {{"9,50", "1"}}, 0, true},
          {9, {{"9,50", "1"}}, 50},    // 0,005 on account counts 0,01
          {10, {{"9,50", "1"}}, -150}}}, // -0,015 counts -0,02
        {QStringLiteral("C0010"), 10, false, false, {{1, {{"0,35", "1"}}}, {2, {{"0,15", "31"}}}}},
        {QStringLiteral("C0000"), 21, true, false, {{1, {{"0,35", "1,5"}}}}},
        {QStringLiteral("C0121"), 21, false, true,
         {{1, {{"0,17", "10"}}},
          {2, {{"1,70", "1"}}},
          {3, {{"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"},
               {"0,17", "1"}, {"0,17", "1"}, {"0,17", "1"}}},
          {4, {{"1,005", "1"}}}}},
        {QStringLiteral("C0104"), 4, false, true, {{1, {{"13,13", "1"}}}, {2, {{"0,13", "1"}}}, {3, {{"0,39", "1"}}}}},
        {QStringLiteral("C0110"), 10, false, true, {{1, {{"0,605", "101"}}}}},
    };
    // Three invoices of 117,35 at 21 % add up to 425,97, not 425,98.
    mm::Figures three;
    // 117,35 × 1,21 = 141,9935, so each invoice totals 141,99 and three make 425,97, while the
    // exact sum of 425,9805 would round to 425,98.
    for (int i = 0; i < 3; ++i)
        three += modelo(contratos[0], contratos[0].facturas[3]).figures();
    ASSERT_EQ(three.total, 42597);
    for (const Contrato& c : contratos)
        compruebaContrato(c);

    // Client invoices of two of those runs: 3 × 1,115 at 21 % is 3,35, not
    // the 3,34 a double gives; 13,13 at 4 % included is 12,63 + 0,50.
    struct Cliente {
        const char* contrato;
        int tipo;
        bool incluido;
        double precio, unidades;
        const char* precioTexto;
        const char* unidadesTexto;
        const char* cifras; // base | VAT | total
    };
    // The price goes to the database as a double and to the model as text; 1,115 × 3 = 3,345
    // rounds to 3,35 with VAT of 0,70245, rounded to 0,70.
    for (const Cliente& c : {Cliente{"C0021", 21, false, 1.115, 3, "1,115", "3", "3,35|0,70|4,05"},
                             Cliente{"C0104", 4, true, 13.13, 1, "13,13", "1", "12,63|0,50|13,13"}}) {
        const QString contrato = QString::fromLatin1(c.contrato);
        SCOPED_TRACE("client invoice of " + contrato.toStdString());
        mm::Invoice cliente{.rate = c.tipo, .vatIncluded = c.incluido, .lines = {}};
        cliente.lines.push_back(mm::line(QString::fromUtf8(c.precioTexto), QString::fromUtf8(c.unidadesTexto)));
        const mm::Figures f = cliente.figures();
        ASSERT_EQ(legible(QStringList{mm::euros(f.base), mm::euros(f.vat), mm::euros(f.total)}.join(u'|')),
                  std::string(c.cifras));
        // The number 00001 is repeated, but each pass uses a different contract.
        harness.db().addClientInvoice({.contract = contrato, .number = QStringLiteral("00001")});
        harness.db().addClientInvoiceLine({.contract = contrato, .number = QStringLiteral("00001"),
                                           .unitPrice = c.precio, .units = c.unidades});
        // A fresh recorder for each pass, so exactly one report is expected.
        pruebas::InformesPrueba informes;
        QString tipo = billing::kTipoFacturaCliente;
        QString empresa = QStringLiteral("E01");
        QString cto = contrato;
        QString criterio = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='%1'").arg(contrato);
        QString orden;
        billing::ImprimirFacturas(tipo, empresa, cto, criterio, orden);
        ASSERT_EQ(informes.mostrados().size(), 1u);
        const pruebas::Mostrado& impresa = informes.mostrados().back();
        EXPECT_TEXT(impresa.informe, QStringLiteral("DRFacturasCliente"));
        EXPECT_TEXT((QStringList{impresa.textos(QStringLiteral("Función1")).join(u'|'),
                                 impresa.textos(QStringLiteral("Función2")).join(u'|'),
                                 impresa.textos(QStringLiteral("Función3")).join(u'|')}),
                    (QStringList{euros(f.base), euros(f.vat), euros(f.total)}))
            << "the printed client invoice";
    }
}

// 400 invoices over the four rates, VAT added and included, from a fixed
// seed: prices of two to four decimals from 0,01 to 999,99, the usual
// units, credit lines, amounts on account (some of three decimals) and
// invoices of 40 lines.
TEST_F(ImportesModeloTest, AGeneratedRunOf400InvoicesReadBackFromEveryOutput)
{
    // A fixed seed gives the same 400 invoices every time the test runs.
    std::mt19937 random(20120205);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QStringList units = {"1", "1,5", "0,25", "1,1", "1,3", "7", "38"};
    // Two to four decimals; the value is drawn between 1 and 999,99 in units of the chosen scale,
    // e.g. 1234 at three places gives "1,234".
    const auto price = [&] {
        const int places = 2 + pick(3);
        const int scale = places == 2 ? 100 : places == 3 ? 1000 : 10000;
        const std::int64_t value = 1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(99999 * scale / 100));
        QString text = QString::number(value / scale) + u',' + QString::number(value % scale).rightJustified(places, u'0');
        return text;
    };
    struct Kind {
        int rate;
        bool exempt, included;
    };
    // Eight contracts of 50 invoices, two of them exempt, one adding VAT and one with VAT
    // included.
    const std::vector<Kind> kinds = {{21, false, false}, {10, false, false}, {4, false, false}, {21, true, false},
                                     {21, false, true},  {10, false, true},  {4, false, true},  {10, true, true}};
    int user = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // Codes D0000 to D0007.
        Contrato c{QStringLiteral("D%1").arg(k, 4, 10, QLatin1Char('0')), kinds[k].rate, kinds[k].exempt,
                   kinds[k].included, {}};
        for (int i = 0; i < 50; ++i) {
            // user keeps counting across contracts, so codes 1 to 400 and their NIFs never repeat
            // in the shared database.
            Factura f{++user, {}, 0, false};
            // Every tenth invoice has 40 lines, the others 1 to 5.
            const int lines = i % 10 == 0 ? 40 : 1 + pick(5);
            for (int l = 0; l < lines; ++l) {
                QString p = price();
                // About one line in ten becomes a credit.
                if (pick(10) == 0)
                    p.prepend(u'-');
                f.lineas.emplace_back(p, units[pick(static_cast<int>(units.size()))]);
            }
            // The total is worked out before the amount on account, so the amount drawn never goes
            // over it.
            const std::int64_t total = modelo(c, f).figures().total;
            // Amounts on account in cents, and some of three decimals
            // (stored as typed before they were refused), 0,005 among them.
            if (i % 7 == 3 && total > 0)
                f.aCuenta = 100 * (1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(total)));
            // Thousandths from 0,001 up to the total, stored as thousandths × 10.
            if (i % 7 == 5 && total > 0)
                f.aCuenta = 10 * (1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(10 * total)));
            // 19 % 7 is 5, so this replaces that draw with exactly 0,005.
            if (i == 19)
                f.aCuenta = 50;
            // Invoice 11 draws nothing on account (11 % 7 is 4); modelo sets it to owe one cent,
            // even on a negative total.
            if (i == 11)
                f.debeUnCentimo = true;
            c.facturas.push_back(std::move(f));
        }
        // Each contract is checked as soon as it is built; earlier contracts' invoices stay in the
        // database.
        compruebaContrato(c);
    }
}

} // namespace
