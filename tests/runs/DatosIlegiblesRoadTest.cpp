// Stored values that an invoice's amounts are made of and that hold no
// number (a text, nothing, or an empty text), put by hand into a run the
// program generated: every output of that run (the remittance of the run
// and of the whole contract, the printing from each window, both exports,
// the run window's totals) refuses it naming the invoice and the field, and
// writes no file; another run and another contract remit as before.

#include "runs/ExportaFacturacion.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_LISTA.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"
#include "invoices/ImprimeFacturaPagador.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/StatementLog.h"
#include "tests/support/WindowHarness.h"

#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using runs::frmFACTURACION;
using runs::frmFACTURACION_LISTA;

// Every message box this test expects carries this title.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// A generated run as the tests refer to it: its contract, its ANYO_FACT and NUM_FACT, all read
// back as text.
struct Facturacion {
    QString contract, year, number;
};

// A stored value put by hand: its row (a WHERE clause) and the SQL literal.
struct Change {
    // The table name and column are spliced into SQL as they are. row starts with " WHERE" so it
    // can be appended directly, and stored is a raw SQL literal such as 'diez', NULL or 9e999.
    const char* table;
    QString row;
    const char* column;
    const char* stored;
};

// Each test gets an MDI area, a window harness over a demo database for company SAB, temporary
// folders for the home, exports and receipts, and three runs generated in SetUp. The tests then
// break a stored value of one October invoice, check the refusal of each output, and put the value
// back.
class DatosIlegiblesRoadTest : public ::testing::Test {
protected:
    // The changes made, in order; the values they replaced.
    std::vector<platform::Variant> apply(const std::vector<Change>& changes)
    {
        // Each value is read before it is overwritten, so kept[i] belongs to changes[i]; restore
        // relies on that pairing.
        std::vector<platform::Variant> kept;
        for (const Change& change : changes) {
            const QString table = QString::fromLatin1(change.table);
            const QString column = QString::fromLatin1(change.column);
            kept.push_back(harness.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                                               change.row));
            harness.db().execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                 QStringLiteral(" = ") + QString::fromLatin1(change.stored) + change.row);
        }
        return kept;
    }
    void restore(const std::vector<Change>& changes, const std::vector<platform::Variant>& kept)
    {
        // This counts down from size-1 to 0 without unsigned wrap-around. Going in reverse means
        // that if two changes hit the same cell, the value kept by the first is the one written
        // last.
        for (std::size_t i = changes.size(); i-- > 0;)
            harness.db().execute(QStringLiteral("UPDATE ") + QString::fromLatin1(changes[i].table) +
                                     QStringLiteral(" SET ") + QString::fromLatin1(changes[i].column) +
                                     QStringLiteral(" = ?1") + changes[i].row,
                                 {kept[i]});
    }

    void SetUp() override
    {
        // The MDI area must be set before any window is opened or looked up.
        platform::setMdiArea(&area);
        // Registering both windows lets harness.open create them by name.
        harness.registerWindow<frmFACTURACION_LISTA>();
        harness.registerWindow<frmFACTURACION>();
        ASSERT_TRUE(exports.isValid());
        ASSERT_TRUE(receipts.isValid());
        // The previous TARVO_HOME is kept for TearDown. The temporary home is set before the ini
        // path is computed on the next line.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        const QString ini = app::Globales::IniFilePath();
        // PATHEXPORT and PATHRECIBOS point into temporary folders, so a test can prove that no
        // file was written by finding its folder empty.
        ASSERT_TRUE(platform::writeIniValue(ini, QStringLiteral("General"), QStringLiteral("PATHEXPORT"), exports.path()));
        ASSERT_TRUE(platform::writeIniValue(ini, QStringLiteral("General"), QStringLiteral("PATHRECIBOS"), folder()));
        // Stands in for the numbering dialog. It accepts the proposed year and number as they
        // come, and stores "-1" as the user number when tipoNumFactUsuarios is 1.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado =
                request.tipoNumFactUsuarios == 1 ? QStringLiteral("-1") : request.numFacturaUsuario;
        });
        // A no-op opener keeps an export's "open the file?" path from launching anything; the
        // previous opener is put back in TearDown.
        previousOpener = runs::setAbreFichero([](const QString&) {});
        // The date prompt takes its default and the summary shows nothing, so remittances run
        // without interaction.
        services.pideFecha = [](const QString&, const QString&, platform::DateValue& defecto) { return defecto; };
        services.muestraResumen = [](std::int32_t, std::int64_t) {};
        // October is the run that gets broken. November of the same contract and November of C0201
        // must keep remitting as before.
        october = generate(QStringLiteral("C0101"), 10);
        november = generate(QStringLiteral("C0101"), 11);
        otherContract = generate(QStringLiteral("C0201"), 11);
    }
    void TearDown() override
    {
        // This undoes SetUp: the opener, the numbering dialog, any run window still loaded, the
        // MDI area and the environment variable.
        runs::setAbreFichero(previousOpener);
        billing::setDialogoNumeracion({});
        if (QWidget* w = platform::findForm(QStringLiteral("frmFACTURACION")))
            platform::unloadForm(w);
        platform::setMdiArea(nullptr);
        qputenv("TARVO_HOME", previousHome);
    }

    // Ends in a slash so that file names can be appended directly.
    QString folder() const { return receipts.path() + u'/'; }

    // Both prompts of GeneraFacturacion are answered No. The run is then found again by contract
    // and month, and exactly one row is expected, because SetUp generates each contract and month
    // once.
    Facturacion generate(const QString& contract, std::uint8_t month)
    {
        harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
        harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, kTitle,
                       mb::No);
        std::int16_t year = 2026;
        EXPECT_TRUE(billing::GeneraFacturacion(QStringLiteral("SAB"), contract, QStringLiteral("MENSUAL"), year, month));
        const platform::db::ResultTable run = harness.db().connection().database().query(
            QStringLiteral("SELECT ANYO_FACT, NUM_FACT FROM FACTURACION WHERE COD_CTO = ?1 AND MES_FACT = ?2"),
            {platform::Variant(contract), platform::Variant(static_cast<int>(month))});
        EXPECT_EQ(run.rowCount(), 1);
        return {contract, platform::CStr(run.value(0, 0)), platform::CStr(run.value(0, 1))};
    }
    // The October run's second invoice, its first line and how many invoices
    // the run holds.
    struct Factura {
        invoices::ClaveFacturaPagador clave;
        QString usuario;
        QString primeraLinea;
        int facturasDelRun = 0;
    };
    // ORDER BY NUMFACT_FACTPAG with LIMIT 1 OFFSET 1 picks the run's second invoice. The
    // subqueries add the lowest ORDEN_FACTPAGDET of its lines and the number of invoices in the
    // run. If the row is missing, an empty Factura is returned, and the callers' ASSERT on an
    // empty numero stops the test.
    Factura secondOfOctober()
    {
        const platform::db::ResultTable row = harness.db().connection().database().query(
            QStringLiteral("SELECT P.TFACT_FACTPAG, P.NUMFACT_FACTPAG, P.LETRA_FACTPAG, P.NUMFACTUSU_FACTPAG, "
                           "P.COD_USU, (SELECT MIN(ORDEN_FACTPAGDET) FROM FACTURAS_PAGADORES_DETALLES AS D "
                           "WHERE D.COD_CTO = P.COD_CTO AND D.ANYO_FACTPAG = P.ANYO_FACTPAG "
                           "AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG), "
                           "(SELECT COUNT(*) FROM FACTURAS_PAGADORES AS Q WHERE Q.COD_CTO = P.COD_CTO AND "
                           "Q.NUM_FACT = P.NUM_FACT AND Q.ANYO_FACTPAG = P.ANYO_FACTPAG) "
                           "FROM FACTURAS_PAGADORES AS P WHERE P.COD_CTO = 'C0101' AND P.NUM_FACT = ?1 "
                           "ORDER BY P.NUMFACT_FACTPAG LIMIT 1 OFFSET 1"),
            {platform::Variant(october.number)});
        EXPECT_EQ(row.rowCount(), 1);
        if (row.rowCount() != 1)
            return {};
        const auto text = [&](int column) { return platform::CStr(row.value(0, column)); };
        // The key is built from SAB and C0101, the invoice type, the run's year, then the number,
        // letter and user number, in the column order of the query.
        return {{QStringLiteral("SAB"), QStringLiteral("C0101"), text(0), october.year, text(1), text(2), text(3)},
                text(4),
                text(5),
                static_cast<int>(platform::CLng(row.value(0, 6)))};
    }

    static invoices::Recibos::ClaveFacturacion key(const Facturacion& run)
    {
        return {QStringLiteral("SAB"), run.contract, run.year, run.number};
    }

    // A remittance that goes through, its file taken away afterwards: its
    // receipts' references (the payers' NIF of its 56-80 records).
    QStringList remitsAsBefore(const Facturacion& run, bool wholeContract, const QString& fileName)
    {
        // The expected prompts are the name question (answered No), the update question (answered
        // No) and the "created" box (answered OK). The call must return 1.
        const QString path = folder() + fileName;
        harness.expect(generaremesa::nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(generaremesa::kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(generaremesa::createdBox(path), mb::Information, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(wholeContract, key(run), services), 1);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList references;
        // Only records starting "5680" are kept. From each, 12 characters at offset 16 are taken
        // and trimmed. The file is then removed so that the receipts folder is empty again for the
        // next "no file" check.
        for (const QByteArray& record : file.readAll().split('\n')) {
            if (record.startsWith("5680"))
                references << QString::fromLatin1(record.mid(16, 12)).trimmed();
        }
        file.close();
        EXPECT_FALSE(references.isEmpty());
        QFile::remove(path);
        return references;
    }

    // The run window's lines export (action 12) that goes through: its
    // file is written and taken away afterwards.
    void exportsTheLines(frmFACTURACION& w, const Facturacion& run)
    {
        // The name carries OCT2026 and the fixed clock's 20261105-103000, so this helper matches
        // only the October run.
        const QString name = QStringLiteral("FAC_DET_") + run.contract + QStringLiteral("_OCT2026_20261105-103000.xlsx");
        const QString path = exports.path() + u'/' + name;
        harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") +
                           path + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
        harness.expect(QStringLiteral("La exportación de Detalles de Facturas ha sido completada.\r¿Desea abrir el "
                                      "fichero generado?"),
                       mb::YesNo + mb::Question, kTitle, mb::No);
        // Action 12 is the lines export. The file must exist and is then removed, so the exports
        // folder stays empty for later checks.
        w.CmAccion()->setListIndex(12);
        w.CmdHacer()->click();
        EXPECT_TRUE(QFile::exists(path));
        QFile::remove(path);
    }

    // The run window, opened as the list of runs opens it.
    frmFACTURACION* openRunWindow(const Facturacion& run)
    {
        // The four properties are set in the init callback, before the window loads, just as the
        // run list sets them.
        return harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", QStringLiteral("SAB"));
            f.setProperty("CodContrato", run.contract);
            f.setProperty("AnyoFacturacion", run.year);
            f.setProperty("NumFacturacion", run.number);
        });
    }

    QMdiArea area;
    // The clock is fixed at 5 November 2026, 10:30. Every expected file name depends on it,
    // through 20261105 and 103000.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(10, 30))};
    // Demo data, company SAB and contract C0101 give GeneraFacturacion something to bill in SetUp.
    testsupport::WindowHarness harness{{.database = {.demoData = true},
                                        .company = QStringLiteral("SAB"),
                                        .client = QString(),
                                        .contract = QStringLiteral("C0101")}};
    QTemporaryDir home;
    QByteArray previousHome;
    QTemporaryDir exports;
    QTemporaryDir receipts;
    // Holds the opener replaced in SetUp, so that TearDown can restore it.
    runs::AbreFichero previousOpener;
    invoices::Recibos::ServiciosRemesa services;
    Facturacion october, november, otherContract;
};

