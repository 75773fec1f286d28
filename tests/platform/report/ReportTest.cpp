// The banded report engine: the page model of a three-level sample (companies,
// their invoices, the invoice lines) under one layout that uses every kind of
// section and control; names; the report window's showings; PDF, page images,
// printing and the window image print.
//
// Page images and the preview's grab are left in TARVO_TEST_OUTPUT (else
// <temp>/tarvo-report-tests) for a person to look at.

#include "platform/Clock.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Hierarchy.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/report/Document.h"
#include "platform/report/Fonts.h"
#include "platform/report/Layout.h"
#include "platform/report/Printing.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintedTexts.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace platform;
using namespace platform::report;
using platform::db::HierarchicalResult;
using platform::db::Recordset;

namespace {

// Where pictures for people to look at go.
QString outputFolder()
{
    QString folder = qEnvironmentVariable("TARVO_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("tarvo-report-tests"));
    QDir().mkpath(folder);
    return folder;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage logoImage(QColor color)
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(50, 10, 20, 20, Qt::white);
    return image;
}

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The sample database: two companies, an invoice each, a few lines each.
class Sample {
public:
    Sample()
    {
        EXPECT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("muestra.db"));
        db::SqliteDatabase db;
        db.open(path_, db::OpenMode::Create);
        db.executeScript(QStringLiteral(
            "CREATE TABLE FACTURAS (EMPRESA VARCHAR(3) COLLATE JETTEXT, NOMBRE_EMPRESA VARCHAR(40) COLLATE JETTEXT,"
            " NUMERO VARCHAR(10) COLLATE JETTEXT PRIMARY KEY, FECHA DATE, CLIENTE VARCHAR(40) COLLATE JETTEXT,"
            " CUENTA VARCHAR(20) COLLATE JETTEXT, LOGO BLOB);"
            "CREATE TABLE LINEAS (NUMERO VARCHAR(10) COLLATE JETTEXT, ORDEN INTEGER, CONCEPTO VARCHAR(40) COLLATE JETTEXT,"
            " UNIDADES DOUBLE, PRECIO DOUBLE, IMPORTE DOUBLE, NOTA VARCHAR(20) COLLATE JETTEXT,"
            " PRIMARY KEY (NUMERO, ORDEN));"));
        db.execute(QStringLiteral("INSERT INTO FACTURAS VALUES ('E01', 'ALFA, S.L.', 'F001', '2012-03-05',"
                                  " 'CLIENTE UNO', '21000418450200051332', ?1)"),
                   {Variant(pngOf(logoImage(QColor(200, 30, 30))))});
        db.execute(QStringLiteral("INSERT INTO FACTURAS VALUES ('E02', 'BETA, S.A.', 'F002', '2012-04-01',"
                                  " 'CLIENTE DOS', NULL, NULL)"));
        db.executeScript(QStringLiteral(
            "INSERT INTO LINEAS VALUES ('F001', 1, 'Comida', 20, 5.5, 110, 'urgente');"
            "INSERT INTO LINEAS VALUES ('F001', 2, 'Transporte', 2, 12.125, 24.25, NULL);"
            "INSERT INTO LINEAS VALUES ('F001', 3, 'Material', 1, 0.333, 0.33, NULL);"
            "INSERT INTO LINEAS VALUES ('F002', 1, 'Comida', 1000, 1.2345, 1234.5, NULL);"
            "INSERT INTO LINEAS VALUES ('F002', 2, 'Limpieza', 3, 10, 30, NULL);"));
        connection_.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_);
    }

    // Lines "Línea n" of 1 € each after the invoice's own.
    void addLines(const QString& invoice, int count)
    {
        for (int i = 0; i < count; ++i)
            connection_.executeAction(QStringLiteral("INSERT INTO LINEAS VALUES ('%1', %2, 'Línea %3', 1, 1, 1, NULL)")
                                          .arg(invoice)
                                          .arg(100 + i)
                                          .arg(i + 1));
    }

    // Companies, their invoices and the lines of each.
    HierarchicalResult hierarchy()
    {
        using namespace platform::db;
        return evaluateHierarchy(
            Group(QStringLiteral("FACTURAS"),
                  Relate(Flat(QStringLiteral("SELECT * FROM FACTURAS ORDER BY EMPRESA, NUMERO")),
                         {Relation(QStringLiteral("LINEAS"), Flat(QStringLiteral("SELECT * FROM LINEAS ORDER BY NUMERO, ORDEN")),
                                   {{QStringLiteral("NUMERO"), QStringLiteral("NUMERO")}})}),
                  {QStringLiteral("EMPRESA"), QStringLiteral("NOMBRE_EMPRESA")}),
            connection_);
    }

    HierarchicalResult lines(const QString& invoice)
    {
        return db::evaluateHierarchy(
            db::Flat(QStringLiteral("SELECT * FROM LINEAS WHERE NUMERO = '%1' ORDER BY ORDEN").arg(invoice)), connection_);
    }

    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
    db::Connection connection_;
};

