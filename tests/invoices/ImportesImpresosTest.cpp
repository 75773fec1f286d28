// Every layout that prints amounts, over amounts as wide as a bank file can
// charge and below zero: each amount prints whole, sign included, in the
// page's text as drawn and in the PDF, inside the page and over nothing
// else. Pictures of the pages are left in the temporary folder's
// "tarvo-importes" for a person to look at.

#include "tests/invoices/ImpresionPrueba.h"

#include "app/DataEnv.h"
#include "platform/db/Connection.h"
#include "platform/report/Render.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintedTexts.h"
#include "tests/support/VistasAnteriores.h"

#include <QDir>

namespace {

using platform::Variant;
using platform::report::Document;
using platform::report::PageItem;

const QString kRunList = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'");
const QString kClientes = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTCLI='12' AND NUM_FACT='0001'");

class ImportesImpresosTest : public pruebas::ImpresionPrueba {
protected:
    void SetUp() override
    {
        ImpresionPrueba::SetUp();
        db.addRun({.vatRate = 21});
        db.addUser({.code = 10001});
        // One line an invoice: the largest amount, the same below zero, a
        // base and VAT that add up to it, a credit's VAT, a round figure.
        struct Linea {
            const char* number;
            double price;
            double units;
            double vatRate;
            double onAccount;
        };
        const Linea lineas[] = {
            {"00001", 99999999.99, 1, 0, 99999999.99},
            {"00002", -99999999.99, 1, 0, 0},
            {"00003", 82644628.09, 1, 21, 0},
            {"00004", -543.19, 1, 21, 0},
            {"00005", 10000, 10, 0, 0},
        };
        for (const Linea& l : lineas) {
            const QString number = QString::fromLatin1(l.number);
            db.addInvoice({.number = number, .vatRate = l.vatRate});
            db.addInvoiceLine({.number = number, .unitPrice = l.price, .units = l.units, .vatRate = l.vatRate});
            db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = ?1, ACUENTADESC_FACTPAG = 'ENTREGA' "
                       "WHERE NUMFACT_FACTPAG = ?2",
                       {Variant(l.onAccount), Variant(number)});
        }
        db.addClientInvoice({});
        db.addClientInvoiceLine({.unitPrice = 82644628.09, .units = 1});
        db.addClientInvoice({.number = QStringLiteral("00002")});
        db.addClientInvoiceLine({.number = QStringLiteral("00002"), .unitPrice = -543.19, .units = 1});
    }

    // Invoice 00005 without an amount on account printed on the invoice, its
    // twin and its pro-forma (PDF files named from prefix), each read back.
    void expectANullAmountOnAccountPrintedAsZero(const QString& prefix)
    {
        db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = NULL WHERE NUMFACT_FACTPAG = '00005'");
        const QString criterio = pruebas::kRemesa1 + QStringLiteral(" AND NUMFACT_FACTPAG='00005'");
        const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-importes"));
        QDir().mkpath(folder);
        struct Case {
            const char* tipo;
            const char* layout; // INFDETFACT_CTO
        };
        for (const Case& c : {Case{"factura", "DRFacturasPagador"}, Case{"factura", "DRFacturasPagador2"},
                              Case{"factura_proforma", "DRFacturasPagador2"}}) {
            SCOPED_TRACE(std::string(c.tipo) + " " + c.layout);
            db.execute("UPDATE CONTRATOS SET INFDETFACT_CTO = ?1", {Variant(c.layout)});
            ScriptedPrompts prompts;
            const pruebas::Mostrado* shown = print(QString::fromLatin1(c.tipo), criterio);
            ASSERT_NE(shown, nullptr);
            const QString pdf = QDir(folder).filePath(
                QStringLiteral("%1-%2-%3.pdf").arg(prefix, QString::fromLatin1(c.tipo), QString::fromLatin1(c.layout)));
            platform::report::writePdf(shown->documento, pdf);
            const QStringList lines = testsupport::pdfLines(pdf);
            const qsizetype label = lines.indexOf(QStringLiteral("Imp. a Cuenta:"));
            ASSERT_GE(label, 0) << lines.join(" | ").toStdString();
            ASSERT_LT(label + 1, lines.size());
            EXPECT_EQ(lines[label + 1].toStdString(), "0,00 €");
            const qsizetype toPay = lines.indexOf(QStringLiteral("IMP. A PAGAR:"));
            ASSERT_GE(toPay, 0);
            ASSERT_LT(toPay + 1, lines.size());
            EXPECT_EQ(lines[toPay + 1].toStdString(), "100.000,00 €");
        }
    }
};