// For each kind of unreadable value, in turn: store it, check every output of the October run,
// check that the other runs still remit, then put the value back.
TEST_F(DatosIlegiblesRoadTest, EveryOutputOfTheRunRefusesEachKindOfBadValueByNameAndOtherRunsRemitAsBefore)
{
    struct Case {
        const char* what;
        bool line;          // a line's field, else the invoice's
        const char* column;
        const char* name;   // the field's name for the user
        const char* stored; // SQL literal
        QString shown;      // empty: the field is named as empty
        // false only for the amount on account: the lines export then writes its file instead of
        // refusing.
        bool inTheLines = true; // a figure of the lines export depends on it
    } cases[] = {
        {"a text VAT rate", false, "TIPOIVA_FACTPAG", "Tipo IVA", "'diez'", QStringLiteral("diez")},
        {"no VAT rate", false, "TIPOIVA_FACTPAG", "Tipo IVA", "NULL", {}},
        {"an empty VAT rate", false, "TIPOIVA_FACTPAG", "Tipo IVA", "''", {}},
        {"a text price", true, "PRECUNID_FACTPAGDET", "Precio unidad", "'cinco'", QStringLiteral("cinco")},
        {"no price", true, "PRECUNID_FACTPAGDET", "Precio unidad", "NULL", {}},
        {"units with a decimal comma", true, "NUNID_FACTPAGDET", "Unidades", "'1,5'", QStringLiteral("1,5")},
        {"no units", true, "NUNID_FACTPAGDET", "Unidades", "NULL", {}},
        {"empty units", true, "NUNID_FACTPAGDET", "Unidades", "''", {}},
        // Not a figure of the lines export, which writes its file.
        {"a text amount on account", false, "ACUENTAIMP_FACTPAG", "Importe a cuenta", "'cinco'", QStringLiteral("cinco"),
         false},
    };
    const Factura broken = secondOfOctober();
    ASSERT_FALSE(broken.clave.numero.isEmpty());
    const QString number = broken.clave.numero;
    const QString userNumber = broken.clave.numeroUsuario;
    const QString user = broken.usuario;
    const QString line = broken.primeraLinea;
    const invoices::ClaveFacturaPagador invoiceKey = broken.clave;
    // The WHERE clause narrows to the broken invoice. Line cases also narrow further to its first
    // line.
    const QString where = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUMFACT_FACTPAG = '%1'").arg(number);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = c.line ? QStringLiteral("FACTURAS_PAGADORES_DETALLES") : QStringLiteral("FACTURAS_PAGADORES");
        const QString row = where + (c.line ? QStringLiteral(" AND ORDEN_FACTPAGDET = ") + line : QString());
        const QString column = QString::fromLatin1(c.column);
        // The previous value is kept before the literal overwrites it, and it is written back at
        // the end of the iteration.
        const platform::Variant kept = harness.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") +
                                                           table + row);
        harness.db().execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                             QStringLiteral(" = ") + QString::fromLatin1(c.stored) + row);

        const QString field = QStringLiteral("el campo \"") + QString::fromUtf8(c.name) + QStringLiteral("\" (") +
                              column + u')' + (c.line ? QStringLiteral(" de su línea ") + line : QString());
        // For 'diez' the message reads "... tiene en el campo "Tipo IVA" (TIPOIVA_FACTPAG) un
        // valor que no es un número: "diez"". For NULL or '' it reads "... tiene vacío el campo
        // ..., sin un número".
        const QString named =
            QStringLiteral("la factura Nº ") + number + QStringLiteral(" (Nº usuario ") + userNumber +
            QStringLiteral(", usuario ") + user + QStringLiteral(") tiene") +
            (c.shown.isEmpty() ? QStringLiteral(" vacío ") + field + QStringLiteral(", sin un número")
                               : QStringLiteral(" en ") + field + QStringLiteral(" un valor que no es un número: \"") +
                                     c.shown + u'"') +
            QStringLiteral(".\r\rCorrija ese dato");
        // Every output shares this refusal. Each adds its own closing sentence about what was not
        // done.
        const QString refused = QStringLiteral("La operación no se puede realizar: ") + named +
                                QStringLiteral(" y repita la operación. ");
        const QString noRemittance = refused + QStringLiteral("No se ha generado ningún fichero de remesa.");
        const QString noPrinting = refused + QStringLiteral("No se ha impreso ninguna factura.");
        const QString noExport = refused + QStringLiteral("No se ha generado ningún fichero de exportación.");
        const QString noSummary = refused + QStringLiteral("No se ha mostrado ningún resumen.");

        // The remittance of the run and of the whole contract.
        for (bool wholeContract : {false, true}) {
            harness.expect(noRemittance, mb::Critical, kTitle, mb::OK);
            EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(wholeContract, key(october), services), 0);
        }
        EXPECT_TRUE(QDir(receipts.path()).isEmpty());

        // Another run of the contract, another contract, and that contract
        // as a whole remit as before.
        remitsAsBefore(november, false, QStringLiteral("C0101_20261105_NOV2026.PR1"));
        remitsAsBefore(otherContract, false, QStringLiteral("C0201_20261105_NOV2026.PR1"));
        remitsAsBefore(otherContract, true, QStringLiteral("C0201_20261105.PR1"));

        // The run window: opened, it names the invoice once in place of the
        // totals; its summaries, its printing and its two exports are refused.
        pruebas::InformesPrueba informes;
        // Opening the window shows this warning once, in place of the totals, which stay empty.
        harness.expect(QStringLiteral("No se pueden calcular los totales de la facturación: ") + named +
                           QStringLiteral(". Hasta entonces no se muestran los totales de la facturación."),
                       mb::Exclamation, kTitle, mb::OK);
        auto* w = harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", QStringLiteral("SAB"));
            f.setProperty("CodContrato", QStringLiteral("C0101"));
            f.setProperty("AnyoFacturacion", october.year);
            f.setProperty("NumFacturacion", october.number);
        });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtIMPTOT()->Text(), QString());
        for (int action : {1, 2, 8, 9, 11, 12}) {
            SCOPED_TRACE(action);
            if (action == 12 && !c.inTheLines) {
                exportsTheLines(*w, october);
                continue;
            }
            // Actions 1 and 2 are summaries, 8 and 9 printing, and 11 and 12 exports. Each must
            // show the matching Critical box.
            harness.expect(action < 3 ? noSummary : action < 10 ? noPrinting : noExport, mb::Critical, kTitle, mb::OK);
            w->CmAccion()->setListIndex(action);
            w->CmdHacer()->click();
        }
        platform::unloadForm(w);
        // No export left a file.
        EXPECT_TRUE(QDir(exports.path()).isEmpty());

        // The invoice's own window and the run list's report.
        harness.expect(noPrinting, mb::Critical, kTitle, mb::OK);
        // Printing the invoice directly from its own key is refused the same way.
        invoices::imprimeFacturaPagador(invoiceKey, 0);
        frmFACTURACION_LISTA* report = harness.open<frmFACTURACION_LISTA>("frmFACTURACION_LISTA", [&](frmFACTURACION_LISTA& f) {
            f.CodEmpresa = QStringLiteral("SAB");
            f.CodContrato = QStringLiteral("C0101");
            f.GrupoInforme = QStringLiteral("Facturación");
            f.Informe = QStringLiteral("DRFacturasPagador");
            f.TituloInforme = QStringLiteral("Facturas");
        });
        ASSERT_NE(report, nullptr);
        // The list window's print button is refused too. The check on informes.mostrados() then
        // confirms that no report was shown by any path.
        harness.expect(noPrinting, mb::Critical, kTitle, mb::OK);
        ASSERT_TRUE(harness.click("cmdImprimir"));
        platform::unloadForm(report);
        EXPECT_TRUE(informes.mostrados().empty());
        // Every queued answer was consumed, so each expected box appeared.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);

        // The kept value goes back through a bound parameter, so NULL, text and numbers are
        // restored with their type.
        harness.db().execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                 QStringLiteral(" = ?1") + row,
                             {kept});
    }
}