// The sample layout. Margins 1000/500/500/750; the page footer stands at
// 16838 - 750 - 390 = 15698 and the body runs from 500 (900 below the page
// header) down to it.
Layout sampleLayout(const QString& logoFile)
{
    Layout l;
    l.name = QStringLiteral("DRPrueba");
    l.levels = QStringList{QStringLiteral("EMPRESAS"), QStringLiteral("FACTURAS"), QStringLiteral("LINEAS")};
    l.title = QStringLiteral("Listado de prueba");
    l.width = 9900;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 750;
    l.orientation = Orientation::Portrait;
    l.caption = QStringLiteral(" Listado de Prueba");
    l.windowWidth = 12000;
    l.windowHeight = 9000;

    const QString euros2 = QStringLiteral("#,##0.00 €");
    const FontSpec bold = fontSpec(QStringLiteral("Arial"), 8.25, true);

    l.sections.push_back(
        rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 600,
                   {rptLabel(QStringLiteral("lblTitulo"), 0, 0, 5000, 400, QStringLiteral("LISTADO DE PRUEBA"))
                        .withFont(fontSpec(QStringLiteral("Arial Black"), 12, false, true))
                        .aligned(Alignment::Center)
                        .filled(QColor(0xC0, 0xC0, 0xC0))
                        .framed(),
                    rptImage(QStringLiteral("imgLogo"), 8000, 0, 1000, 500, logoFile),
                    rptField(QStringLiteral("txtPrimera"), 5200, 100, 2700, 240, QStringLiteral("NOMBRE_EMPRESA"),
                             QStringLiteral("EMPRESAS"))}));
    l.sections.push_back(rptSection(
        SectionKind::PageHeader, QStringLiteral("PageHeader"), 400,
        {rptLabel(QStringLiteral("lblCabConcepto"), 0, 60, 3000, 240, QStringLiteral("Concepto")).bold(),
         rptLabel(QStringLiteral("lblCabImporte"), 8000, 60, 1900, 240, QStringLiteral("Importe")).bold().aligned(Alignment::Right),
         rptLine(QStringLiteral("linCabecera"), 0, 380, 9900, 0)}));
    l.sections.push_back(rptSection(
        SectionKind::GroupHeader, QStringLiteral("EMPRESAS_Header"), 400,
        {rptBox(QStringLiteral("boxEmpresa"), 0, 0, 9900, 400, BoxShape::RoundedRectangle)
             .filled(QColor(0xE0, 0xE0, 0xE0))
             .framed(QColor(0x80, 0, 0)),
         rptField(QStringLiteral("txtEmpresa"), 100, 60, 5000, 280, QStringLiteral("NOMBRE_EMPRESA"))
             .withFont(fontSpec(QStringLiteral("Arial"), 12, true)),
         rptFunction(QStringLiteral("fnEmpresaCab"), 8000, 60, 1800, 280, FunctionKind::Sum, QStringLiteral("IMPORTE"))
             .formatted(euros2)
             .aligned(Alignment::Right)}));
    l.sections.push_back(
        rptSection(SectionKind::GroupHeader, QStringLiteral("FACTURAS_Header"), 1200,
                   {rptField(QStringLiteral("txtNumero"), 0, 0, 2000, 300, QStringLiteral("NUMERO")).withFont(bold),
                    rptField(QStringLiteral("txtFecha"), 2000, 0, 1500, 300, QStringLiteral("FECHA")).formatted(QStringLiteral("dd/MM/yyyy")),
                    rptField(QStringLiteral("txtCliente"), 0, 300, 5000, 240, QStringLiteral("CLIENTE")),
                    rptField(QStringLiteral("txtCuenta"), 0, 600, 4000, 240, QStringLiteral("CUENTA"))
                        .formatted(QStringLiteral("@@@@-@@@@-@@-@@@@@@@@@@")),
                    rptLabel(QStringLiteral("lblOculto"), 0, 900, 2000, 240, QStringLiteral("OCULTO")).hidden(),
                    rptLine(QStringLiteral("linFactura"), 7800, 0, 0, 1100),
                    rptImageField(QStringLiteral("imgLogoFactura"), 8000, 0, 1500, 900, QStringLiteral("LOGO"))})
            .keptTogether());
    l.sections.push_back(rptSection(
        SectionKind::Detail, QStringLiteral("LINEAS_Detail"), 240,
        {rptField(QStringLiteral("txtConcepto"), 0, 0, 3000, 240, QStringLiteral("CONCEPTO")),
         rptField(QStringLiteral("txtUnidades"), 3000, 0, 1200, 240, QStringLiteral("UNIDADES"))
             .formatted(QStringLiteral("#,##0.00"))
             .aligned(Alignment::Right),
         rptField(QStringLiteral("txtPrecio"), 4300, 0, 1500, 240, QStringLiteral("PRECIO"))
             .formatted(QStringLiteral("#,##0.000 €"))
             .aligned(Alignment::Right),
         rptField(QStringLiteral("txtNota"), 5900, 0, 1500, 240, QStringLiteral("NOTA")),
         rptField(QStringLiteral("txtImporte"), 8000, 0, 1900, 240, QStringLiteral("IMPORTE")).formatted(euros2).aligned(Alignment::Right),
         rptLine(QStringLiteral("linDetalle"), 0, 240, 9900, 0)}));
    l.sections.push_back(
        rptSection(SectionKind::GroupFooter, QStringLiteral("FACTURAS_Footer"), 800,
                   {rptBox(QStringLiteral("boxTotal"), 4900, 50, 5000, 400).framed(QColor(0, 0, 0x80)),
                    rptFunction(QStringLiteral("fnLineas"), 3000, 100, 1000, 300, FunctionKind::Count,
                                QStringLiteral("CONCEPTO"), QStringLiteral("LINEAS"))
                        .formatted(QStringLiteral("#,##0")),
                    rptLabel(QStringLiteral("lblTotal"), 5000, 100, 2000, 300, QStringLiteral("Total factura:")),
                    rptFunction(QStringLiteral("fnTotal"), 8000, 100, 1900, 300, FunctionKind::Sum, QStringLiteral("IMPORTE"))
                        .formatted(euros2)
                        .aligned(Alignment::Right)
                        .withFont(bold)})
            .keptTogether()
            .breaking(PageBreak::After));
    l.sections.push_back(rptSection(
        SectionKind::GroupFooter, QStringLiteral("EMPRESAS_Footer"), 500,
        {rptLabel(QStringLiteral("lblEmpresaPie"), 5000, 100, 2000, 300, QStringLiteral("Total empresa:")),
         rptFunction(QStringLiteral("fnFacturas"), 3000, 100, 1000, 300, FunctionKind::Count, QStringLiteral("NUMERO"),
                     QStringLiteral("FACTURAS"))
             .formatted(QStringLiteral("#,##0")),
         rptFunction(QStringLiteral("fnEmpresa"), 8000, 100, 1900, 300, FunctionKind::Sum, QStringLiteral("IMPORTE"))
             .formatted(euros2)
             .aligned(Alignment::Right)}));
    l.sections.push_back(
        rptSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 390,
                   {rptLabel(QStringLiteral("lblPagina"), 4000, 120, 1440, 240, QStringLiteral("Pag. %p de %P")),
                    rptLabel(QStringLiteral("lblFecha"), 6000, 120, 2000, 240, QStringLiteral("%D")).aligned(Alignment::Right),
                    rptLabel(QStringLiteral("lblHora"), 8500, 120, 900, 240, QStringLiteral("%T"))}));
    l.sections.push_back(rptSection(
        SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 600,
        {rptLabel(QStringLiteral("lblTotalGeneral"), 5000, 100, 2000, 300, QStringLiteral("Total general:")).bold(),
         rptFunction(QStringLiteral("fnNumFacturas"), 3000, 100, 1000, 300, FunctionKind::Count, QStringLiteral("NUMERO"),
                     QStringLiteral("FACTURAS")),
         rptFunction(QStringLiteral("fnTotalGeneral"), 8000, 100, 1900, 300, FunctionKind::Sum, QStringLiteral("IMPORTE"))
             .formatted(euros2)
             .aligned(Alignment::Right)
             .bold()}));
    return l;
}

// A fixed clock for "%D" and "%T", and the sample with its layout.
class ReportSample : public ::testing::Test {
protected:
    ReportSample() : clock_(DateValue(QDate(2012, 3, 5), QTime(9, 5, 30)))
    {
        logoFile_ = QDir(sample_.folder()).filePath(QStringLiteral("logo.png"));
        logoImage(QColor(30, 30, 200)).save(logoFile_);
        layout_ = sampleLayout(logoFile_);
    }

    Document layOutSample(const std::function<void(Recordset&)>& launcher = {})
    {
        HierarchicalResult data = sample_.hierarchy();
        if (launcher)
            launcher(data.recordset());
        return layOut(layout_, data);
    }

    Sample sample_;
    ScopedClock clock_;
    QString logoFile_;
    Layout layout_;
};

// Texts of a control on every page, in order.
QStringList allTexts(const Document& doc, const QString& control)
{
    QStringList out;
    for (const auto& [page, item] : doc.find(control))
        out << item->text();
    return out;
}

// Page (0-based) and top of a control's first item; (-1, -1) when absent.
std::pair<int, int> firstPlace(const Document& doc, const QString& control)
{
    const auto found = doc.find(control);
    if (found.empty())
        return {-1, -1};
    return {found.front().first, found.front().second->rect().top()};
}

} // namespace

