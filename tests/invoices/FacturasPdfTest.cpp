// The four invoice documents and the four lists as PDF files made from the
// demo data, kept in
// the temporary folder's "tarvo-informes" for a person to look at (with a
// picture of each first page); their text is read back and checked.

#include "tests/invoices/ImpresionPrueba.h"

#include "invoices/DRPagadoresConUsuarios.h"
#include "invoices/DRPagadoresListaGeneral.h"
#include "invoices/DRUsuariosListaGeneral.h"

#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"

#include "app/DataEnv.h"

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/report/Render.h"
#include "tests/support/PdfText.h"

#include <QDir>

#include <iostream>

namespace {

using platform::Variant;
using pruebas::Mostrado;

// This is the format used to turn query totals into the same text the PDFs contain, for example
// "1.234,50 €" style amounts.
const QString kEuros = QStringLiteral("#,##0.00 \"€\"");
const QString kSab = QStringLiteral("SAB");
// These are the company and contract keys set as globals in SetUp. The SQL strings below repeat
// them as 'SAB' and 'C0101' literals.
const QString kComedores = QStringLiteral("C0101");

// Members are built in declaration order, so the clock is pinned before the demo-data database
// exists. It is also pinned before any run is generated.
class FacturasPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program is connected before the globals and the numbering hook are set. TearDown
        // clears the hook and then disconnects.
        testsupport::connectProgram(db);
        app::Globales::EMPRESA = kSab;
        app::Globales::CONTRATO = kComedores;
        // Accepts the proposed numbering. The user number is "-1" when tipoNumFactUsuarios is 1,
        // and the proposed user number otherwise.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado =
                request.tipoNumFactUsuarios == 1 ? QStringLiteral("-1") : request.numFacturaUsuario;
        });
    }
    void TearDown() override
    {
        billing::setDialogoNumeracion({});
        testsupport::disconnectProgram();
    }

    // October 2026 of the school dining rooms' contract: its key as a
    // criterion over the payer invoices.
    QString generateRun()
    {
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::No); // no summary
        prompts->answer(platform::mb::No); // nor the new run's window
        std::int16_t year = 2026;
        std::uint8_t month = 10;
        // EXPECT rather than ASSERT, because the helper returns a value. If generation fails, the
        // queries below still run.
        EXPECT_TRUE(billing::GeneraFacturacion(kSab, kComedores, QStringLiteral("MENSUAL"), year, month));
        // The year and run number are read back for C0101, and the returned criterion selects that
        // run's payer invoices.
        anyo = platform::CStr(db.scalar("SELECT ANYO_FACT FROM FACTURACION WHERE COD_CTO = 'C0101'"));
        run = platform::CStr(db.scalar("SELECT NUM_FACT FROM FACTURACION WHERE COD_CTO = 'C0101'"));
        return QStringLiteral("COD_EMPRESA='SAB' AND COD_CTO='C0101' AND ANYO_FACTPAG='%1' AND NUM_FACT='%2'")
            .arg(anyo, run);
    }
    // Each invoice's total as the invoice prints it.
    QStringList invoiceTotals()
    {
        QStringList totals;
        // Grouping by the full invoice key gives one total per invoice, in invoice order. The
        // count of totals is also the expected number of invoice documents in a PDF.
        const auto result = db.connection().query(QStringLiteral(
            "SELECT SUM(TOTAL) FROM CONS_INF_FACTURASPAGADOR_DETALLES WHERE COD_CTO = 'C0101' "
            "GROUP BY ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG "
            "ORDER BY ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG"));
        for (int r = 0; r < result.rowCount(); ++r)
            totals << platform::Format(result.value(r, 0), kEuros);
        return totals;
    }
    // Prints, writes the PDF and answers its text.
    QStringList printToPdf(const QString& tipo, const QString& criterio, const QString& file)
    {
        QString t = tipo;
        QString empresa = kSab;
        QString contrato = kComedores;
        QString c = criterio;
        QString orden;
        ScriptedPrompts prompts;
        // The helper counts the shown reports before and after. If ImprimirFacturas shows nothing,
        // it fails the expectation and returns an empty list instead of reading a missing
        // document.
        const size_t before = informes.mostrados().size();
        billing::ImprimirFacturas(t, empresa, contrato, c, orden);
        EXPECT_EQ(informes.mostrados().size(), before + 1);
        if (informes.mostrados().size() == before)
            return {};
        return toPdf(informes.mostrados().back().documento, file);
    }
    // Writes the PDF (and a picture of its first page) and answers its text.
    QStringList toPdf(const platform::report::Document& doc, const QString& file)
    {
        const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-informes"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(file);
        platform::report::writePdf(doc, path);
        // The picture shares the PDF's name with ".pdf" replaced by "-1.png". For example,
        // DRFacturasPagador.pdf gets DRFacturasPagador-1.png.
        platform::report::pageImage(doc, 0, 96.0).save(QString(path).replace(QStringLiteral(".pdf"), QStringLiteral("-1.png")));
        std::cout << "PDF: " << path.toStdString() << std::endl;
        // The written file must have as many pages as the rendered Document.
        EXPECT_EQ(testsupport::pdfPages(path).size(), size_t(doc.pageCount()));
        return testsupport::pdfLines(path);
    }

    // The date is fixed in November 2026, after the October run that generateRun bills.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(10, 30))};
    testsupport::DatabaseFixture db{{.demoData = true}};
    pruebas::InformesPrueba informes;
    QString anyo;
    QString run;
};