// Values that are readable but cannot be turned into an amount are refused with the reason, yet
// the run window still counts every invoice.
TEST_F(DatosIlegiblesRoadTest, MoneyThatCannotBeComputedIsRefusedByNameAndTheRunWindowStillListsTheRun)
{
    // The October run's second invoice and its first line (VAT included
    // at 10 %).
    const Factura broken = secondOfOctober();
    ASSERT_FALSE(broken.clave.numero.isEmpty());
    const QString number = broken.clave.numero;
    const QString first = broken.primeraLinea;
    const int invoices = broken.facturasDelRun;
    // invoice selects the broken invoice, firstLine its first line, and run the October run's row
    // in FACTURACION.
    const QString invoice = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUMFACT_FACTPAG = '%1'").arg(number);
    const QString firstLine = invoice + QStringLiteral(" AND ORDEN_FACTPAGDET = ") + first;
    const QString run = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUM_FACT = '%1'").arg(october.number);

    // Builds a change to a line's column, for the row given.
    const auto line = [&](const char* column, const char* stored, const QString& row) {
        return Change{"FACTURAS_PAGADORES_DETALLES", row, column, stored};
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        QString named; // the field, the reason and the value
        bool inTheLines = true; // a figure of the lines export depends on it
    } cases[] = {
        {"-100 % with VAT included",
         {{"FACTURAS_PAGADORES", invoice, "TIPOIVA_FACTPAG", "-100"}, {"FACTURACION", run, "PRECIOIVAINC_FACT", "-1"}},
         QStringLiteral("en el campo \"Tipo IVA\" (TIPOIVA_FACTPAG) un valor con el que, con el IVA incluido en los "
                        "precios, su base se divide por cero: \"-100\"")},
        {"an infinite price", {line("PRECUNID_FACTPAGDET", "9e999", firstLine)},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor que no es un número: \"Inf\"")},
        {"a 20-digit price", {line("PRECUNID_FACTPAGDET", "1e20", firstLine)},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el importe de la línea pasa de 999.999.999,99 €: \"1E+20\"")},
        {"units past the limit", {line("NUNID_FACTPAGDET", "2000000000", firstLine)},
         QStringLiteral("en el campo \"Unidades\" (NUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el importe de la línea pasa de 999.999.999,99 €: \"2000000000\"")},
        {"a line within the limit whose VAT, added, takes the total past it",
         {{"FACTURACION", run, "PRECIOIVAINC_FACT", "0"}, line("PRECUNID_FACTPAGDET", "999999999", firstLine),
          line("NUNID_FACTPAGDET", "1", firstLine)},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el total de la factura pasa de 999.999.999,99 €: \"999999999\"")},
        {"an amount on account past the limit", {{"FACTURAS_PAGADORES", invoice, "ACUENTAIMP_FACTPAG", "1e20"}},
         QStringLiteral("en el campo \"Importe a cuenta\" (ACUENTAIMP_FACTPAG) un valor que pasa de "
                        "999.999.999,99 €: \"1E+20\""),
         false},
        {"an infinite amount on account", {{"FACTURAS_PAGADORES", invoice, "ACUENTAIMP_FACTPAG", "-9e999"}},
         QStringLiteral("en el campo \"Importe a cuenta\" (ACUENTAIMP_FACTPAG) un valor que no es un número: "
                        "\"-Inf\""),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All changes of the case are applied in order. restore undoes them in reverse at the end
        // of the iteration.
        const std::vector<platform::Variant> kept = apply(c.changes);
        const QString named = QStringLiteral("la factura Nº ") + number + QStringLiteral(" (Nº usuario ") +
                              broken.clave.numeroUsuario + QStringLiteral(", usuario ") + broken.usuario +
                              QStringLiteral(") tiene ") + c.named +
                              QStringLiteral(".\r\rCorrija ese dato");
        const QString refused = QStringLiteral("La operación no se puede realizar: ") + named +
                                QStringLiteral(" y repita la operación. ");

        harness.expect(refused + QStringLiteral("No se ha generado ningún fichero de remesa."), mb::Critical, kTitle,
                       mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(false, key(october), services), 0);
        EXPECT_TRUE(QDir(receipts.path()).isEmpty());
        // The November run of the same contract remits as before.
        remitsAsBefore(november, false, QStringLiteral("C0101_20261105_NOV2026.PR1"));

        // The run window lists every invoice of the run, names the invoice
        // once in place of the totals, and refuses the summary and the export.
        harness.expect(QStringLiteral("No se pueden calcular los totales de la facturación: ") + named +
                           QStringLiteral(". Hasta entonces no se muestran los totales de la facturación."),
                       mb::Exclamation, kTitle, mb::OK);
        auto* w = openRunWindow(october);
        ASSERT_NE(w, nullptr);
        // The invoice count is still shown although the totals are not.
        EXPECT_EQ(w->txtNumFacts()->Text(), QString::number(invoices));
        EXPECT_EQ(w->txtIMPTOT()->Text(), QString());
        // Only the summary (1) and the lines export (12) are tried here. For amount-on-account
        // cases the export goes through.
        for (int action : {1, 12}) {
            SCOPED_TRACE(action);
            if (action == 12 && !c.inTheLines) {
                exportsTheLines(*w, october);
                continue;
            }
            harness.expect(refused + (action == 1 ? QStringLiteral("No se ha mostrado ningún resumen.")
                                                  : QStringLiteral("No se ha generado ningún fichero de exportación.")),
                           mb::Critical, kTitle, mb::OK);
            w->CmAccion()->setListIndex(action);
            w->CmdHacer()->click();
        }
        platform::unloadForm(w);
        EXPECT_TRUE(QDir(exports.path()).isEmpty());
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);

        restore(c.changes, kept);
    }
}

