#include "platform/Spreadsheet.h"

#include "platform/VbError.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SpreadsheetReadBack.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

using namespace platform::spreadsheet;
using platform::DateValue;
using platform::Variant;
using platform::VbError;

using testsupport::errorOf;

class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app = createApplication();
        book = app->addWorkbook();
        sheet = book->sheet(1);
    }
    void TearDown() override
    {
        if (app->running())
            app->quit();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::shared_ptr<Application> app;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> sheet;
};

TEST_F(SpreadsheetTest, NewApplicationHasVersionAndOneSheet)
{
    EXPECT_EQ(app->Version(), "16.0");
    EXPECT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(sheet->name(), "Hoja1");
    EXPECT_EQ(book->addWorksheet()->name(), "Hoja2");
    EXPECT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(errorOf([&] { book->sheet(0); }), platform::vberr::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { book->sheet(3); }), platform::vberr::SubscriptOutOfRange);
    EXPECT_EQ(app->workbookCount(), 1);

    Application empty(QStringLiteral("11.0"), 0);
    EXPECT_EQ(empty.Version(), "11.0");
    EXPECT_EQ(empty.addWorkbook()->sheetCount(), 0);
    empty.quit();
}

// Each value written into B2 of its own workbook, saved and read back.
TEST_F(SpreadsheetTest, ValuesKeepTheirTypeInMemoryAndInTheFile)
{
    struct Case {
        const char* name;
        Variant value;
        QString type;   // t attribute; "-" for no cell at all
        QString text;   // the value as written
        QString format; // number format of the cell
        QString shown;  // displayText
    };
    const DateValue day(QDate(2012, 1, 9));
    const DateValue dayAndTime(QDate(2012, 1, 9), QTime(9, 5, 3));
    const std::vector<Case> cases = {
        {"long", Variant(42), "", "42", "General", "42"},
        {"integer", Variant(std::int16_t(-7)), "", "-7", "General", "-7"},
        {"double", Variant(1234.5), "", "1234.5", "General", "1234,5"},
        // Each number as its shortest decimal form, not to 16 digits
        // (887.8200000000001, 77518.14999999999).
        {"amount", Variant(887.82), "", "887.82", "General", "887,82"},
        {"amount below", Variant(77518.15), "", "77518.15", "General", "77518,15"},
        {"six places", Variant(-68.216778), "", "-68.216778", "General", "-68,216778"},
        // Shorter than the double at 16 digits is wrong too: 0.1 + 0.2 is
        // not 0.3.
        {"sum of tenths", Variant(0.1 + 0.2), "", "0.30000000000000004", "General", "0,3"},
        {"negative amount", Variant(-887.82), "", "-887.82", "General", "-887,82"},
        {"four places", Variant(0.5751), "", "0.5751", "General", "0,5751"},
        {"large", Variant(1e21), "", "1E+21", "General", "1E+21"},
        {"small", Variant(1e-7), "", "1E-07", "General", "1E-07"},
        {"boolean", Variant(true), "b", "1", "General", "VERDADERO"},
        {"text", Variant(QStringLiteral("Peña, Ana")), "inlineStr", "Peña, Ana", "General", "Peña, Ana"},
        {"numeric text stays text", Variant(QStringLiteral("007")), "inlineStr", "007", "General", "007"},
        {"text with markup", Variant(QStringLiteral("<b>A & B</b>")), "inlineStr", "<b>A & B</b>", "General",
         "<b>A & B</b>"},
        {"text with blanks around", Variant(QStringLiteral(" Ana ")), "inlineStr", " Ana ", "General", " Ana "},
        {"text with a control character", Variant(QStringLiteral("a\x01" "b")), "inlineStr", "a_x0001_b", "General",
         "a\x01" "b"},
        {"date", Variant(day), "", "40917", "dd/mm/yyyy", "09/01/2012"},
        {"date and time", Variant(dayAndTime), "", QString::number(dayAndTime.serial(), 'g', QLocale::FloatingPointShortest),
         "dd/mm/yyyy hh:mm:ss", "09/01/2012 09:05:03"},
        {"time alone", Variant(DateValue(0.5)), "", "0.5", "hh:mm:ss", "12:00:00"},
        // Before 1 March 1900 the sheet's serials are one less than ours.
        {"early 1900", Variant(DateValue(QDate(1900, 1, 1))), "", "1", "dd/mm/yyyy", "01/01/1900"},
        {"before 1900 as text", Variant(DateValue(QDate(1850, 5, 1))), "inlineStr", "01/05/1850", "General",
         "01/05/1850"},
        {"null", Variant::null(), "-", "", "General", ""},
        {"empty", Variant(), "-", "", "General", ""},
        {"empty text", Variant(QString()), "-", "", "General", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto wb = app->addWorkbook();
        auto ws = wb->sheet(1);
        ws->setValue(2, 2, c.value);
        ws->setValue(1, 1, Variant(QStringLiteral("x")));
        const bool stored = c.type != "-";
        EXPECT_EQ(ws->value(2, 2), stored ? c.value : Variant());
        EXPECT_EQ(ws->numberFormat(2, 2), c.format);
        EXPECT_EQ(ws->displayText(2, 2), c.shown);

        const QString file = path(QStringLiteral("v%1.xlsx").arg(i));
        wb->close(true, file);
        const auto back = xlsxread::read(file);
        ASSERT_TRUE(back.ok);
        const auto* cell = back.at(QStringLiteral("B2"));
        if (!stored) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, c.type);
        EXPECT_EQ(cell->value, c.text);
        EXPECT_EQ(cell->style.numberFormat, c.format);
    }
}