TEST_F(ReportSample, PagesFollowTheSectionsBreaksAndTokens)
{
    const Document doc = layOutSample();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageSize(), QSize(A4WidthTwips, A4HeightTwips));

    // Where each section lands: the page break after each invoice footer
    // sends what follows to the top of the next page's body (900, below the
    // 400-twip page header at 500).
    struct Place {
        const char* control;
        int occurrence;
        int page;
        int top;
    };
    const std::vector<Place> places = {
        {"lblTitulo", 0, 0, 500},          // report header, page 1 only
        {"lblCabConcepto", 0, 0, 1160},    // page header below it
        {"lblCabConcepto", 1, 1, 560},     // later pages: at the top margin
        {"txtEmpresa", 0, 0, 1560},        // ALFA's header at 1500
        {"txtNumero", 0, 0, 1900},         // F001 at 1900
        {"txtConcepto", 0, 0, 3100},       // its lines
        {"txtConcepto", 2, 0, 3580},
        {"linDetalle", 0, 0, 3340},        // the rule at each line's foot
        {"fnTotal", 0, 0, 3920},           // its footer at 3820
        {"lblEmpresaPie", 0, 1, 1000},     // after the break: ALFA's footer at 900
        {"txtEmpresa", 1, 1, 1460},        // BETA's header at 1400
        {"txtNumero", 1, 1, 1800},
        {"lblEmpresaPie", 1, 2, 1000},     // BETA's footer after the next break
        {"lblTotalGeneral", 0, 2, 1500},   // the report footer right below
        {"lblPagina", 0, 0, 15818},        // page footer at 15698 on every page
        {"lblPagina", 2, 2, 15818},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.control) + " #" + std::to_string(p.occurrence));
        const auto found = doc.find(QString::fromLatin1(p.control));
        ASSERT_GT(found.size(), size_t(p.occurrence));
        EXPECT_EQ(found[size_t(p.occurrence)].first, p.page);
        EXPECT_EQ(found[size_t(p.occurrence)].second->rect().top(), p.top);
        EXPECT_EQ(found[size_t(p.occurrence)].second->rect().left() >= 1000, true);
    }
    EXPECT_EQ(doc.find(QStringLiteral("lblTitulo")).size(), 1u);
    EXPECT_EQ(doc.find(QStringLiteral("lblTotalGeneral")).size(), 1u);

    EXPECT_EQ(allTexts(doc, QStringLiteral("lblPagina")),
              QStringList({"Pag. 1 de 3", "Pag. 2 de 3", "Pag. 3 de 3"}));
    EXPECT_EQ(doc.textsOf(1, QStringLiteral("lblFecha")), QStringList{"05/03/2012"});
    EXPECT_EQ(doc.textsOf(1, QStringLiteral("lblHora")), QStringList{"9:05"});
}