// With every value readable, the run window shows its totals, and neither
// its opening nor a bulk change looks at the stored values one by one.
TEST_F(DatosIlegiblesRoadTest, OnReadableDataTheRunWindowLooksForNoBadValue)
{
    // Every statement run from here on is logged: opening the window, then the bulk change.
    testsupport::StatementLog log(app::DataEnv::TARVO().handle());
    auto* w = openRunWindow(october);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->txtIMPTOT()->Text(), QString());
    // Action 16: the "Próx. Rem." mark taken off every invoice.
    harness.prompts().answer(mb::No);
    harness.prompts().answer(mb::Yes);
    harness.prompts().answer(mb::OK);
    w->CmAccion()->setListIndex(16);
    w->CmdHacer()->click();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_NE(w->txtIMPTOT()->Text(), QString());
    // No logged statement may contain " AS TEXT) FROM ". On failure the whole log is printed.
    EXPECT_EQ(log.naming(QStringLiteral(" AS TEXT) FROM ")), 0) << log.statements().join(u'\n').toStdString();
    platform::unloadForm(w);
}

TEST_F(DatosIlegiblesRoadTest, TheDetailExportWhoseQueryCannotOpenEndsWithTheBoxAndNoFile)
{
    // The lines' query cannot be opened: its saved query is missing.
    harness.db().execute(QStringLiteral("DROP VIEW CONS_FACTURAS_PAGADORES_DETALLES_EXPORT"));
    const std::size_t before = harness.prompts().messageBoxes().size();
    // One OK is queued for the error box. The count of boxes before the call shows that exactly
    // one box was added.
    harness.prompts().answer(mb::OK);
    // An empty returned name means that no file was produced.
    EXPECT_EQ(runs::ExportaDetallesAExcel({QStringLiteral("SAB"), QStringLiteral("C0101"), october.year, october.number}, 1),
              QString());
    const auto boxes = harness.prompts().messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("Error "))) << boxes.back().text.toStdString();
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("CreaRecordsetADO"))) << boxes.back().text.toStdString();
    EXPECT_TRUE(QDir(exports.path()).isEmpty());
}

