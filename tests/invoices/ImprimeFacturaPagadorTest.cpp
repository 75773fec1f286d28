// Printing one payer invoice from its window: the kind by the run's document
// type, the criterion, the layouts and the status bar.

#include "invoices/ImprimeFacturaPagador.h"

#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "shell/frmMain.h"
#include "tests/invoices/ImpresionPrueba.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

using invoices::ClaveFacturaPagador;

namespace {

// The key of invoice 00001 of year 12, document FAC, letter U and user number 0000 under the
// fixture's company and contract; the expected criterion and the printing calls below are both
// built from it.
ClaveFacturaPagador clave()
{
    return {testsupport::kCompany, testsupport::kContract, QStringLiteral("FAC"), QStringLiteral("12"),
            QStringLiteral("00001"),  QStringLiteral("U"),            QStringLiteral("0000")};
}

class PrintFromInvoiceTest : public pruebas::ImpresionPrueba {
protected:
    // The base SetUp runs first so the database is connected. TARVO_HOME then points at a
    // temporary folder, the main window's copiaSeguridad becomes a no-op, and the window is loaded
    // and shown so that its General label exists for statusBar().
    void SetUp() override
    {
        ImpresionPrueba::SetUp();
        qputenv("TARVO_HOME", home.path().toUtf8());
        principal = &platform::form<shell::frmMain>();
        principal->copiaSeguridad = [](std::int16_t, bool) {};
        ASSERT_TRUE(platform::loadForm(*principal));
        principal->show();
    }
    void TearDown() override
    {
        // principal is a QPointer, so data() is null if the window is already gone; errors while
        // deleting it are ignored. The variable is cleared before the base TearDown disconnects.
        platform::ignoringErrors(platform::anyError, [this] { delete principal.data(); });
        qunsetenv("TARVO_HOME");
        ImpresionPrueba::TearDown();
    }

    // The label is not checked for null, so this may only be called after SetUp has loaded the
    // main window.
    QString statusBar() const { return principal->findChild<QLabel*>(QStringLiteral("General"))->text(); }

    QTemporaryDir home;
    QPointer<shell::frmMain> principal;
};

} // namespace

TEST(ImprimeFacturaPagador, DocumentTypesTwoAndThreePrintAsProForma)
{
    // Document types 2 and 3 map to the pro-forma kind; 0, 1 and 4 map to the ordinary invoice.
    const std::pair<int, const char*> cases[] = {
        {0, "factura"}, {1, "factura"}, {2, "factura_proforma"}, {3, "factura_proforma"}, {4, "factura"}};
    for (const auto& [tipo, kind] : cases)
        EXPECT_EQ(invoices::tipoImpresionFactura(tipo), kind) << tipo;
    ClaveFacturaPagador k = clave();
    // A letter that is itself a quote must come out doubled inside the quoted literal, so ' is
    // written as '''' in the criterion.
    k.letra = QStringLiteral("'");
    EXPECT_EQ(invoices::criterioImpresionFactura(k),
              "COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUMFACT_FACTPAG='00001' AND "
              "LETRA_FACTPAG='''' AND NUMFACTUSU_FACTPAG='0000'");
}

TEST_F(PrintFromInvoiceTest, ThePrintingShowsTheInvoiceAndBothDocumentTextsOfItsNumberWhileTheStatusBarSaysSo)
{
    // Two invoices share number 00001 and differ only in document, each with a line, and 00002 has
    // one more; the page count below shows that the printing kept to one number.
    db.addInvoice({.document = QStringLiteral("FAC")});
    db.addInvoice({.document = QStringLiteral("ABO")});
    db.addInvoice({.number = QStringLiteral("00002")});
    for (const char* documento : {"FAC", "ABO"})
        db.addInvoiceLine({.document = QString::fromLatin1(documento)});
    db.addInvoiceLine({.number = QStringLiteral("00002")});

    struct Case {
        const char* name;
        bool stand_in;
        int tipoDocumento;
        const char* caption;
    };
    const Case cases[] = {
        {"pro-forma on the real layout", false, 2, "FACTURA PROFORMA"},
        {"ordinary on the real layout", false, 0, "FACTURA"},
        {"pro-forma on the stand-in", true, 3, "FACTURA PROFORMA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stand_in)
            informes.usaSustituto(QStringLiteral("DRFacturasPagador"));
        const size_t before = informes.mostrados().size();
        invoices::imprimeFacturaPagador(clave(), c.tipoDocumento);
        // Each call must show exactly one report.
        ASSERT_EQ(informes.mostrados().size(), before + 1);
        const pruebas::Mostrado& shown = informes.mostrados().back();
        EXPECT_EQ(shown.informe, "DRFacturasPagador");
        EXPECT_EQ(shown.filtro, invoices::criterioImpresionFactura(clave()));
        EXPECT_EQ(shown.etiqueta("CONS_INF_FACTURASPAGADOR_Header", "lbNombreDocumento"), c.caption);
        // The status text is recorded while the printing runs, and the label is empty again once
        // it has finished.
        EXPECT_EQ(shown.barraEstado, "Imprimiendo factura...");
        EXPECT_EQ(statusBar(), "");
        if (!c.stand_in) {
            // Both documents of the number, not the next invoice.
            EXPECT_EQ(shown.documento.pages().size(), 2u);
        }
    }
}