TEST_F(ReportSample, FieldsShowTheirFormatsAndFunctionsSumTheirGroup)
{
    const Document doc = layOutSample();
    struct Case {
        const char* control;
        QStringList texts;
    };
    const std::vector<Case> cases = {
        // Fields: formats, plain values, Null printing nothing.
        {"txtPrimera", {"ALFA, S.L."}},
        {"txtFecha", {"05/03/2012", "01/04/2012"}},
        {"txtCuenta", {"2100-0418-45-0200051332"}}, // BETA's is Null
        {"txtUnidades", {"20,00", "2,00", "1,00", "1.000,00", "3,00"}},
        {"txtPrecio", {"5,500 €", "12,125 €", "0,333 €", "1,235 €", "10,000 €"}},
        {"txtImporte", {"110,00 €", "24,25 €", "0,33 €", "1.234,50 €", "30,00 €"}},
        {"txtNota", {"urgente"}},
        {"lblOculto", {}},
        // Functions over the current group, in headers too.
        {"fnEmpresaCab", {"134,58 €", "1.264,50 €"}},
        {"fnTotal", {"134,58 €", "1.264,50 €"}},
        {"fnLineas", {"3", "2"}},
        {"fnEmpresa", {"134,58 €", "1.264,50 €"}},
        {"fnFacturas", {"1", "1"}},
        {"fnNumFacturas", {"2"}},
        {"fnTotalGeneral", {"1.399,08 €"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(allTexts(doc, QString::fromLatin1(c.control)), c.texts);
    }

    // Pictures from a file and from a binary field (BETA has none).
    ASSERT_EQ(doc.find(QStringLiteral("imgLogo")).size(), 1u);
    EXPECT_EQ(doc.find(QStringLiteral("imgLogo")).front().second->image()->pixelColor(0, 0), QColor(30, 30, 200));
    ASSERT_EQ(doc.find(QStringLiteral("imgLogoFactura")).size(), 1u);
    EXPECT_EQ(doc.find(QStringLiteral("imgLogoFactura")).front().second->image()->pixelColor(0, 0), QColor(200, 30, 30));
    EXPECT_EQ(doc.find(QStringLiteral("boxEmpresa")).front().second->kind(), PageItem::Kind::Box);
    EXPECT_EQ(doc.find(QStringLiteral("linFactura")).front().second->rect(), QRect(8800, 1900, 0, 1100));
}

TEST_F(ReportSample, ARoundedSumAddsItsFunctionsAsTheyShow)
{
    // The first invoice's lines add up to 134,583: shown 134,58, twice
    // 269,16 (the exact 269,166 would show 269,17).
    layout_.section(QStringLiteral("FACTURAS_Footer"))
        .add(rptRoundedSum(QStringLiteral("fnDoble"), 0, 500, 2000, 240, {QStringLiteral("FNTOTAL"), QStringLiteral("fnTotal")})
                 .formatted(QStringLiteral("#,##0.00 €")));
    layout_.section(QStringLiteral("FACTURAS_Footer"))
        .add(rptRoundedSum(QStringLiteral("fnEnteros"), 2000, 500, 1000, 240, {QStringLiteral("fnTotal"), QStringLiteral("fnLineas")}, 0)
                 .formatted(QStringLiteral("0.000")));
    const Document doc = layOutSample();
    EXPECT_EQ(allTexts(doc, QStringLiteral("fnDoble")), QStringList({"269,16 €", "2.529,00 €"}));
    EXPECT_EQ(allTexts(doc, QStringLiteral("fnEnteros")), QStringList({"138,000", "1267,000"}));
}

TEST_F(ReportSample, TheLaunchersFilterAndSortDecideWhatPrintsInWhatOrder)
{
    struct Case {
        const char* name;
        QString filter;
        QString sort;
        QStringList companies;
        QString total;
        int pages;
    };
    const std::vector<Case> cases = {
        {"as read", {}, {}, {"ALFA, S.L.", "BETA, S.A."}, "1.399,08 €", 3},
        {"sorted", {}, "EMPRESA DESC", {"BETA, S.A.", "ALFA, S.L."}, "1.399,08 €", 3},
        {"filtered", "EMPRESA = 'E02'", {}, {"BETA, S.A."}, "1.264,50 €", 2},
        {"nothing left", "EMPRESA = 'E09'", {}, {}, "0,00 €", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = layOutSample([&](Recordset& top) {
            if (!c.filter.isEmpty())
                top.setFilter(Variant(c.filter));
            if (!c.sort.isEmpty())
                top.setSort(c.sort);
        });
        EXPECT_EQ(allTexts(doc, QStringLiteral("txtEmpresa")), c.companies);
        EXPECT_EQ(allTexts(doc, QStringLiteral("fnTotalGeneral")), QStringList{c.total});
        EXPECT_EQ(doc.pageCount(), c.pages);
    }
}

TEST_F(ReportSample, TheTopRecordsetKeepsItsPosition)
{
    HierarchicalResult data = sample_.hierarchy();
    data.recordset().MoveLast();
    const Variant before = data.recordset().Bookmark();
    layOut(layout_, data);
    EXPECT_EQ(data.recordset().Bookmark(), before);
}

TEST_F(ReportSample, HiddenAndEmptySectionsTakeTheirRoom)
{
    // BETA's invoice header follows ALFA's footer (900) and its own header.
    struct Case {
        const char* name;
        std::function<void(Section&)> change;
        int invoiceTop;
    };
    const std::vector<Case> cases = {
        {"as designed", [](Section&) {}, 1800},
        {"hidden", [](Section& s) { s.visible = false; }, 1400},
        {"empty, no height", [](Section& s) { s.controls.clear(); s.height = -1; }, 1760},
        {"empty, height set", [](Section& s) { s.controls.clear(); s.height = 200; }, 1600},
        {"hidden controls only", [](Section& s) { for (Control& c : s.controls) c.visible = false; }, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout_ = sampleLayout(logoFile_);
        c.change(layout_.section(QStringLiteral("EMPRESAS_Header")));
        const Document doc = layOutSample();
        const auto found = doc.find(QStringLiteral("txtNumero"));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[1].first, 1);
        EXPECT_EQ(found[1].second->rect().top(), c.invoiceTop);
    }
}

TEST_F(ReportSample, AKeptTogetherSectionMovesWholeToTheNextPage)
{
    // 49 more lines fill page 1 down to 15580: 118 twips are left there, too
    // few for F001's 800-twip footer.
    sample_.addLines(QStringLiteral("F001"), 49);
    const Document doc = layOutSample();
    const auto lines = doc.find(QStringLiteral("txtConcepto"));
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[51].first, 0);
    EXPECT_EQ(lines[51].second->rect().top(), 15340);
    for (const char* control : {"boxTotal", "fnLineas", "lblTotal", "fnTotal"}) {
        SCOPED_TRACE(control);
        EXPECT_EQ(firstPlace(doc, QString::fromLatin1(control)).first, 1);
    }
    EXPECT_EQ(firstPlace(doc, QStringLiteral("boxTotal")).second, 950);
    EXPECT_EQ(allTexts(doc, QStringLiteral("fnTotal")).front(), QStringLiteral("183,58 €"));
    EXPECT_EQ(allTexts(doc, QStringLiteral("fnLineas")).front(), QStringLiteral("52"));
    EXPECT_EQ(doc.pageCount(), 4);
    EXPECT_EQ(allTexts(doc, QStringLiteral("lblPagina")).at(1), QStringLiteral("Pag. 2 de 4"));
}

TEST_F(ReportSample, ASectionNotKeptTogetherSplitsBetweenItsControls)
{
    // One level: every line of F001 is a 6000-twip detail with three blocks.
    // Two fit on a page (1440 to 13440 of a body ending at 15398); the third
    // has 1958 twips left: its first block fits, the second would not.
    Layout l;
    l.name = QStringLiteral("DRBloques");
    l.levels = QStringList{QStringLiteral("LINEAS")};
    Section detail = rptSection(SectionKind::Detail, QStringLiteral("Detalle"), 6000,
                                {rptField(QStringLiteral("txtA"), 0, 0, 3000, 1500, QStringLiteral("CONCEPTO")),
                                 rptField(QStringLiteral("txtB"), 0, 2000, 3000, 1500, QStringLiteral("CONCEPTO")),
                                 rptField(QStringLiteral("txtC"), 0, 4000, 3000, 1500, QStringLiteral("CONCEPTO"))});
    struct Case {
        bool keepTogether;
        std::pair<int, int> a, b, c; // page and top of the third line's blocks
    };
    const std::vector<Case> cases = {
        {false, {0, 13440}, {1, 1440}, {1, 3440}},
        {true, {1, 1440}, {1, 3440}, {1, 5440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepTogether ? "kept together" : "split");
        detail.keepTogether = c.keepTogether;
        l.sections = {detail};
        const Document doc = layOut(l, sample_.lines(QStringLiteral("F001")));
        const auto place = [&](const char* control) {
            const auto found = doc.find(QString::fromLatin1(control));
            return std::make_pair(found.at(2).first, found.at(2).second->rect().top());
        };
        EXPECT_EQ(place("txtA"), c.a);
        EXPECT_EQ(place("txtB"), c.b);
        EXPECT_EQ(place("txtC"), c.c);
        EXPECT_EQ(doc.pageCount(), 2);
    }
}

TEST_F(ReportSample, TheDataAndLayoutErrorsReachTheCaller)
{
    struct Case {
        const char* name;
        std::function<void(Layout&)> change;
        std::int32_t number; // 0: std::invalid_argument
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"unknown field", [](Layout& l) { l.section("LINEAS_Detail").control("txtNota").dataField = "NO_EXISTE"; },
         3265, "NO_EXISTE"},
        {"unknown level", [](Layout& l) { l.section("FACTURAS_Footer").control("fnTotal").dataMember = "OTRO"; },
         3265, "OTRO"},
        {"unknown chapter", [](Layout& l) { l.levels[2] = "DETALLES"; }, 3265, ""},
        {"a level without its group sections", [](Layout& l) { l.levels << "MAS"; }, 0, ""},
        {"sections out of order",
         [](Layout& l) { std::swap(l.sections[0], l.sections[1]); }, 0, ""},
        {"a rounded sum of a function of another section",
         [](Layout& l) {
             l.section("FACTURAS_Footer").add(rptRoundedSum("fnSuma", 0, 500, 1000, 240, {"fnTotal", "fnEmpresa"}));
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l = sampleLayout(logoFile_);
        c.change(l);
        try {
            layOut(l, sample_.hierarchy());
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.mentions))) << e.description().toStdString();
        } catch (const std::invalid_argument&) {
            EXPECT_EQ(c.number, 0);
        }
    }
}

TEST_F(ReportSample, SectionsAndControlsAreFoundWhateverTheCase)
{
    struct Case {
        const char* section;
        const char* control;
        const char* found; // null: VbError 9 naming the missing item
    };
    const std::vector<Case> cases = {
        {"PageFooter", "lblPagina", "lblPagina"},
        {"pagefooter", "LBLPAGINA", "lblPagina"},
        {"FACTURAS_FOOTER", "lbltotal", "lblTotal"},
        {"PageFooter", "lblNoExiste", nullptr},
        {"Sección9", "lblPagina", nullptr},
    };
    Report report(layout_);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.control);
        if (c.found) {
            EXPECT_EQ(report.control(QString::fromUtf8(c.section), QString::fromUtf8(c.control)).name,
                      QString::fromLatin1(c.found));
            EXPECT_EQ(report.section(QString::fromUtf8(c.section)).name.compare(QString::fromUtf8(c.section), Qt::CaseInsensitive), 0);
        } else {
            try {
                report.control(QString::fromUtf8(c.section), QString::fromUtf8(c.control));
                ADD_FAILURE() << "found";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), vberr::SubscriptOutOfRange);
                const bool namesIt = e.description().contains(QString::fromUtf8(c.section))
                                     || e.description().contains(QString::fromUtf8(c.control));
                EXPECT_TRUE(namesIt) << e.description().toStdString();
            }
        }
    }
}

// One line of a control on page 1 as drawn; a control not drawn fails the
// test.
const DrawnText& drawnOf(const std::vector<DrawnText>& texts, const char* name)
{
    for (const DrawnText& t : texts)
        if (t.item->control->name == QLatin1String(name))
            return t;
    throw std::runtime_error(std::string(name) + " is not drawn");
}

// A page of one header holding `controls`, in the layouts' default font.
Document onePage(std::vector<Control> controls)
{
    Layout l;
    l.name = QStringLiteral("DRUnaPagina");
    l.levels = QStringList{QStringLiteral("NADA")};
    l.width = 9900;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 500;
    l.orientation = Orientation::Portrait;
    l.sections.push_back(
        rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 12000, std::move(controls)));
    l.sections.push_back(rptSection(SectionKind::Detail, QStringLiteral("NADA_Detail"), 240));
    return layOut(l, HierarchicalResult());
}