TEST_F(SpreadsheetTest, RowFontIsWrittenBoldAndInRgb)
{
    sheet->setValue(1, 1, Variant(QStringLiteral("Empresa")));
    sheet->setValue(1, 2, Variant(DateValue(QDate(2012, 1, 31))));
    sheet->setValue(2, 1, Variant(QStringLiteral("E01")));
    sheet->setRowBold(1, true);
    sheet->setRowColor(1, 0xFF0000); // automation value: blue
    sheet->setRowColor(3, 0x0000FF); // red, on an empty row
    EXPECT_TRUE(sheet->rowFont(1).bold);
    EXPECT_EQ(sheet->rowFont(1).color, 0xFF0000);
    EXPECT_FALSE(sheet->rowFont(2).bold);
    EXPECT_FALSE(sheet->rowFont(2).color.has_value());

    const QString file = path(QStringLiteral("fuente.xlsx"));
    book->close(true, file);
    const auto back = xlsxread::read(file);
    ASSERT_TRUE(back.ok);
    const auto* a1 = back.at(QStringLiteral("A1"));
    const auto* b1 = back.at(QStringLiteral("B1"));
    const auto* a2 = back.at(QStringLiteral("A2"));
    ASSERT_TRUE(a1 && b1 && a2);
    EXPECT_TRUE(a1->style.bold);
    EXPECT_EQ(a1->style.color, "FF0000FF");
    // A date in the heading row keeps both its format and the row's font.
    EXPECT_TRUE(b1->style.bold);
    EXPECT_EQ(b1->style.color, "FF0000FF");
    EXPECT_EQ(b1->style.numberFormat, "dd/mm/yyyy");
    EXPECT_FALSE(a2->style.bold);
    EXPECT_TRUE(a2->style.color.isEmpty());
    // The row formats themselves, so the empty cells of the row show them.
    EXPECT_TRUE(back.sheetXml.contains(QStringLiteral("<row r=\"1\"")));
    EXPECT_TRUE(back.sheetXml.contains(QStringLiteral("<row r=\"3\"")));
}