// A value that cannot be computed in an invoice the remittance would not
// carry (its "Próx. Remesa" mark off) stops neither the run's remittance
// nor the contract's: they charge the others. Marked again, it is refused
// by name as before.
TEST_F(DatosIlegiblesRoadTest, AnInvoiceTheRemittanceDoesNotCarryBlocksNoOther)
{
    // This is the same invoice as in the other tests, but here its WHERE clause also matches the
    // run's NUM_FACT, and firstLine also matches ANYO_FACTPAG.
    const Factura broken = secondOfOctober();
    ASSERT_FALSE(broken.clave.numero.isEmpty());
    const QString number = broken.clave.numero;
    const QString first = broken.primeraLinea;
    const QString invoice = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUMFACT_FACTPAG = '%1' AND NUM_FACT = '%2'")
                                .arg(number, october.number);
    const QString firstLine = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUMFACT_FACTPAG = '%1' AND ANYO_FACTPAG = '%2' "
                                             "AND ORDEN_FACTPAGDET = %3")
                                  .arg(number, october.year, first);
    const QString run = QStringLiteral(" WHERE COD_CTO = 'C0101' AND NUM_FACT = '%1'").arg(october.number);
    // The payer's NIF is what the remittance writes as each receipt's reference, so the lists can
    // be compared by it.
    const QString payer = platform::CStr(harness.db().scalar(QStringLiteral("SELECT NIF_PAG FROM FACTURAS_PAGADORES") + invoice));

    struct Case {
        const char* what;
        std::vector<Change> changes;
        QString named;
    } cases[] = {
        {"an infinite price", {{"FACTURAS_PAGADORES_DETALLES", firstLine, "PRECUNID_FACTPAGDET", "9e999"}},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor que no es un número: \"Inf\"")},
        {"a price of 1e308", {{"FACTURAS_PAGADORES_DETALLES", firstLine, "PRECUNID_FACTPAGDET", "1e308"}},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el importe de la línea pasa de 999.999.999,99 €: \"1E+308\"")},
        {"a 20-digit price", {{"FACTURAS_PAGADORES_DETALLES", firstLine, "PRECUNID_FACTPAGDET", "12345678901234567890"}},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el importe de la línea pasa de 999.999.999,99 €: "
                            "\"1,23456789012346E+19\"")},
        {"-100 % with VAT included",
         {{"FACTURAS_PAGADORES", invoice, "TIPOIVA_FACTPAG", "-100"}, {"FACTURACION", run, "PRECIOIVAINC_FACT", "-1"}},
         QStringLiteral("en el campo \"Tipo IVA\" (TIPOIVA_FACTPAG) un valor con el que, con el IVA incluido en los "
                        "precios, su base se divide por cero: \"-100\"")},
        {"an invoice past 999.999.999,99 €",
         {{"FACTURACION", run, "PRECIOIVAINC_FACT", "0"},
          {"FACTURAS_PAGADORES_DETALLES", firstLine, "PRECUNID_FACTPAGDET", "999999999"},
          {"FACTURAS_PAGADORES_DETALLES", firstLine, "NUNID_FACTPAGDET", "1"}},
         QStringLiteral("en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea ") + first +
             QStringLiteral(" un valor con el que el total de la factura pasa de 999.999.999,99 €: \"999999999\"")},
    };
    // These are the references taken before anything is broken, and they serve as the baseline.
    // The payer must be among October's.
    const QStringList allOfOctober = remitsAsBefore(october, false, QStringLiteral("C0101_20261105_OCT2026.PR1"));
    ASSERT_TRUE(allOfOctober.contains(payer));
    const QStringList allOfContract = remitsAsBefore(october, true, QStringLiteral("C0101_20261105.PR1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<platform::Variant> kept = apply(c.changes);
        const QString refused = QStringLiteral("La operación no se puede realizar: la factura Nº ") + number +
                                QStringLiteral(" (Nº usuario ") + broken.clave.numeroUsuario +
                                QStringLiteral(", usuario ") + broken.usuario + QStringLiteral(") tiene ") + c.named +
                                QStringLiteral(".\r\rCorrija ese dato y repita la operación. No se ha generado ningún "
                                               "fichero de remesa.");
        // While the invoice is still marked for the next remittance, both remittances refuse it by
        // name.
        for (bool wholeContract : {false, true}) {
            harness.expect(refused, mb::Critical, kTitle, mb::OK);
            EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(wholeContract, key(october), services), 0);
        }
        EXPECT_TRUE(QDir(receipts.path()).isEmpty());

        // Its mark taken off: every other receipt is charged, the payer's
        // other invoices included in the contract's file.
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0") + invoice);
        QStringList others = allOfOctober;
        // removeOne drops only one occurrence of the payer, since its other receipts in the run
        // stay.
        others.removeOne(payer);
        EXPECT_EQ(remitsAsBefore(october, false, QStringLiteral("C0101_20261105_OCT2026.PR1")), others);
        // The payer keeps its receipt when it has another invoice pending.
        QStringList withoutPayer = allOfContract;
        withoutPayer.removeAll(payer);
        const QStringList contract = remitsAsBefore(october, true, QStringLiteral("C0101_20261105.PR1"));
        // The contract's file may either keep the payer's receipt or drop it, depending on whether
        // the payer still has another pending invoice.
        EXPECT_TRUE(contract == allOfContract || contract == withoutPayer) << contract.join(u' ').toStdString();
        // The mark is set back to -1 before restore, so that the next case starts from a marked
        // invoice.
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1") + invoice);

        restore(c.changes, kept);
    }
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
}