TEST(ReportText, AFigureIsNeverCutAndOtherTextOnlyWhereNoRoomIsLeft)
{
    const QString description = QStringLiteral("SERVICIO DE COMEDOR ESCOLAR DEL MES DE OCTUBRE DE 2026 CENTROS PÚBLICOS "
                                               "CONCERTADOS DE LA COMUNIDAD DE MADRID");
    const QString remarks = QStringLiteral("Primera línea de la nota; segunda línea de la nota, tercera línea que ya "
                                           "no cabe; cuarta línea que tampoco");
    const FontSpec total = fontSpec(QStringLiteral("Arial"), 11.25, true);
    // One case a row: labels sized to their captions as the layouts size
    // them; figures a little and far wider than their controls, with room
    // beside them or none (a label, a line), or in a control two lines high;
    // a description longer than its control and the room beside it; a note
    // of more lines than its control.
    const Document doc = onePage(
        {rptLabel(QStringLiteral("lblNif"), 45, 0, 1245, 240, QStringLiteral("NIF del Pagador:")),
         rptLabel(QStringLiteral("lblCuenta"), 2000, 0, 1080, 240, QStringLiteral("Imp. a Cuenta:")),
         rptLabel(QStringLiteral("lblUsuario"), 4000, 0, 960, 240, QStringLiteral("USUARIO/A:")),
         rptLabel(QStringLiteral("lblPeriodo"), 6000, 0, 1410, 240, QStringLiteral("Período Facturado:")),
         rptLabel(QStringLiteral("lblTotal"), 0, 400, 1530, 300, QStringLiteral("Total Factura:")).withFont(total),
         rptLabel(QStringLiteral("txtTotal"), 1500, 400, 1170, 300, QStringLiteral("99.999.999,99 €"))
             .withFont(total)
             .aligned(Alignment::Right),
         rptLabel(QStringLiteral("txtImporte"), 3000, 800, 795, 240, QStringLiteral("99.999.999,990 €"))
             .aligned(Alignment::Right),
         rptLabel(QStringLiteral("lblSubtotal"), 0, 1200, 690, 240, QStringLiteral("Subtotal:")),
         rptLabel(QStringLiteral("txtSubtotal"), 690, 1200, 810, 240, QStringLiteral("-99.999.999,99 €"))
             .aligned(Alignment::Right),
         rptLine(QStringLiteral("linSeparador"), 2000, 1600, 0, 240),
         rptLabel(QStringLiteral("txtTrasLinea"), 2100, 1600, 600, 240, QStringLiteral("1.234.567,89 €"))
             .aligned(Alignment::Right),
         rptLabel(QStringLiteral("txtIzquierda"), 0, 2000, 500, 240, QStringLiteral("12.345.678,90 €")),
         rptLabel(QStringLiteral("txtCentro"), 4000, 2400, 500, 240, QStringLiteral("-12.345.678,90 €"))
             .aligned(Alignment::Center),
         rptLabel(QStringLiteral("lblDescripcion"), 90, 2800, 5775, 240, description),
         rptLabel(QStringLiteral("lblPeriodo2"), 6027, 2800, 1800, 240, QStringLiteral("Período Facturado:"))
             .aligned(Alignment::Right),
         rptLabel(QStringLiteral("lblNota"), 0, 3200, 3000, 400, remarks),
         rptLabel(QStringLiteral("txtAlto"), 8000, 3200, 600, 400, QStringLiteral("1.234.567,89 €"))
             .aligned(Alignment::Right),
         rptLabel(QStringLiteral("lblTitulo"), 4000, 3200, 3000, 345, QStringLiteral("FACTURA PROFORMA"))
             .withFont(fontSpec(QStringLiteral("Arial Black"), 12, false, true))
             .aligned(Alignment::Center)
             .framed()});
    const std::vector<DrawnText> texts = drawnTexts(doc, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ajuste.pdf"));
    writePdf(doc, pdf);
    pageImage(doc, 0, 192.0).save(QDir(outputFolder()).filePath(QStringLiteral("ajuste.png")));
    const QStringList lines = testsupport::pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty());

    // Nothing drawn over anything else, nothing out of the page.
    const QStringList faults = testsupport::printedTextFaults(doc, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    // What fits is drawn whole at its size; so is a framed title.
    for (const char* label : {"lblNif", "lblCuenta", "lblUsuario", "lblPeriodo", "lblTotal", "lblTitulo"}) {
        const DrawnText& t = drawnOf(texts, label);
        EXPECT_EQ(t.scale, 1.0) << label;
        EXPECT_TRUE(lines.contains(t.item->text())) << label << "\n" << lines.join(u'\n').toStdString();
    }

    // Every figure is whole, in the PDF too.
    const double floor8 = 6.0 / 8.25; // 6 pt
    struct Figure {
        const char* name;
        double minScale; // its size as a share of its font's
        double maxScale;
        double left; // where its drawing must stay, twips on the page
        double right;
    };
    const auto label = [&](const char* name) { return drawnOf(texts, name).bounds; };
    const Figure figures[] = {
        // A little too wide: it shrinks inside its control, down to 70 %.
        {"txtTotal", 0.7, 0.99, 2500, 3670},
        // Far too wide: at its floor it runs to the left over the free space.
        {"txtImporte", floor8 - 1e-6, floor8 + 1e-6, 1000, 4795},
        // No room beside it (a label, a line): it shrinks below its floor.
        {"txtSubtotal", 0.5, floor8 - 0.01, label("lblSubtotal").right() + 45, 2500},
        {"txtTrasLinea", 0.5, floor8 - 0.01, 3007.5, 3700},
        // Left-aligned it runs to the right, centred to both sides.
        {"txtIzquierda", floor8 - 1e-6, floor8 + 1e-6, 1000, 10906},
        {"txtCentro", floor8 - 1e-6, floor8 + 1e-6, 1000, 10906},
        // Two lines high, a figure still prints on one.
        {"txtAlto", floor8 - 1e-6, floor8 + 1e-6, 8045, 9600},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        const DrawnText& t = drawnOf(texts, f.name);
        EXPECT_EQ(t.lines, QStringList(t.item->text()));
        EXPECT_TRUE(lines.contains(t.item->text())) << lines.join(u'\n').toStdString();
        EXPECT_GE(t.scale, f.minScale);
        EXPECT_LE(t.scale, f.maxScale);
        EXPECT_GE(t.bounds.left(), f.left);
        EXPECT_LE(t.bounds.right(), f.right + 0.01);
    }
    // Right-aligned figures keep their right edge, the left-aligned one its
    // left edge, the centred one its centre; those that ran out did so.
    const auto rect = [&](const char* name) { return QRectF(drawnOf(texts, name).item->rect()); };
    for (const char* name : {"txtTotal", "txtImporte", "txtSubtotal", "txtTrasLinea"})
        EXPECT_NEAR(label(name).right(), rect(name).right(), 0.01) << name;
    EXPECT_LT(label("txtImporte").left(), rect("txtImporte").left() - 100);
    EXPECT_NEAR(label("txtIzquierda").left(), rect("txtIzquierda").left(), 0.01);
    EXPECT_GT(label("txtIzquierda").right(), rect("txtIzquierda").right() + 100);
    EXPECT_NEAR(label("txtCentro").center().x(), rect("txtCentro").center().x(), 0.01);
    EXPECT_GT(label("txtCentro").width(), rect("txtCentro").width() + 100);

    // A description shrinks to its floor, runs to the right as far as the
    // label beside it allows, and is cut there: its beginning, in the PDF
    // too, and nothing more.
    const DrawnText& cut = drawnOf(texts, "lblDescripcion");
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_NEAR(cut.scale, floor8, 1e-6);
    EXPECT_TRUE(description.startsWith(cut.lines[0])) << cut.lines[0].toStdString();
    EXPECT_LT(cut.lines[0].size(), description.size());
    EXPECT_GT(cut.bounds.right(), rect("lblDescripcion").right());
    EXPECT_LE(cut.bounds.right(), label("lblPeriodo2").left() - 45 + 0.01);
    EXPECT_TRUE(lines.contains(cut.lines[0]));
    EXPECT_FALSE(lines.join(u' ').contains(description));

    // Two lines of the note fit its control; the rest is not in the file.
    const DrawnText& note = drawnOf(texts, "lblNota");
    ASSERT_EQ(note.lines.size(), 2) << note.lines.join(u'\n').toStdString();
    EXPECT_TRUE(remarks.startsWith(note.lines[0]));
    for (const QString& line : note.lines)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_FALSE(lines.join(u' ').contains(QStringLiteral("tampoco")));
}

TEST(ReportText, ATextThatRunsOutIsCutOnlyWhenItMissesItsRoomByMoreThanTheTolerance)
{
    // A centred text at its floor a fraction of a twip (0.15 at most, the
    // tolerance of a design pixel's hundredth) wider than its room is drawn
    // whole, pushed inside the room; one twip less room cuts it. The texts'
    // widths are measured where they fit, and one is chosen whose width at
    // its floor misses a whole twip by such a fraction.
    const double floor8 = 6.0 / 8.25;
    std::vector<Control> measured;
    for (int n = 0; n < 36; ++n)
        measured.push_back(rptLabel(QStringLiteral("lbl%1").arg(n), 0, n * 300, 9900, 240,
                                    QStringLiteral("Observaciones del cliente ") + QString(n, u'a')));
    const std::vector<DrawnText> widths = drawnTexts(onePage(measured), 0);
    ASSERT_EQ(widths.size(), measured.size());
    QString text;
    double atFloor = 0;
    for (const DrawnText& t : widths) {
        ASSERT_EQ(t.scale, 1.0);
        const double w = t.bounds.width() * floor8;
        if (w - std::floor(w) > 0.03 && w - std::floor(w) < 0.12) {
            text = t.item->text();
            atFloor = w;
            break;
        }
    }
    ASSERT_FALSE(text.isEmpty()) << "no text misses a twip by a fraction";

    struct Case {
        int room; // twips between the framed labels, less a blank each side
        bool whole;
    };
    const int fits = static_cast<int>(std::floor(atFloor));
    for (const Case& c : {Case{fits, true}, Case{fits - 1, false}}) {
        SCOPED_TRACE(c.room);
        // The room runs from 345 to 345 + room; the text's control ends at its right.
        const Document doc = onePage({
            rptLabel(QStringLiteral("lblIzquierda"), 0, 0, 300, 240, QStringLiteral("A")).framed(),
            rptLabel(QStringLiteral("lblTexto"), 345 + c.room - 300, 0, 300, 240, text).aligned(Alignment::Center),
            rptLabel(QStringLiteral("lblDerecha"), 345 + c.room + 45, 0, 300, 240, QStringLiteral("B")).framed(),
        });
        const std::vector<DrawnText> texts = drawnTexts(doc, 0);
        const DrawnText& t = drawnOf(texts, "lblTexto");
        const double roomLeft = drawnOf(texts, "lblIzquierda").item->rect().right() + 1 + 45;
        ASSERT_EQ(t.lines.size(), 1);
        EXPECT_DOUBLE_EQ(t.scale, floor8);
        if (c.whole) {
            EXPECT_EQ(t.lines[0].toStdString(), text.toStdString());
            EXPECT_NEAR(t.bounds.left(), roomLeft, 1e-6);
            EXPECT_LE(t.bounds.right(), roomLeft + c.room + 0.15);
        } else {
            EXPECT_LT(t.lines[0].size(), text.size());
            EXPECT_GE(t.bounds.left(), roomLeft - 0.15);
            EXPECT_LE(t.bounds.right(), roomLeft + c.room + 0.15);
        }
    }
}

TEST(ReportFonts, LayoutFacesMapOntoTheLiberationFonts)
{
    struct Case {
        const char* face;
        const char* family;
        bool bold;
    };
    const std::vector<Case> cases = {
        {"Arial", "Liberation Sans", false},          {"arial narrow", "Liberation Sans Narrow", false},
        {"Arial Black", "Liberation Sans", true},     {"Courier", "Liberation Mono", false},
        {"MS Sans Serif", "Liberation Sans", false},  {"DejaVu Sans", "DejaVu Sans", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QFont font = reportFont(fontSpec(QString::fromLatin1(c.face), 8.25));
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.pixelSize(), 11); // 8.25 points at 96 dpi
    }
}

namespace {

// A report that counts its notifications.
class CountingReport : public Report {
public:
    using Report::Report;
    int initialized = 0;
    int activated = 0;
    int terminated = 0;

protected:
    void initialize() override
    {
        ++initialized;
        setOrientation(Orientation::Landscape);
    }
    void activate() override
    {
        ++activated;
        Report::activate();
    }
    void terminate() override { ++terminated; }
};

// Runs `during` once the modal showing is up, then closes the window.
int showAndClose(Report& report, const std::function<void()>& during)
{
    QTimer::singleShot(0, &report, [&report, during] {
        during();
        report.close();
    });
    return report.showModal();
}

} // namespace

TEST_F(ReportSample, WhatAShowingChangesHoldsForThatShowingOnly)
{
    CountingReport report(layout_);
    HierarchicalResult data = sample_.hierarchy();
    report.setDataSource(data);
    EXPECT_EQ(report.initialized, 0);

    // Created at first use; its settings hold for every showing.
    EXPECT_EQ(report.orientation(), Orientation::Landscape);
    EXPECT_EQ(report.initialized, 1);

    report.control(QStringLiteral("PageFooter"), QStringLiteral("lblPagina")).caption = QStringLiteral("Hoja %p");
    report.section(QStringLiteral("EMPRESAS_Header")).visible = false;
    report.setLeftMargin(2000);
    report.setCaption(QStringLiteral(" Otro título"));
    report.refresh();
    EXPECT_EQ(report.document().textsOf(0, QStringLiteral("lblPagina")), QStringList{"Hoja 1"});
    EXPECT_EQ(report.document().orientation(), Orientation::Landscape);

    QString titleWhileShown;
    QStringList footerWhileShown;
    showAndClose(report, [&] {
        titleWhileShown = report.windowTitle();
        footerWhileShown = report.document().textsOf(0, QStringLiteral("lblPagina"));
    });
    EXPECT_EQ(titleWhileShown, QStringLiteral(" Otro título"));
    EXPECT_EQ(footerWhileShown, QStringList{"Hoja 1"});
    EXPECT_EQ(report.terminated, 1);

    // The next showing starts again from the layout as created.
    EXPECT_EQ(report.control(QStringLiteral("pagefooter"), QStringLiteral("LBLPAGINA")).caption,
              QStringLiteral("Pag. %p de %P"));
    EXPECT_TRUE(report.section(QStringLiteral("EMPRESAS_Header")).visible);
    EXPECT_EQ(report.leftMargin(), 1000);
    EXPECT_EQ(report.orientation(), Orientation::Landscape);
    EXPECT_EQ(report.caption(), QStringLiteral(" Listado de Prueba"));
    EXPECT_EQ(report.windowTitle(), QStringLiteral(" Listado de Prueba"));
    report.refresh();
    EXPECT_EQ(report.document().textsOf(0, QStringLiteral("lblPagina")).front().left(8), QStringLiteral("Pag. 1 d"));
    EXPECT_EQ(report.initialized, 1);
    EXPECT_EQ(report.design().section(QStringLiteral("PageFooter")).control(QStringLiteral("lblPagina")).caption,
              QStringLiteral("Pag. %p de %P"));
}

TEST_F(ReportSample, ActivationRefreshesFromTheProviderAndIgnoresErrors)
{
    CountingReport report(layout_);
    int reads = 0;
    bool fail = false;
    report.setDataSource([&] {
        ++reads;
        if (fail)
            throw VbError(3704);
        return sample_.hierarchy();
    });
    report.refresh();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(report.pageCount(), 3);

    fail = true;
    EXPECT_THROW(report.refresh(), VbError);
    // The offscreen platform activates the window as it shows.
    EXPECT_NO_THROW(showAndClose(report, [] {}));
    EXPECT_GE(report.activated, 1);
    EXPECT_GT(reads, 2);
}

TEST_F(ReportSample, AnUnchangedReportIsNotLaidOutAgainOnActivation)
{
    CountingReport report(layout_);
    int reads = 0;
    report.setDataSource([&] {
        ++reads;
        return sample_.hierarchy();
    });
    // As the invoice printing does: refresh, then show.
    report.refresh();
    int readsWhileShown = -1;
    int readsAfterChange = -1;
    QStringList footerAfterChange;
    showAndClose(report, [&] {
        readsWhileShown = reads;
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&report, &activation);
        EXPECT_EQ(reads, 1);
        report.control(QStringLiteral("PageFooter"), QStringLiteral("lblPagina")).caption = QStringLiteral("Hoja %p");
        QCoreApplication::sendEvent(&report, &activation);
        readsAfterChange = reads;
        footerAfterChange = report.document().textsOf(0, QStringLiteral("lblPagina"));
    });
    EXPECT_GE(report.activated, 2);
    EXPECT_EQ(readsWhileShown, 1);
    EXPECT_EQ(readsAfterChange, 2);
    EXPECT_EQ(footerAfterChange, QStringList{"Hoja 1"});
}