TEST_F(SpreadsheetTest, NothingReachesTheDiskBeforeASave)
{
    sheet->setValue(1, 1, Variant(1));
    const QString file = path(QStringLiteral("nada.xlsx"));
    book->close(false, file);
    EXPECT_FALSE(book->isOpen());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST_F(SpreadsheetTest, FailedSaveIs1004LeavesNothingAndKeepsTheWorkbookOpen)
{
    sheet->setValue(1, 1, Variant(1));
    const struct {
        const char* name;
        QString target;
    } cases[] = {
        {"missing folder", path(QStringLiteral("falta/libro.xlsx"))},
        {"a folder as target", dir.path()},
        {"no name", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { book->close(true, c.target); }), kAppError);
        EXPECT_TRUE(book->isOpen());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    book->close(false);
    EXPECT_FALSE(book->isOpen());
}

// A disk with no room left: the save's temporary goes to /dev/full. The
// failure carries ENOSPC, the target stays absent and the temporary's name
// is gone; a failure of another kind carries no such number.
TEST_F(SpreadsheetTest, ASaveOnAFullDiskSaysSoInItsNativeError)
{
    sheet->setValue(1, 1, Variant(QStringLiteral("sin sitio")));
    const QString target = path(QStringLiteral("libro.xlsx"));
    const QString temporary = path(QStringLiteral(".~libro.xlsx.%1.tmp").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), temporary));
    int native = 0;
    try {
        book->close(true, target);
        ADD_FAILURE() << "saved on a full disk";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kAppError);
        native = error.nativeError();
    }
    EXPECT_EQ(native, ENOSPC);
    EXPECT_TRUE(book->isOpen());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());

    try {
        book->close(true, path(QStringLiteral("falta/libro.xlsx")));
        ADD_FAILURE() << "saved in a missing folder";
    } catch (const VbError& error) {
        EXPECT_NE(error.nativeError(), ENOSPC);
    }
    book->close(false);
}

TEST_F(SpreadsheetTest, SaveReplacesAnExistingFileAndTakesBackslashes)
{
    const QString file = path(QStringLiteral("libro.xlsx"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
    }
    sheet->setValue(1, 1, Variant(QStringLiteral("nuevo")));
    QString windowsStyle = file;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    book->close(true, windowsStyle);
    const auto back = xlsxread::read(file);
    ASSERT_TRUE(back.ok);
    ASSERT_NE(back.at(QStringLiteral("A1")), nullptr);
    EXPECT_EQ(back.at(QStringLiteral("A1"))->value, "nuevo");
    // No temporary file left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});
}

// Many rows of two sheets: every number in its shortest form in its own
// cell, rows in order, the sheet's dimension from its rows and cells.
TEST_F(SpreadsheetTest, EveryRowOfEverySheetKeepsItsNumbersShortest)
{
    auto second = book->addWorksheet();
    const int rows = 500;
    const auto amount = [](int row, int column) { return (row * 37 + column * 11) % 100000 / 100.0 * 1.07; };
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= 3; ++column)
            sheet->setValue(row, column, Variant(amount(row, column)));
        second->setValue(row, 2, Variant(-amount(row, 4)));
    }
    sheet->setRowBold(rows + 2, true); // a formatted row with no cells, past the data

    const QString file = path(QStringLiteral("filas.xlsx"));
    book->close(true, file);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        const auto back = xlsxread::read(file, number);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.maxRow(), rows);
        EXPECT_TRUE(back.sheetXml.contains(number == 1 ? QStringLiteral("<dimension ref=\"A1:C502\"/>")
                                                       : QStringLiteral("<dimension ref=\"B1:B500\"/>")));
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= 3; ++column) {
                const double expected = number == 1 ? amount(row, column) : -amount(row, 4);
                const auto* cell = back.at(Worksheet::columnLetters(column) + QString::number(row));
                if (number == 2 && column != 2) {
                    EXPECT_EQ(cell, nullptr);
                    continue;
                }
                ASSERT_NE(cell, nullptr);
                // The shortest text that reads back as the same double.
                EXPECT_EQ(cell->value, QString::number(expected, 'g', QLocale::FloatingPointShortest)
                                           .replace(QStringLiteral("e+"), QStringLiteral("E+")));
                EXPECT_EQ(cell->value.toDouble(), expected);
            }
        }
    }
    EXPECT_TRUE(xlsxread::read(file, 1).sheetXml.contains(QStringLiteral("<row r=\"502\"")));
}