TEST_F(ImportesImpresosTest, EveryAmountPrintsWholeOnEveryLayout)
{
    const QStringList invoiceFigures = {"99.999.999,99 €", "-99.999.999,99 €", "82.644.628,09 €", "17.355.371,90 €",
                                        "-114,07 €",      "-657,26 €",        "100.000,00 €"};
    struct Case {
        const char* name;
        const char* tipo;
        const char* layout; // INFDETFACT_CTO
        QString criterio;
        QStringList figures; // printed somewhere, each whole
        QString margenIzq{}; // the layout's left margin option, twips
    };
    const Case cases[] = {
        {"payer invoice", "factura", "DRFacturasPagador", pruebas::kRemesa1,
         invoiceFigures + QStringList{"99.999.999,990 €", "-99.999.999,990 €"}},
        {"stationery", "factura", "DRFacturasPagador2", pruebas::kRemesa1, invoiceFigures},
        {"pro-forma", "factura_proforma", "DRFacturasPagador", pruebas::kRemesa1, invoiceFigures},
        {"client invoice", "FacturaCliente", "DRFacturasPagador", kClientes,
         {"82.644.628,09 €", "17.355.371,90 €", "99.999.999,99 €", "-114,07 €", "-657,26 €"}},
        {"run list", "relacion", "DRFacturasPagador", kRunList,
         invoiceFigures + QStringList{"99.999.999,990 €", "-99.999.999,990 €", "17.355.257,83 €", "82.744.084,90 €",
                       "100.099.342,73 €"}},
        {"collection list", "recibos-relacion", "DRFacturasPagador", kRunList,
         invoiceFigures + QStringList{"99.999.999,990 €", "-99.999.999,990 €"}},
        // Moved right to the paper's edge by the contract's margins.
        {"stationery at the edge", "factura", "DRFacturasPagador2", pruebas::kRemesa1, invoiceFigures, "1800"},
    };
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-importes"));
    QDir().mkpath(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE CONTRATOS SET INFDETFACT_CTO = ?1", {Variant(c.layout)});
        if (!c.margenIzq.isEmpty())
            db.addOption({.code = QStringLiteral("DRFacturasPagador2_MARGENIZQ"), .value = c.margenIzq});
        ScriptedPrompts prompts;
        const pruebas::Mostrado* shown = print(QString::fromLatin1(c.tipo), c.criterio);
        ASSERT_NE(shown, nullptr);
        const Document& doc = shown->documento;
        const QString pdf = QDir(folder).filePath(QString::fromLatin1(c.name).replace(u' ', u'-') + ".pdf");
        platform::report::writePdf(doc, pdf);
        const std::vector<QStringList> pdfPages = testsupport::pdfPages(pdf);
        ASSERT_EQ(pdfPages.size(), size_t(doc.pageCount()));

        QStringList drawn;
        for (int p = 0; p < doc.pageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            platform::report::pageImage(doc, p, 144.0).save(QString(pdf).replace(".pdf", QStringLiteral("-%1.png").arg(p + 1)));
            const QStringList faults = testsupport::printedTextFaults(doc, p);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            for (const auto& t : platform::report::drawnTexts(doc, p)) {
                drawn << t.lines.join(QString());
                // Every amount of the page is in the PDF's text of that page.
                if (t.item->text().endsWith(QStringLiteral("€"))) {
                    EXPECT_TRUE(pdfPages[size_t(p)].contains(t.item->text())) << t.item->text().toStdString();
                }
            }
        }
        for (const QString& figure : c.figures) {
            EXPECT_TRUE(drawn.contains(figure)) << figure.toStdString();
            bool inPdf = false;
            for (const QStringList& page : pdfPages)
                inPdf = inPdf || page.contains(figure);
            EXPECT_TRUE(inPdf) << figure.toStdString();
        }
    }
}

// An invoice of an older or imported database may hold no amount on
// account: the invoice, its twin for stationery and its pro-forma print
// "Imp. a Cuenta:" 0,00 €, as the windows count it, and what is left to pay
// is the whole total.
TEST_F(ImportesImpresosTest, ANullAmountOnAccountPrintsZero)
{
    expectANullAmountOnAccountPrintedAsZero(QStringLiteral("a-cuenta-nulo"));
}

// The same in a file whose views an earlier build made (the amount on
// account as stored), opened read-only, so that they cannot be made again:
// the printing reads this build's all the same.
TEST_F(ImportesImpresosTest, OnAReadOnlyFileWithAnEarlierBuildsViewsANullAmountOnAccountStillPrintsZero)
{
    testsupport::putEarlierViews(db);
    const QString readOnly = testsupport::readOnlyConnectionString(db);
    app::Globales::CadenaConexion = readOnly;
    app::DataEnv::TARVO().setConnectionString(readOnly);
    expectANullAmountOnAccountPrintedAsZero(QStringLiteral("a-cuenta-nulo-solo-lectura"));
    EXPECT_TRUE(app::DataEnv::TARVO().database().isReadOnly());
    EXPECT_EQ(db.scalar("SELECT sql LIKE '%ACUENTAIMP_FACTPAG IS NULL%' FROM sqlite_schema "
                        "WHERE name = 'CONS_INF_FACTURASPAGADOR'"),
              Variant(0))
        << "the file keeps its views";
}

} // namespace