TEST_F(ReportSample, ThePdfHasThePagesOfThePageModel)
{
    const Document doc = layOutSample();
    const QString pdf = QDir(outputFolder()).filePath(QStringLiteral("muestra.pdf"));
    writePdf(doc, pdf);
    EXPECT_EQ(pdfPageCount(pdf), doc.pageCount());

    // Page 1 as a picture: the title band's grey, the logos, text.
    const QImage page = pageImage(doc, 0, 96);
    EXPECT_EQ(page.size(), QSize(794, 1123)); // A4 at 96 dpi
    const QString png = QDir(outputFolder()).filePath(QStringLiteral("muestra-pagina1.png"));
    ASSERT_TRUE(page.save(png));
    std::cout << "report pictures in " << outputFolder().toStdString() << "\n";
    const auto at = [](int twipsX, int twipsY) { return QPoint(twipsX * 96 / 1440, twipsY * 96 / 1440); };
    EXPECT_EQ(page.pixelColor(at(1000 + 4800, 500 + 380)), QColor(0xC0, 0xC0, 0xC0)); // title fill
    EXPECT_EQ(page.pixelColor(at(1000 + 8150, 500 + 250)), QColor(30, 30, 200));     // logo file
    EXPECT_EQ(page.pixelColor(at(1000 + 8300, 1975 + 375)), QColor(200, 30, 30));    // logo field, centred

    Layout landscape = layout_;
    landscape.orientation = Orientation::Landscape;
    const Document wide = layOut(landscape, sample_.hierarchy());
    EXPECT_EQ(wide.pageSize(), QSize(A4HeightTwips, A4WidthTwips));
    EXPECT_EQ(pageImage(wide, 0, 96).size(), QSize(1123, 794));

    EXPECT_THROW(writePdf(doc, QStringLiteral("/no/such/folder/x.pdf")), VbError);
}