TEST_F(FacturasPdfTest, PayerInvoicesStationeryAndProForma)
{
    const QString criterio = generateRun();
    const QStringList totals = invoiceTotals();
    ASSERT_FALSE(totals.isEmpty());
    const QString company = platform::CStr(db.scalar("SELECT NOMBRE_EMPRESA FROM EMPRESAS WHERE COD_EMPRESA = 'SAB'"));
    struct Case {
        const char* name;
        const char* tipo;
        const char* layout; // INFDETFACT_CTO
        const char* file;
        const char* document;
        const char* total;
        bool letterhead;
    };
    const Case cases[] = {
        {"payer invoice", "factura", "DRFacturasPagador", "DRFacturasPagador.pdf", "FACTURA", "Total Factura:", true},
        {"stationery", "factura", "DRFacturasPagador2", "DRFacturasPagador2.pdf", "FACTURA", "Total Factura:", false},
        {"pro-forma", "factura_proforma", "DRFacturasPagador2", "DRFacturasPagador-proforma.pdf", "FACTURA PROFORMA",
         "Total ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE CONTRATOS SET INFDETFACT_CTO = ?1 WHERE COD_CTO = 'C0101'", {Variant(c.layout)});
        const QStringList text = printToPdf(QString::fromLatin1(c.tipo), criterio, QString::fromLatin1(c.file));
        // Each invoice prints its document title and total caption once, so both counts equal the
        // number of invoices.
        EXPECT_EQ(text.count(QString::fromUtf8(c.document)), totals.size());
        EXPECT_EQ(text.count(QString::fromUtf8(c.total)), totals.size());
        for (const QString& total : totals)
            EXPECT_TRUE(text.contains(total)) << total.toStdString();
        // The company name must appear only when the case expects a letterhead.
        EXPECT_EQ(text.contains(company), c.letterhead);
        // The labels sized to their captions print whole.
        for (const char* label : {"NIF del Pagador:", "USUARIO/A:", "Período Facturado:"})
            EXPECT_EQ(text.count(QString::fromUtf8(label)), text.count(QString::fromUtf8(c.document))) << label;
        // The demo company has no second address: its footer is its name.
        for (const QString& line : text)
            EXPECT_FALSE(line.contains(QStringLiteral(": –")) || line.endsWith(QStringLiteral(" - ")))
                << line.toStdString();
    }
}

// A client invoice with two dining-room lines of 4,95 × 212 and 4,95 × 37 must print one title,
// one total caption and two "Subtotal:" rows. It must also show the total that the client detail
// view gives.
TEST_F(FacturasPdfTest, ClientInvoice)
{
    generateRun();
    db.addClientInvoice({.company = kSab, .contract = kComedores, .year = anyo, .run = run,
                         .client = QStringLiteral("P5029700A")});
    db.addClientInvoiceLine({.company = kSab, .contract = kComedores, .year = anyo, .order = 1,
                             .diningRoom = QStringLiteral("COMEDOR C.P. SAN BRAULIO"), .unitPrice = 4.95, .units = 212});
    db.addClientInvoiceLine({.company = kSab, .contract = kComedores, .year = anyo, .order = 2,
                             .diningRoom = QStringLiteral("COMEDOR ANEXO"), .unitPrice = 4.95, .units = 37});
    const QString total = platform::Format(
        db.scalar("SELECT SUM(TOTAL) FROM CONS_INF_FACTURASCLIENTE_DETALLES WHERE COD_CTO = 'C0101'"), kEuros);

    const QStringList text = printToPdf(
        QStringLiteral("FacturaCliente"),
        QStringLiteral("COD_EMPRESA='SAB' AND COD_CTO='C0101' AND ANYO_FACTCLI='%1' AND NUM_FACT='%2'").arg(anyo, run),
        QStringLiteral("DRFacturasCliente.pdf"));
    EXPECT_EQ(text.count(QStringLiteral("FACTURA")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Total Factura:")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Subtotal:")), 2);
    EXPECT_TRUE(text.contains(total)) << total.toStdString();
}