// A save killed midway leaves its hidden temporary; the next save into the
// folder removes those of processes no longer running, and nothing else.
TEST_F(SpreadsheetTest, ASaveRemovesTheTemporariesOfSavesThatDied)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString dead = QString::number(deadPid);
    const QString alive = QString::number(QCoreApplication::applicationPid());

    const QStringList removed = {
        QStringLiteral(".~FAC_DET_C0001ENE12_20120131-101010.xlsx.") + dead + QStringLiteral(".tmp"),
        QStringLiteral(".~USUS_LIS_E01_C0001.xls.") + dead + QStringLiteral(".tmp"),
    };
    const QStringList kept = {
        // A save of a running process.
        QStringLiteral(".~FAC_LIS_C0001ENE12_20120131-101010.xlsx.") + alive + QStringLiteral(".tmp"),
        // Other names.
        QStringLiteral(".~FAC_DET_C0001.xlsx.tmp"),
        QStringLiteral(".~FAC_DET_C0001.xlsx.") + dead + QStringLiteral(".tmp.bak"),
        QStringLiteral("FAC_DET_C0001.xlsx.") + dead + QStringLiteral(".tmp"),
        QStringLiteral("notas.txt"),
    };
    for (const QString& name : removed + kept) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }
    // A folder of that name is not a temporary.
    const QString folder = QStringLiteral(".~carpeta.xlsx.") + dead + QStringLiteral(".tmp");
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    // Nor is a temporary in another folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("otra")));
    const QString elsewhere = QStringLiteral("otra/") + removed.front();
    {
        QFile file(path(elsewhere));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    sheet->setValue(1, 1, Variant(1));
    book->close(true, path(QStringLiteral("libro.xlsx")));

    for (const QString& name : removed)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(path(folder)).isDir());
    EXPECT_TRUE(QFile::exists(path(elsewhere)));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("libro.xlsx"))));
}

TEST_F(SpreadsheetTest, ClosedWorkbookAndQuitApplicationAreDisconnected)
{
    auto other = app->addWorkbook();
    auto otherSheet = other->sheet(1);
    book->close(false);
    const std::vector<std::pair<const char*, std::function<void()>>> afterClose = {
        {"sheet value", [&] { sheet->setValue(1, 1, Variant(1)); }},
        {"sheet read", [&] { sheet->value(1, 1); }},
        {"row font", [&] { sheet->setRowBold(1, true); }},
        {"autofit", [&] { sheet->autoFitColumns(QStringLiteral("A:Z")); }},
        {"sheet count", [&] { book->sheetCount(); }},
        {"second close", [&] { book->close(false); }},
    };
    for (const auto& [name, action] : afterClose) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf(action), kDisconnected);
    }
    EXPECT_EQ(app->workbookCount(), 1);

    // Quit closes what is still open, without saving.
    const int running = runningApplications();
    app->quit();
    EXPECT_FALSE(app->running());
    EXPECT_FALSE(other->isOpen());
    EXPECT_EQ(runningApplications(), running - 1);
    EXPECT_EQ(errorOf([&] { otherSheet->value(1, 1); }), kDisconnected);
    EXPECT_EQ(errorOf([&] { app->Version(); }), kDisconnected);
    EXPECT_EQ(errorOf([&] { app->addWorkbook(); }), kDisconnected);

    // A sheet handle kept after its workbook is released stays disconnected.
    const int live = liveApplications();
    std::shared_ptr<Worksheet> orphan;
    {
        Application temporary;
        orphan = temporary.addWorkbook()->sheet(1);
        EXPECT_EQ(liveApplications(), live + 1);
    }
    EXPECT_EQ(liveApplications(), live);
    EXPECT_EQ(errorOf([&] { orphan->setValue(1, 1, Variant(1)); }), kDisconnected);
}

TEST_F(SpreadsheetTest, OutOfLimitsIs1004)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"row 0", [&] { sheet->setValue(0, 1, Variant(1)); }},
        {"column 0", [&] { sheet->setValue(1, 0, Variant(1)); }},
        {"row past the last", [&] { sheet->setValue(kMaxRows + 1, 1, Variant(1)); }},
        {"column past the last", [&] { sheet->value(1, kMaxColumns + 1); }},
        {"text too long", [&] { sheet->setValue(1, 1, Variant(QString(kMaxTextLength + 1, QLatin1Char('x')))); }},
        {"byte array", [&] { sheet->setValue(1, 1, Variant(QByteArray("ab"))); }},
        {"colour beyond 24 bits", [&] { sheet->setRowColor(1, 0x1000000); }},
        {"range without letters", [&] { sheet->autoFitColumns(QStringLiteral("1:2")); }},
        {"range with three parts", [&] { sheet->autoFitColumns(QStringLiteral("A:B:C")); }},
        {"range past XFD", [&] { sheet->autoFitColumns(QStringLiteral("A:XFE")); }},
    };
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf(action), kAppError);
    }
    sheet->setValue(kMaxRows, kMaxColumns, Variant(QString(kMaxTextLength, QLatin1Char('x'))));
    EXPECT_EQ(sheet->usedRows(), kMaxRows);
    EXPECT_EQ(sheet->usedColumns(), kMaxColumns);
    // Writing Empty clears the cell again.
    sheet->setValue(kMaxRows, kMaxColumns, Variant());
    EXPECT_EQ(sheet->usedRows(), 0);
    EXPECT_EQ(sheet->usedColumns(), 0);
}