// Written as they are laid out, the pages are those of the page model:
// the same items on each, "%p" and "%P" filled, one page held at a time.
TEST_F(ReportSample, PagesHandedOverOneAtATimeAreThoseOfThePageModel)
{
    const Document doc = layOutSample();
    ASSERT_GT(doc.pageCount(), 2);
    int handed = 0;
    const int pages = layOutPages(layout_, sample_.hierarchy(), [&](const Document& frame, int index, Page& page) {
        SCOPED_TRACE(index);
        EXPECT_EQ(index, handed++);
        EXPECT_EQ(frame.pageSize(), doc.pageSize());
        EXPECT_LE(frame.pageCount(), 1);
        const auto& expected = doc.page(index).items;
        ASSERT_EQ(page.items.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(page.items[i].control->name, expected[i].control->name);
            EXPECT_EQ(page.items[i].rect(), expected[i].rect());
            EXPECT_EQ(page.items[i].text(), expected[i].text());
        }
    });
    EXPECT_EQ(pages, doc.pageCount());
    EXPECT_EQ(handed, doc.pageCount());
}

// A report exported without its preview writes the same PDF as one laid out
// for the preview, and keeps no pages.
TEST_F(ReportSample, AnExportWithoutThePreviewWritesThePreviewsPages)
{
    QTemporaryDir dir;
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    const QString previewed = dir.filePath(QStringLiteral("previewed.pdf"));
    Report report(layout_);
    int reads = 0;
    report.setDataSource([&] {
        ++reads;
        return sample_.hierarchy();
    });
    const int pages = report.exportReport(streamed);
    EXPECT_EQ(reads, 1);
    report.refresh();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pages, report.pageCount());
    EXPECT_EQ(report.exportReport(previewed), pages);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pdfPageCount(streamed), pages);
    const QStringList lines = testsupport::pdfLines(streamed);
    EXPECT_TRUE(lines.contains(QStringLiteral("Pag. 2 de %1").arg(pages))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines, testsupport::pdfLines(previewed));

    EXPECT_THROW(Report(layout_).exportReport(QStringLiteral("/no/such/folder/x.pdf")), VbError);
}

namespace {

// Printing into PDF files, or refusing.
class FilePrinters : public PrinterService {
public:
    enum class Mode { Print, Cancel, NoPrinter };
    explicit FilePrinters(QString folder) : folder_(std::move(folder)) {}

    std::unique_ptr<QPagedPaintDevice> begin(PrintJob& job) override
    {
        jobs.push_back(job);
        if (mode == Mode::Cancel)
            return nullptr;
        if (mode == Mode::NoPrinter)
            throw VbError(vberr::PrinterError);
        if (job.askUser && dialogRange.first > 0) {
            job.fromPage = dialogRange.first;
            job.toPage = dialogRange.second;
        }
        lastFile = QDir(folder_).filePath(QStringLiteral("impreso%1.pdf").arg(jobs.size()));
        auto writer = std::make_unique<QPdfWriter>(lastFile);
        writer->setResolution(600);
        return writer;
    }