TEST_F(FacturasPdfTest, TheRunListAndThePayerAndUserLists)
{
    // A payer's name longer than its column: only what the column shows is
    // in the file, so it does not run into the NIF beside it.
    db.execute("UPDATE PAGADORES SET APELLIDO1_PAG = 'FERNÁNDEZ DE LA VEGA SANTISTEBAN', "
               "APELLIDO2_PAG = 'MONTENEGRO DE LOS CABALLEROS', NOMBRE_PAG = 'MARÍA DE LOS ÁNGELES' "
               "WHERE COD_CTO = 'C0101' AND NIF_PAG = (SELECT MIN(NIF_PAG) FROM PAGADORES WHERE COD_CTO = 'C0101')");
    const QString longName = QStringLiteral("FERNÁNDEZ DE LA VEGA SANTISTEBAN MONTENEGRO DE LOS CABALLEROS, "
                                            "MARÍA DE LOS ÁNGELES");
    generateRun();
    const QString total = platform::Format(
        db.scalar("SELECT SUM(TOTAL) FROM CONS_INF_FACTURASPAGADOR_DETALLES WHERE COD_CTO = 'C0101'"), kEuros);
    const QStringList relacion = printToPdf(
        QStringLiteral("relacion"),
        QStringLiteral("COD_EMPRESA='SAB' AND COD_CTO='C0101' AND ANYO_FACT='%1' AND NUM_FACT='%2'").arg(anyo, run),
        QStringLiteral("DRFacturasPagadorLista.pdf"));
    EXPECT_TRUE(relacion.contains(QStringLiteral("RELACIÓN DE FACTURAS")));
    EXPECT_TRUE(relacion.contains(QStringLiteral("RESUMEN FACTURACIÓN")));
    EXPECT_TRUE(relacion.contains(total)) << total.toStdString();
    EXPECT_TRUE(relacion.contains(QStringLiteral("Período Facturado:")));
    // These are the lines where the long payer name starts.
    QStringList cut;
    for (const QString& line : relacion)
        if (line.startsWith(QStringLiteral("FERNÁNDEZ DE LA VEGA")))
            cut << line;
    ASSERT_FALSE(cut.isEmpty());
    for (const QString& line : cut) {
        // Each such line is a prefix of the full name and shorter than it, which shows the name
        // was clipped to its column.
        EXPECT_TRUE(longName.startsWith(line)) << line.toStdString();
        EXPECT_LT(line.size(), longName.size()) << line.toStdString();
    }

    // The three lists over the dining rooms' contract, as their report
    // windows feed them.
    app::DataEnv::openTARVO();
    const QString contrato = QStringLiteral(" WHERE COD_EMPRESA='SAB' AND COD_CTO='C0101'");
    app::DataEnv::setHierarchySource(QStringLiteral("CONS_INF_PAGADORES_GENERAL_Grouping"),
                                     QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE") + contrato +
                                         QStringLiteral(" ORDER BY PAGADOR"));
    // The payers-with-users list takes two sources: payers of the contract and users ordered by
    // USUARIO.
    app::DataEnv::setHierarchySources(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping"),
                                      QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE") + contrato +
                                          QStringLiteral(" ORDER BY PAGADOR"),
                                      QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES ORDER BY USUARIO"));
    app::DataEnv::setHierarchySource(QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping"),
                                     QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_BASE") + contrato +
                                         QStringLiteral(" ORDER BY USUARIO"));
    // The counts are read from the tables so the lists' record totals can be checked in their
    // text.
    const int pagadores = platform::CLng(db.scalar("SELECT COUNT(*) FROM PAGADORES WHERE COD_CTO = 'C0101'"));
    const int usuarios = platform::CLng(db.scalar("SELECT COUNT(*) FROM USUARIOS WHERE COD_CTO = 'C0101'"));
    struct Case {
        QString comando;
        platform::report::Report* informe;
        const char* titulo;
        const char* cuenta;
        int registros;
    };
    const Case cases[] = {
        {QStringLiteral("CONS_INF_PAGADORES_GENERAL_Grouping"), &platform::form<invoices::DRPagadoresListaGeneral>(),
         "LISTADO GENERAL DE PAGADORES", "Nº de Pagadores:", pagadores},
        {QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping"), &platform::form<invoices::DRPagadoresConUsuarios>(),
         "LISTADO GENERAL DE PAGADORES", "Nº de Usuarios:", usuarios},
        {QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping"), &platform::form<invoices::DRUsuariosListaGeneral>(),
         "LISTADO GENERAL DE USUARIOS", "Nº de Usuarios:", usuarios},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.informe->name().toStdString());
        // For each list, the command is opened, the form refreshed and exported, and then the form
        // is unloaded so the next case starts from a fresh form.
        app::DataEnv::Open(c.comando);
        c.informe->refresh();
        const QStringList text = toPdf(c.informe->document(), c.informe->name() + QStringLiteral(".pdf"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.titulo)));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cuenta)));
        // The record count must appear as its own line of text.
        EXPECT_TRUE(text.contains(QString::number(c.registros))) << c.registros;
        platform::unloadForm(c.informe);
    }
}

} // namespace