TEST_F(SpreadsheetTest, AutoFitMeasuresTheShownTextsOfTheRangeOnly)
{
    sheet->setValue(1, 1, Variant(QStringLiteral("Empresa")));
    sheet->setValue(2, 1, Variant(QStringLiteral("E01")));
    sheet->setValue(2, 2, Variant(QStringLiteral("SERVICIOS DEL NORTE, SOCIEDAD LIMITADA")));
    sheet->setValue(2, 3, Variant(DateValue(QDate(2012, 1, 9))));
    sheet->setValue(2, 4, Variant(QStringLiteral("W")));
    sheet->setValue(2, 28, Variant(QStringLiteral("fuera del rango A:Z")));
    sheet->setRowBold(1, true);
    sheet->autoFitColumns(QStringLiteral("a:z"));

    const auto a = sheet->columnWidth(1);
    const auto b = sheet->columnWidth(2);
    const auto c = sheet->columnWidth(3);
    const auto d = sheet->columnWidth(4);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_GT(*b, *a);
    EXPECT_GT(*b, 30.0);
    // A date is as wide as its "dd/mm/yyyy" text: ten characters and a margin.
    EXPECT_GT(*c, 9.0);
    EXPECT_LT(*c, 13.0);
    EXPECT_LT(*d, *a);
    EXPECT_FALSE(sheet->columnWidth(5).has_value()); // empty column
    EXPECT_FALSE(sheet->columnWidth(28).has_value()); // past Z

    // Later writes do not refit; a bold heading is measured bold.
    sheet->setValue(3, 4, Variant(QString(300, QLatin1Char('M'))));
    EXPECT_EQ(sheet->columnWidth(4), d);
    sheet->autoFitColumns(4, 4);
    EXPECT_EQ(sheet->columnWidth(4), 255.0);

    auto plainBook = app->addWorkbook();
    auto plain = plainBook->sheet(1);
    plain->setValue(1, 1, Variant(QStringLiteral("Empresa")));
    plain->autoFitColumns(QStringLiteral("A"));
    EXPECT_GE(*a, *plain->columnWidth(1));
    plainBook->close(false);

    const QString file = path(QStringLiteral("anchos.xlsx"));
    book->close(true, file);
    const auto back = xlsxread::read(file);
    ASSERT_TRUE(back.ok);
    // The writer adds the cell padding to the stored width.
    EXPECT_NEAR(back.widths.value(2), *b, 1.0);
    EXPECT_GT(back.widths.value(2), back.widths.value(1));
    EXPECT_FALSE(back.widths.contains(28));
}

TEST(SpreadsheetColumns, LettersAndNumbers)
{
    const struct {
        int number;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(Worksheet::columnLetters(c.number), c.letters);
        EXPECT_EQ(Worksheet::columnNumber(QString::fromLatin1(c.letters)), c.number);
    }
    EXPECT_EQ(Worksheet::columnNumber(QStringLiteral("xfd")), 16384);
    for (const char* bad : {"", "A1", "XFE", "AAAA", "Ñ"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Worksheet::columnNumber(QString::fromUtf8(bad)), 0);
    }
}

TEST(SpreadsheetFactory, InstalledFactoryMakesTheApplications)
{
    auto previous = setApplicationFactory([] { return std::make_shared<Application>(QStringLiteral("11.0")); });
    EXPECT_EQ(createApplication()->Version(), "11.0");
    setApplicationFactory([]() -> std::shared_ptr<Application> {
        throw VbError(kCannotCreate, QStringLiteral("El componente ActiveX no puede crear el objeto"));
    });
    EXPECT_EQ(errorOf([] { createApplication(); }), kCannotCreate);
    setApplicationFactory(nullptr);
    EXPECT_EQ(createApplication()->Version(), "16.0");
    setApplicationFactory(previous);
}

} // namespace