    Mode mode = Mode::Print;
    std::pair<int, int> dialogRange{0, 0};
    std::vector<PrintJob> jobs;
    QString lastFile;

private:
    QString folder_;
};

class InstalledPrinters {
public:
    explicit InstalledPrinters(std::shared_ptr<PrinterService> service) : previous_(setPrinterService(std::move(service)))
    {
    }
    ~InstalledPrinters() { setPrinterService(previous_); }

private:
    std::shared_ptr<PrinterService> previous_;
};

} // namespace

TEST_F(ReportSample, PrintingGoesThroughThePrinterServiceAndRaises482)
{
    auto printers = std::make_shared<FilePrinters>(sample_.folder());
    InstalledPrinters installed(printers);
    Report report(layout_);
    report.setDataSource(sample_.hierarchy());

    struct Case {
        const char* name;
        FilePrinters::Mode mode;
        bool askUser;
        std::pair<int, int> range;
        int pagesPrinted; // -1: error 482
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"all pages, no dialog", FilePrinters::Mode::Print, false, {0, 0}, 3, false},
        {"a range chosen in the dialog", FilePrinters::Mode::Print, true, {2, 3}, 2, false},
        {"dialog cancelled", FilePrinters::Mode::Cancel, true, {0, 0}, -1, true},
        {"no printer", FilePrinters::Mode::NoPrinter, false, {0, 0}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers->mode = c.mode;
        printers->dialogRange = c.range;
        printers->lastFile.clear();
        if (c.pagesPrinted < 0) {
            try {
                report.printReport(c.askUser);
                ADD_FAILURE() << "printed";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), vberr::PrinterError);
                EXPECT_EQ(printCancelled(e), c.cancelled);
            }
        } else {
            report.printReport(c.askUser);
            EXPECT_EQ(pdfPageCount(printers->lastFile), c.pagesPrinted);
        }
        ASSERT_FALSE(printers->jobs.empty());
        EXPECT_EQ(printers->jobs.back().askUser, c.askUser);
        EXPECT_EQ(printers->jobs.back().pageCount, 3);
        EXPECT_EQ(printers->jobs.back().documentName, QStringLiteral("Listado de prueba"));
    }
}

TEST(ReportPrintForm, PrintsTheWindowImageOrRaises482)
{
    QTemporaryDir dir;
    auto printers = std::make_shared<FilePrinters>(dir.path());
    InstalledPrinters installed(printers);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Usuarios"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Nombre: ADMIN")));
    window.resize(400, 200);

    PrintForm(window);
    ASSERT_EQ(printers->jobs.size(), 1u);
    EXPECT_FALSE(printers->jobs[0].askUser);
    EXPECT_EQ(printers->jobs[0].documentName, QStringLiteral("Usuarios"));
    EXPECT_EQ(pdfPageCount(printers->lastFile), 1);
    EXPECT_EQ(printers->jobs[0].orientation, QPageLayout::Portrait);

    // A window wider than the upright page holds goes on a page turned
    // sideways, where it shrinks less; one that fits, or a tall one, does not.
    const std::pair<QSize, QPageLayout::Orientation> sizes[] = {{{1500, 500}, QPageLayout::Landscape},
                                                                {{700, 400}, QPageLayout::Portrait},
                                                                {{800, 1400}, QPageLayout::Portrait}};
    for (const auto& [size, orientation] : sizes) {
        window.resize(size);
        PrintForm(window);
        EXPECT_EQ(printers->jobs.back().orientation, orientation) << size.width() << "x" << size.height();
    }
    window.resize(400, 200);

    for (auto mode : {FilePrinters::Mode::NoPrinter, FilePrinters::Mode::Cancel}) {
        printers->mode = mode;
        try {
            PrintForm(window);
            ADD_FAILURE() << "printed";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), vberr::PrinterError);
        }
    }
}

TEST(ReportPrintForm, WithoutAPrinterTheDialogOffersAPdfFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    QWidget window;
    window.setWindowTitle(QStringLiteral(" Resumen: 2012/2013"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("ENE 3.100,50 €")));
    window.resize(400, 200);

    // The user takes the file the dialog offers, then cancels a second time.
    QStringList offered;
    bool cancel = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            offered << dialog->printer()->outputFileName();
            cancel ? dialog->reject() : dialog->accept();
        }
    });
    user.start();
    PrintForm(window);
    cancel = true;
    try {
        PrintForm(window);
        ADD_FAILURE() << "printed";
    } catch (const VbError& e) {
        EXPECT_TRUE(printCancelled(e));
    }
    user.stop();
    qputenv("HOME", previousHome);

    const QString pdf = QDir(home.path()).filePath(QStringLiteral("Resumen- 2012-2013.pdf"));
    EXPECT_EQ(offered, QStringList({pdf, pdf}));
    EXPECT_EQ(pdfPageCount(pdf), 1);
}

TEST_F(ReportSample, ThePreviewNavigatesZoomsPrintsAndExports)
{
    auto printers = std::make_shared<FilePrinters>(sample_.folder());
    InstalledPrinters installed(printers);
    ScriptedPrompts prompts;
    const QString exported = QDir(sample_.folder()).filePath(QStringLiteral("exportado"));
    prompts->answerSaveFile(exported);
    prompts->answerSaveFile(QString()); // cancelled: nothing written
    prompts->expect(QStringLiteral("Error 482: Error de impresora"), mb::Critical, QStringLiteral(" Listado de Prueba"),
                    mb::OK);

    Report report(layout_);
    report.setDataSource([this] { return sample_.hierarchy(); });
    report.refresh();
    EXPECT_EQ(report.size(), QSize(800, 600)); // 12000 x 9000 twips at 96 dpi

    QStringList pageLabels;
    QSize wholePage, doubled;
    showAndClose(report, [&] {
        auto* label = report.findChild<QLabel*>(QStringLiteral("lblPage"));
        auto* view = report.findChild<QLabel*>(QStringLiteral("lblPageView"));
        const auto click = [&](const char* name) { report.findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); };
        pageLabels << label->text();
        click("btnNext");
        pageLabels << label->text();
        click("btnLast");
        pageLabels << label->text();
        click("btnNext"); // stays on the last page
        pageLabels << label->text();
        click("btnFirst");
        pageLabels << label->text();

        report.setZoom(Report::ZoomWholePage);
        wholePage = view->pixmap().size();
        report.setZoom(200);
        doubled = view->pixmap().size();
        report.setZoom(100);
        report.grab().save(QDir(outputFolder()).filePath(QStringLiteral("muestra-vista-previa.png")));

        click("btnExport");
        click("btnExport");
        printers->mode = FilePrinters::Mode::Cancel;
        click("btnPrint"); // cancelled: no message
        printers->mode = FilePrinters::Mode::NoPrinter;
        click("btnPrint"); // failed: the error shown
    });
    EXPECT_EQ(pageLabels, QStringList({"Página 1 de 3", "Página 2 de 3", "Página 3 de 3", "Página 3 de 3",
                                       "Página 1 de 3"}));
    EXPECT_EQ(doubled, QSize(1587, 2245));
    EXPECT_LT(wholePage.height(), report.height());
    EXPECT_EQ(pdfPageCount(exported + QStringLiteral(".pdf")), 3);
    ASSERT_EQ(prompts->shown().size(), 3u);
    EXPECT_EQ(prompts->shown()[0].file.filter, QStringLiteral("Documento PDF (*.pdf)|*.pdf"));
    EXPECT_EQ(prompts->shown()[0].file.fileName, QStringLiteral("DRPrueba.pdf"));
}