// On readable data the remittances and the run window's exports make no
// pass of their own over the stored values: each notices an unreadable
// figure in the rows it reads anyway.
TEST_F(DatosIlegiblesRoadTest, OnReadableDataTheRemittanceAndTheExportsLookForNoBadValue)
{
    // The window is opened before the log starts, so only the two remittances and the two exports
    // are logged.
    auto* w = openRunWindow(october);
    ASSERT_NE(w, nullptr);
    testsupport::StatementLog log(app::DataEnv::TARVO().handle());
    remitsAsBefore(october, false, QStringLiteral("C0101_20261105_OCT2026.PR1"));
    remitsAsBefore(october, true, QStringLiteral("C0101_20261105.PR1"));
    const QString list = exports.path() + QStringLiteral("/FAC_LIS_C0101_OCT2026_20261105-103000.xlsx");
    harness.expect(QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") + list +
                       QStringLiteral("\r\r¿Desea modificar el nombre del fichero?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    harness.expect(QStringLiteral("La exportación del Listado de Facturas ha sido completada.\r¿Desea abrir el fichero "
                                  "generado?"),
                   mb::YesNo + mb::Question, kTitle, mb::No);
    w->CmAccion()->setListIndex(11);
    w->CmdHacer()->click();
    EXPECT_TRUE(QFile::exists(list));
    exportsTheLines(*w, october);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // None of those statements may call typeof(.
    EXPECT_EQ(log.naming(QStringLiteral("typeof(")), 0) << log.statements().join(u'\n').toStdString();
    platform::unloadForm(w);
}

} // namespace
