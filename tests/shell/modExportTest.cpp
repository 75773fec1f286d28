/*
 * Drives the export module's grid-to-spreadsheet export and its file-naming dialogues from a
 * temporary program folder, with a fixed clock and scripted prompts. The fixture points TARVO_HOME
 * at a fresh folder and writes the export folder into its ini file. Helpers build a nine-column
 * grid of payer rows, and a read-back of the saved workbook checks headings, cells, styles and
 * fitted widths. Failure cases swap the spreadsheet application factory, fill the disk or break
 * the folder setting, then check the boxes shown and that no file is left. A billing fixture adds
 * a database so the period part of billing names can be derived from a run.
 */
#include "shell/modExport.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"
#include "tests/support/SpreadsheetReadBack.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::DateValue;
using platform::Variant;
using platform::controls::DataGrid;
namespace mb = platform::mb;
namespace xl = platform::spreadsheet;
namespace X = shell::modExport;

// Every box scripted with expect() below carries this title, so a box with any other title fails
// to match.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// 9 January 2012, 09:05:03: every part of the stamp below 10.
const DateValue kNow(QDate(2012, 1, 9), QTime(9, 5, 3));
// kNow written as yyyyMMdd-hhmmss; every name proposed while the fixture's clock is unchanged ends
// with it, just before the extension.
const QString kStamp = QStringLiteral("20120109-090503");
// Flags of the rename question; with DefaultButton2 the second button, No, is the default.
constexpr int kAskRename = mb::YesNo + mb::Question + mb::DefaultButton2;
// Same buttons and default as the rename question, with the exclamation icon instead of the
// question icon.
constexpr int kAskReplace = mb::YesNo + mb::Exclamation + mb::DefaultButton2;
const QString kNamePrompt =
    QStringLiteral("Escriba un nombre correcto de fichero sin la extensión (ej.: \"nombre_fichero\")");

// The text must match the shown box character for character, including the two pairs of carriage
// returns around the full path.
QString renameQuestion(const QString& path)
{
    return QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: \r\r") + path
        + QStringLiteral("\r\r¿Desea modificar el nombre del fichero?");
}

// Takes the bare file name, not the path; the tests pass the name with its extension, e.g.
// "mia.xlsx".
QString replaceQuestion(const QString& name)
{
    return QStringLiteral("¡El fichero \"") + name + QStringLiteral("\" ya existe.\r\r¿Desea reemplazarlo?");
}

// Text of the critical box shown when a module routine fails, e.g. errorBox(52, "...",
// "CreaNombreFicheroBase"); procedure is the routine named in the box.
QString errorBox(int number, const QString& description, const char* procedure)
{
    return QStringLiteral("Error %1\r (").arg(number) + description + QStringLiteral(") en procedimiento ")
        + QString::fromLatin1(procedure) + QStringLiteral(" del Módulo modExport.");
}

// A program folder of its own (with its ini file), a fixed clock and a
// fresh working state for every test.
class ModExportTest : public ::testing::Test {
protected:
    // TARVO_HOME is changed before the working state is reset and before the ini path is looked
    // up, so the ini written below lands in the temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Kept so TearDown can put the caller's value back.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        app::Globales::ResetWorkingState();
        exportFolder = home.filePath(QStringLiteral("salidas"));
        // mkdir fails when the folder already exists; a new QTemporaryDir never holds one.
        ASSERT_TRUE(QDir().mkdir(exportFolder));
        // General/PATHEXPORT is the setting the naming routines read; some tests overwrite it with
        // an empty value, a file or a missing path.
        setIniExportFolder(exportFolder);
    }
    // After each test no spreadsheet application may still be running or alive and the mouse
    // pointer must be back to 0, which catches exports that leave either behind on a failure path.
    void TearDown() override
    {
        EXPECT_EQ(xl::runningApplications(), 0);
        EXPECT_EQ(xl::liveApplications(), 0);
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
        qputenv("TARVO_HOME", previousHome);
        app::Globales::ResetWorkingState();
    }

    // An ASSERT inside a void helper only returns from the helper; the calling test goes on.
    void setIniExportFolder(const QString& folder)
    {
        ASSERT_TRUE(platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                            QStringLiteral("PATHEXPORT"), folder));
    }
    // Joined with a plain '/', matching how the module's returned paths are compared in EXPECT_EQ.
    QString inExport(const QString& name) const { return exportFolder + QLatin1Char('/') + name; }
    // One byte is written so the file exists on disk before the export looks for it.
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Hidden files are listed too, so a leftover temporary file starting with ".~" would make the
    // folder non-empty.
    QStringList exportFiles() const
    {
        return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden);
    }

    // Removed with all its contents when the fixture is destroyed.
    QTemporaryDir home;
    QByteArray previousHome;
    QString exportFolder;
    // Fixes "now" for the whole test; StampPartsBelowTenHaveALeadingZero moves it with set().
    platform::ScopedClock clock{kNow};
};

// --- The grid -------------------------------------------------------------------

struct GridColumn {
    const char* field;
    const char* caption;
    // Default width for every column but ESTRECHA, which is given 0.
    double width = 1200;
    // Only OCULTA is hidden.
    bool visible = true;
};

// Nine fields in the order payerRow fills them. OCULTA is hidden and ESTRECHA is visible with zero
// width; an only-visible export leaves both out. With the two fixed columns in front, the visible
// ones land in A to I, so NOMBRE_PAG is F and NOTAS is I.
const std::vector<GridColumn> kColumns = {
    {"COD_EMPRESA", "Empresa pagador"},
    {"COD_CTO", "Contrato pagador"},
    {"NIF_PAG", "NIF"},
    {"NOMBRE_PAG", "Nombre"},
    {"IMPORTE", "Importe"},
    {"FALTA_PAG", "Fecha alta"},
    {"OCULTA", "Oculta", 1200, false},
    {"ESTRECHA", "Estrecha", 0, true},
    {"NOTAS", "Notas"},
};

std::vector<Variant> payerRow(int i)
{
    return {Variant(QStringLiteral("E01")),
            Variant(QStringLiteral("C0001")),
            Variant(QStringLiteral("%1Z").arg(10000000 + i)),
            Variant(QStringLiteral("PAGADOR %1").arg(i, 3, 10, QLatin1Char('0'))),
            Variant(i * 10.5),
            Variant(DateValue(QDate(2012, 1, 1).addDays(i))),
            Variant(QStringLiteral("oculta %1").arg(i)),
            Variant(QStringLiteral("estrecha %1").arg(i)),
            i % 2 == 0 ? Variant::null() : Variant(QStringLiteral("nota %1").arg(i))};
}

// Result columns are named by field, grid columns get caption, width and visibility before the
// recordset named PAGADORES is bound.
std::unique_ptr<DataGrid> makeGrid(int rows)
{
    std::vector<platform::db::ColumnInfo> info(kColumns.size());
    for (size_t i = 0; i < kColumns.size(); ++i)
        info[i].name = QString::fromLatin1(kColumns[i].field);
    platform::db::ResultTable table(std::move(info));
    for (int i = 0; i < rows; ++i)
        table.appendRow(payerRow(i));
    auto grid = std::make_unique<DataGrid>();
    for (const GridColumn& c : kColumns) {
        auto& column = grid->Columns().Add(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        column.setVisible(c.visible);
    }
    grid->setDataSource(platform::db::Recordset::fromRows(QStringLiteral("PAGADORES"), std::move(table)));
    // The scrolling test compares FirstRow before and after the export, which relies on this fixed
    // size.
    grid->resize(600, 200);
    return grid;
}

// Reads row 1 from A to Z and stops at the first empty cell, so at most 26 captions are returned
// and a gap ends the list.
QStringList headings(const xlsxread::Sheet& sheet)
{
    QStringList list;
    for (int c = 1; c <= 26; ++c) {
        const auto* cell = sheet.at(xl::Worksheet::columnLetters(c) + QLatin1Char('1'));
        if (!cell)
            break;
        list << cell->value;
    }
    return list;
}

// --- Whole exports -----------------------------------------------------------------

TEST_F(ModExportTest, GridExportWritesTheLayoutAndNamesTheFile)
{
    auto grid = makeGrid(3);
    // Row 2 is selected beforehand so the check after the export shows the selection is not moved.
    grid->setRow(2);
    // Proposed name: prefix, company, contract and stamp joined by underscores, then the
    // extension, inside the export folder.
    const QString expected = inExport(QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx"));
    ScriptedPrompts prompts;
    // Answering No keeps the proposed path, so the saved path equals expected.
    prompts->expect(renameQuestion(expected), kAskRename, kTitle, mb::No);

    const QString saved = X::ExportaGridAExcel(*grid, QStringLiteral("E01"), QStringLiteral("C0001"),
                                               X::kPrefijoPagadores, QString(), true);
    EXPECT_EQ(saved, expected);
    // The working-state folder is set from the ini during the export.
    EXPECT_EQ(app::Globales::PATHEXPORT, exportFolder);
    EXPECT_EQ(grid->Row(), 2);

    const auto sheet = xlsxread::read(saved);
    ASSERT_TRUE(sheet.ok);
    // Empresa and Contrato come first, then the seven visible grid columns; Oculta and Estrecha
    // are absent.
    EXPECT_EQ(headings(sheet), (QStringList{"Empresa", "Contrato", "Empresa pagador", "Contrato pagador", "NIF",
                                            "Nombre", "Importe", "Fecha alta", "Notas"}));
    // The heading row plus three data rows.
    EXPECT_EQ(sheet.maxRow(), 4);
    for (int c = 1; c <= 9; ++c) {
        const auto* head = sheet.at(xl::Worksheet::columnLetters(c) + QLatin1Char('1'));
        SCOPED_TRACE(c);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->type, "inlineStr");
        EXPECT_TRUE(head->style.bold);
        // ARGB colour of the heading font.
        EXPECT_EQ(head->style.color, "FF0000FF"); // blue
        EXPECT_TRUE(sheet.widths.contains(c));    // fitted
    }
    // Data start at row 2; A and B repeat company and contract on every row, not only the first.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString r = QString::number(i + 2);
        const auto* company = sheet.at("A" + r);
        const auto* contract = sheet.at("B" + r);
        const auto* name = sheet.at("F" + r);
        const auto* amount = sheet.at("G" + r);
        const auto* date = sheet.at("H" + r);
        const auto* notes = sheet.at("I" + r);
        ASSERT_TRUE(company && contract && name && amount && date);
        EXPECT_EQ(company->value, "E01");
        EXPECT_EQ(contract->value, "C0001");
        EXPECT_FALSE(company->style.bold);
        EXPECT_EQ(name->value, QStringLiteral("PAGADOR %1").arg(i, 3, 10, QLatin1Char('0')));
        // An empty cell type means a plain number: amounts are numbers, and dates are written as
        // their serial with a dd/mm/yyyy format rather than as text.
        EXPECT_EQ(amount->type, "");
        EXPECT_DOUBLE_EQ(amount->value.toDouble(), i * 10.5);
        EXPECT_EQ(date->type, "");
        EXPECT_EQ(date->value.toDouble(), DateValue(QDate(2012, 1, 1).addDays(i)).serial());
        EXPECT_EQ(date->style.numberFormat, "dd/mm/yyyy");
        if (i % 2 == 0)
            EXPECT_EQ(notes, nullptr); // Null leaves the cell empty
        else
            ASSERT_NE(notes, nullptr);
    }
}

TEST_F(ModExportTest, ColumnChoiceFollowsVisibilityAndTheExclusionList)
{
    // The two columns every export puts in front, whatever the case.
    const QStringList fixed = {"Empresa", "Contrato"};
    struct Case {
        const char* name;
        bool onlyVisible;
        QString excluded;
        QStringList captions;
    };
    // The exclusion list is split on spaces and matched with case; it removes a column even when
    // hidden columns are included. The fourth case shows "cod_empresa" excludes nothing.
    const std::vector<Case> cases = {
        {"visible only", true, "",
         fixed + QStringList{"Empresa pagador", "Contrato pagador", "NIF", "Nombre", "Importe", "Fecha alta", "Notas"}},
        {"hidden and zero width too", false, "",
         fixed + QStringList{"Empresa pagador", "Contrato pagador", "NIF", "Nombre", "Importe", "Fecha alta", "Oculta",
                             "Estrecha", "Notas"}},
        {"two fields excluded", true, "COD_EMPRESA COD_CTO",
         fixed + QStringList{"NIF", "Nombre", "Importe", "Fecha alta", "Notas"}},
        {"other letter case does not match", true, "cod_empresa COD_CTO",
         fixed + QStringList{"Empresa pagador", "NIF", "Nombre", "Importe", "Fecha alta", "Notas"}},
        {"exclusion beats only-visible false", false, "OCULTA NOTAS",
         fixed + QStringList{"Empresa pagador", "Contrato pagador", "NIF", "Nombre", "Importe", "Fecha alta",
                             "Estrecha"}},
    };
    // One grid serves every case; each case gets its own prefix (CASO0_, CASO1_...) so names made
    // within the same second do not collide and no replace question is raised.
    auto grid = makeGrid(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        const QString prefix = QStringLiteral("CASO%1_").arg(i);
        const QString saved = X::ExportaGridAExcel(*grid, QStringLiteral("E01"), QStringLiteral("C0001"), prefix,
                                                   c.excluded, c.onlyVisible);
        ASSERT_FALSE(saved.isEmpty());
        const auto sheet = xlsxread::read(saved);
        EXPECT_EQ(headings(sheet), c.captions);
        // Heading row plus the grid's two rows.
        EXPECT_EQ(sheet.maxRow(), 3);
    }
}

TEST_F(ModExportTest, ScrolledGridStillExportsEveryRowInOrder)
{
    constexpr int kRows = 60;
    // Sixty rows are more than fit in the grid's fixed size, so some are off screen.
    auto grid = makeGrid(kRows);
    grid->show();
    grid->setRow(0);
    // The assertion makes sure the scroll took effect; without it the restore checks at the end
    // would prove nothing.
    grid->Scroll(0, 40);
    ASSERT_GT(grid->FirstRow(), 0);
    grid->setRow(1); // a row near the bottom, counted from the first shown
    const int firstShown = grid->FirstRow();
    // Selection and first shown row are taken after the scroll, to be compared once the export has
    // walked all rows.
    const Variant current = grid->Bookmark();

    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    const QString saved = X::ExportaGridAExcel(*grid, QStringLiteral("E01"), QStringLiteral("C0001"),
                                               X::kPrefijoUsuarios, QString(), true);
    ASSERT_FALSE(saved.isEmpty());
    const auto sheet = xlsxread::read(saved);
    // Every row is exported, not just those on screen: 60 data rows plus the heading row.
    EXPECT_EQ(sheet.maxRow(), kRows + 1);
    for (int i = 0; i < kRows; ++i) {
        // F holds Nombre; the zero-padded number checks the rows come out in grid order.
        const auto* name = sheet.at(QStringLiteral("F%1").arg(i + 2));
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(name->value, QStringLiteral("PAGADOR %1").arg(i, 3, 10, QLatin1Char('0')));
    }
    // The user's place is given back.
    EXPECT_EQ(grid->Bookmark(), current);
    EXPECT_EQ(grid->FirstRow(), firstShown);
}

TEST_F(ModExportTest, EmptyGridGivesTheHeadingRowAlone)
{
    // A grid with no rows still produces a saved workbook.
    auto grid = makeGrid(0);
    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    const QString saved = X::ExportaGridAExcel(*grid, QStringLiteral("E01"), QStringLiteral("C0001"),
                                               X::kPrefijoPagadores, QString(), true);
    ASSERT_FALSE(saved.isEmpty());
    const auto sheet = xlsxread::read(saved);
    EXPECT_EQ(sheet.maxRow(), 1);
    // Two fixed columns plus the seven visible grid columns.
    EXPECT_EQ(headings(sheet).size(), 9);
}

TEST_F(ModExportTest, ColumnsAfterZAreWrittenButNotFitted)
{
    // Thirty fields C0 to C29 with long values, so fitting would give each column a width.
    std::vector<platform::db::ColumnInfo> info(30);
    std::vector<Variant> row;
    for (int i = 0; i < 30; ++i) {
        info[static_cast<size_t>(i)].name = QStringLiteral("C%1").arg(i);
        row.emplace_back(QStringLiteral("valor bastante largo %1").arg(i));
    }
    platform::db::ResultTable table(std::move(info));
    table.appendRow(row);
    DataGrid grid;
    grid.setDataSource(platform::db::Recordset::fromRows(QStringLiteral("ANCHA"), std::move(table)));
    // Binding the data source alone creates one grid column per field.
    ASSERT_EQ(grid.Columns().Count(), 30);

    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    // Empty exclusion list; only visible columns, which here are all thirty.
    const QString saved =
        X::ExportaGridAExcel(grid, QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("ANCHA_"), {}, true);
    const auto sheet = xlsxread::read(saved);
    ASSERT_TRUE(sheet.ok);
    // The two fixed columns plus thirty grid columns end at column 32, AF.
    ASSERT_NE(sheet.at(QStringLiteral("AF2")), nullptr); // 2 + 30 columns
    EXPECT_EQ(sheet.at(QStringLiteral("AF2"))->value, "valor bastante largo 29");
    // Widths are fitted only up to column 26 (Z); column 27 onward is written but left unfitted.
    EXPECT_TRUE(sheet.widths.contains(26));
    EXPECT_FALSE(sheet.widths.contains(27));
}

// --- Failures of a whole export ------------------------------------------------------

TEST_F(ModExportTest, ApplicationThatCannotStartIsReportedAndNothingIsWritten)
{
    // The replacement factory throws kCannotCreate instead of giving an application; the factory
    // in use before is kept to be put back.
    auto previous = xl::setApplicationFactory([]() -> std::shared_ptr<xl::Application> {
        throw platform::VbError(xl::kCannotCreate, QStringLiteral("El componente ActiveX no puede crear el objeto"));
    });
    auto grid = makeGrid(2);
    ScriptedPrompts prompts;
    // Two boxes in order: the critical error report naming CreaDocumentoExcel, then the general
    // failure message; the export returns an empty path.
    prompts->expect(errorBox(429, QStringLiteral("El componente ActiveX no puede crear el objeto"), "CreaDocumentoExcel"),
                    mb::Critical, kTitle, mb::OK);
    prompts->expect(QStringLiteral("Ha habido un error al intentar crear el documento de \"Excel\"."),
                    mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(X::ExportaGridAExcel(*grid, "E01", "C0001", X::kPrefijoPagadores, {}, true), QString());
    // EXPECT does not return on failure, so the factory is always put back here before the folder
    // is checked.
    xl::setApplicationFactory(previous);
    EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(ModExportTest, WriterFailureEndsQuietlyWithoutAFile)
{
    // The name typed is a folder: the save cannot write there (1004).
    ASSERT_TRUE(QDir().mkdir(inExport(QStringLiteral("carpeta.xlsx"))));
    auto grid = makeGrid(2);
    ScriptedPrompts prompts;
    prompts->answer(mb::Yes);
    prompts->answerInput(QStringLiteral("carpeta"));
    EXPECT_EQ(X::ExportaGridAExcel(*grid, "E01", "C0001", X::kPrefijoPagadores, {}, true), QString());
    // Only the rename question is shown: this failure ends the export without an error box.
    EXPECT_EQ(prompts->messageBoxes().size(), 1u); // the question only, no report
    EXPECT_TRUE(exportFiles().isEmpty());
}

// A disk with no room left under the export folder: the save's temporary
// file is written to /dev/full, which takes no byte. The box names the file,
// the folder, why and what to do; no file is left. Before, nothing was said
// here and the list window only said that the export had not been possible.
TEST_F(ModExportTest, AnExportFolderWhoseDiskIsFullIsNamedWithWhy)
{
    // The name the export proposes under the fixed clock.
    const QString name = QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx");
    // The temporary path the save is expected to write first: ".~", the file name, the process id
    // and ".tmp" in the export folder.
    const QString temporary =
        inExport(QStringLiteral(".~%1.%2.tmp").arg(name).arg(QCoreApplication::applicationPid()));
    // Linking that path to /dev/full makes every write to it fail for lack of space.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), temporary));
    auto grid = makeGrid(3);
    ScriptedPrompts prompts;
    // The rename question is answered No; the second box must name file, folder and the full disk,
    // with an OK button only.
    prompts->expect(renameQuestion(inExport(name)), kAskRename, kTitle, mb::No);
    prompts->expect(QStringLiteral("No se ha podido guardar el fichero \"") + name +
                        QStringLiteral("\" en la carpeta de exportación \"") + exportFolder +
                        QStringLiteral("\": no queda espacio libre en su disco.\r\rLibere espacio en ese disco, o elija "
                                       "otra carpeta en \"Carpeta Export\" de \"Configuración\" > \"Opciones...\", y "
                                       "repita la exportación. No se ha guardado ningún fichero."),
                    mb::Exclamation + mb::OKOnly, kTitle, mb::OK);
    EXPECT_EQ(X::ExportaGridAExcel(*grid, QStringLiteral("E01"), QStringLiteral("C0001"), X::kPrefijoPagadores,
                                   QString(), true),
              QString());
    // Both scripted boxes were shown, none left over.
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    // On failure the stream prints whatever files were left.
    EXPECT_TRUE(exportFiles().isEmpty()) << exportFiles().join(u' ').toStdString();
}

// Scripted prompts that also note the mouse pointer at each box.
class PointerNotingPrompts : public platform::ScriptedPromptService {
public:
    // Records the pointer before delegating, so each entry shows the pointer while that box was
    // up.
    int messageBox(const platform::MessageBoxRequest& request) override
    {
        pointers.push_back(platform::WaitCursor::mousePointer());
        return ScriptedPromptService::messageBox(request);
    }
    // One entry per message box, in the order shown.
    std::vector<int> pointers;
};

TEST_F(ModExportTest, MissingExportFolderParentIsReportedAndNothingIsSaved)
{
    // A folder whose parent is missing too; the last test of this section shows that a missing
    // folder alone is made.
    const QString unreachable = home.filePath(QStringLiteral("no/existe"));
    setIniExportFolder(unreachable);
    auto grid = makeGrid(1);
    // Installed with setPrompts directly instead of the ScriptedPrompts wrapper; the unexpected
    // handler turns any box not scripted into a test failure. The previous service is put back
    // after the call.
    auto prompts = std::make_shared<PointerNotingPrompts>();
    prompts->setUnexpectedHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    auto previous = platform::setPrompts(prompts);
    // Error 76 is reported from CreaNombreFicheroGeneralExcel, then the general failure box.
    prompts->expect(errorBox(76, QStringLiteral("No se ha encontrado la ruta de acceso"), "CreaNombreFicheroGeneralExcel"),
                    mb::Critical, kTitle, mb::OK);
    prompts->expect(QStringLiteral("Error al generar el fichero de exportarcion a excel."), mb::Exclamation, kTitle,
                    mb::OK);
    EXPECT_EQ(X::ExportaGridAExcel(*grid, "E01", "C0001", X::kPrefijoPagadores, {}, true), QString());
    platform::setPrompts(previous);
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    // The hourglass shows during the export and is lifted before the
    // failure message.
    EXPECT_EQ(prompts->pointers, (std::vector<int>{11, 0}));
    // Neither the folder nor its parent is created.
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

// --- Building blocks----------------------------------------------------------------------------

TEST(ModExportList, FieldIsMatchedWholeExactlyAndWithCase)
{
    // Entries are split on single spaces and compared whole and with case. A field containing a
    // space never matches. An empty field matches only when the list has an empty entry, from a
    // double, leading or trailing space; an empty list has none.
    const struct {
        const char* field;
        const char* list;
        bool found;
    } cases[] = {
        {"COD_EMPRESA", "", false},
        {"", "", false},
        {"COD_EMPRESA", "COD_EMPRESA", true},
        {"COD_CTO", "COD_EMPRESA COD_CTO", true},
        {"cod_cto", "COD_EMPRESA COD_CTO", false},
        {"COD", "COD_EMPRESA COD_CTO", false},
        {"COD_EMPRESA COD_CTO", "COD_EMPRESA COD_CTO", false},
        {" COD_CTO", "COD_EMPRESA  COD_CTO", false},
        // Two spaces in a row make an empty entry, which an unbound column has.
        {"", "COD_EMPRESA  COD_CTO", true},
        {"", "COD_EMPRESA ", true},
        {"COD_CTO", " COD_CTO ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " in [" + c.list + "]");
        EXPECT_EQ(X::EstaEnLaListaDeCampos(QString::fromLatin1(c.field), QString::fromLatin1(c.list)), c.found);
    }
}

// A version of 12.0 or more gives xlsx; lower, empty or non-numeric versions give xls. Each pass
// quits its application and restores the factory so TearDown finds none running.
TEST(ModExportDocument, ExtensionFollowsTheApplicationVersion)
{
    const struct {
        const char* version;
        const char* extension;
    } cases[] = {{"16.0", "xlsx"}, {"12.0", "xlsx"}, {"11.0", "xls"}, {"9.0", "xls"}, {"", "xls"}, {"abc", "xls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const QString version = QString::fromLatin1(c.version);
        auto previous = xl::setApplicationFactory([version] { return std::make_shared<xl::Application>(version); });
        std::shared_ptr<xl::Application> xlApp;
        std::shared_ptr<xl::Workbook> xlBook;
        std::shared_ptr<xl::Worksheet> xlSheet;
        // A non-empty start value shows the extension is overwritten, not appended to.
        QString extension = QStringLiteral("sin tocar");
        EXPECT_TRUE(X::CreaDocumentoExcel(xlApp, xlBook, xlSheet, extension));
        EXPECT_EQ(extension, c.extension);
        ASSERT_TRUE(xlSheet);
        // The sheet handed back is the workbook's first sheet.
        EXPECT_EQ(xlSheet, xlBook->sheet(1));
        xlApp->quit();
        xl::setApplicationFactory(previous);
    }
}

TEST(ModExportDocument, WorkbookWithoutSheetsGetsOne)
{
    // The factory's second argument is 0; CreaDocumentoExcel is expected to end with exactly one
    // sheet, named Hoja1.
    auto previous = xl::setApplicationFactory([] { return std::make_shared<xl::Application>(QStringLiteral("16.0"), 0); });
    std::shared_ptr<xl::Application> xlApp;
    std::shared_ptr<xl::Workbook> xlBook;
    std::shared_ptr<xl::Worksheet> xlSheet;
    QString extension;
    EXPECT_TRUE(X::CreaDocumentoExcel(xlApp, xlBook, xlSheet, extension));
    EXPECT_EQ(xlBook->sheetCount(), 1);
    EXPECT_EQ(xlSheet->name(), "Hoja1");
    xlApp->quit();
    xl::setApplicationFactory(previous);
}

// --- The name dialogue ---------------------------------------------------------------------

TEST_F(ModExportTest, NoToTheQuestionKeepsTheProposedPath)
{
    ScriptedPrompts prompts;
    // The base dialogue takes the folder with its trailing slash and joins it to the name as
    // given.
    const QString folder = exportFolder + QLatin1Char('/');
    prompts->expect(renameQuestion(folder + "LISTA.xlsx"), kAskRename, kTitle, mb::No);
    EXPECT_EQ(X::CreaNombreFicheroBase(folder, QStringLiteral("LISTA.xlsx"), QStringLiteral("xlsx")),
              folder + "LISTA.xlsx");
}

TEST_F(ModExportTest, RenamingTrimsAndAsksAgainWhileTheAnswerIsEmpty)
{
    ScriptedPrompts prompts;
    const QString folder = exportFolder + QLatin1Char('/');
    // Yes opens the input box; the first two answers give nothing usable, so the box is shown
    // again each time.
    prompts->answer(mb::Yes);
    prompts->answerInput(QString());             // Cancel
    prompts->answerInput(QStringLiteral("   ")); // spaces alone
    prompts->answerInput(QStringLiteral("  mi lista  "));
    // The kept answer is trimmed on both sides, and the extension passed is added.
    EXPECT_EQ(X::CreaNombreFicheroBase(folder, QStringLiteral("LISTA_1.xlsx"), QStringLiteral("xlsx")),
              folder + "mi lista.xlsx");
    std::vector<platform::InputBoxRequest> inputs;
    for (const auto& shown : prompts->shown())
        if (shown.kind == platform::ShownPrompt::Kind::InputBox)
            inputs.push_back(shown.input);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].prompt, kNamePrompt);
    EXPECT_EQ(inputs[0].title, "Nombre del Fichero");
    // The first input box proposes the current name without its extension; after an empty answer
    // the next boxes propose nothing.
    EXPECT_EQ(inputs[0].defaultText, "LISTA_1");
    EXPECT_EQ(inputs[1].defaultText, "");
    EXPECT_EQ(inputs[2].defaultText, "");
}

// Both the proposed name and mia.xlsx exist. No to the rename question leads to the replace
// question; No there opens the input box with the proposed stem. " mia " is trimmed, mia.xlsx also
// exists, so the replace question and the input box come back, now proposing "mia"; "otra" does
// not exist and is returned.
TEST_F(ModExportTest, ExistingFileAnsweredNoBringsBackThePromptWithTheLastName)
{
    const QString proposed = QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx");
    touch(inExport(proposed));
    touch(inExport(QStringLiteral("mia.xlsx")));
    ScriptedPrompts prompts;
    prompts->expect(renameQuestion(inExport(proposed)), kAskRename, kTitle, mb::No);
    prompts->expect(replaceQuestion(proposed), kAskReplace, kTitle, mb::No);
    prompts->answerInput(QStringLiteral(" mia "));
    prompts->expect(replaceQuestion(QStringLiteral("mia.xlsx")), kAskReplace, kTitle, mb::No);
    prompts->answerInput(QStringLiteral("otra"));
    // Passed by reference; the routine may change it.
    QString extension = QStringLiteral("xlsx");
    EXPECT_EQ(X::CreaNombreFicheroGeneralExcel("E01", "C0001", X::kPrefijoPagadores, extension),
              inExport(QStringLiteral("otra.xlsx")));
    QStringList proposals;
    for (const auto& shown : prompts->shown())
        if (shown.kind == platform::ShownPrompt::Kind::InputBox)
            proposals << shown.input.defaultText;
    EXPECT_EQ(proposals, (QStringList{QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp, QStringLiteral("mia")}));
}

TEST_F(ModExportTest, ExistingFileAnsweredYesIsReplacedByTheSave)
{
    const QString proposed = QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx");
    touch(inExport(proposed));
    auto grid = makeGrid(1);
    ScriptedPrompts prompts;
    // Queued answers are used in order: this No goes to the rename question, then the replace
    // question is answered Yes.
    prompts->answer(mb::No);
    prompts->expect(replaceQuestion(proposed), kAskReplace, kTitle, mb::Yes);
    EXPECT_EQ(X::ExportaGridAExcel(*grid, "E01", "C0001", X::kPrefijoPagadores, {}, true), inExport(proposed));
    // The one-byte file is overwritten by a readable workbook.
    EXPECT_TRUE(xlsxread::read(inExport(proposed)).ok);
    // Only the saved file is left in the folder; no temporary file remains.
    EXPECT_EQ(exportFiles(), QStringList{proposed});
}

// A folder named like the file and a hidden file of that name both leave the path as proposed with
// no replace question; only one answer is scripted.
TEST_F(ModExportTest, HiddenFilesAndFoldersDoNotCountAsExisting)
{
    ASSERT_TRUE(QDir().mkdir(inExport(QStringLiteral("carpeta.xlsx"))));
    touch(inExport(QStringLiteral(".oculto.xlsx")));
    const QString folder = exportFolder + QLatin1Char('/');
    for (const char* name : {"carpeta.xlsx", ".oculto.xlsx"}) {
        SCOPED_TRACE(name);
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        EXPECT_EQ(X::CreaNombreFicheroBase(folder, QString::fromLatin1(name), "xlsx"), folder + name);
    }
}

// The base dialogue checks the typed name and reports error 52 with an empty result; the billing
// dialogue returns a typed name as it is, even one with "*".
TEST_F(ModExportTest, NameAFileCannotHaveIsReportedByTheBaseDialogueOnly)
{
    const QString folder = exportFolder + QLatin1Char('/');
    {
        ScriptedPrompts prompts;
        prompts->answer(mb::Yes);
        prompts->answerInput(QStringLiteral("mal:nombre"));
        prompts->expect(errorBox(52, QStringLiteral("Nombre o número de archivo incorrecto"), "CreaNombreFicheroBase"),
                        mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(X::CreaNombreFicheroBase(folder, "LISTA.xlsx", "xlsx"), QString());
    }
    {
        // The billing dialogue passes over the failed test: the name comes
        // back as typed.
        ScriptedPrompts prompts;
        prompts->answer(mb::Yes);
        prompts->answerInput(QStringLiteral("mal*nombre"));
        QString extension = QStringLiteral("xlsx");
        // Arguments: company, contract, "12", run "0000", kind 1, prefix, extension; run 0000 adds
        // no period to the name.
        EXPECT_EQ(X::CreaNombreFicheroFacturacionExcel("E01", "C0001", "12", "0000", 1, X::kPrefijoFacturas, extension),
                  folder + "mal*nombre.xlsx");
    }
}

TEST_F(ModExportTest, TypedNamesThatWouldLeaveTheFolderAreRefusedAndAskedAgain)
{
    const QString refusal = QStringLiteral(
        "El nombre del fichero no puede contener los caracteres \"/\" ni \"\\\" ni ser \"..\": el fichero se graba "
        "siempre en la carpeta de exportación.");
    const QString folder = exportFolder + QLatin1Char('/');
    // Names holding "/" or "\", or being ".." or ".", are refused after trimming; each is run
    // through both dialogues. After the refusal box the input box comes back proposing the refused
    // name trimmed.
    for (const char* bad : {"../x", "a/b", "a\\b", "..", ".", "../../escape1", " /tmp/abs "}) {
        SCOPED_TRACE(bad);
        for (const bool billing : {false, true}) {
            SCOPED_TRACE(billing ? "billing dialogue" : "base dialogue");
            ScriptedPrompts prompts;
            prompts->answer(mb::Yes);
            prompts->answerInput(QString::fromLatin1(bad));
            prompts->expect(refusal, mb::Exclamation + mb::OKOnly, kTitle, mb::OK);
            prompts->answerInput(QStringLiteral("bueno"));
            QString extension = QStringLiteral("xlsx");
            const QString path =
                billing ? X::CreaNombreFicheroFacturacionExcel("E01", "C0001", "12", "0000", 1, X::kPrefijoFacturas,
                                                               extension)
                        : X::CreaNombreFicheroBase(folder, QStringLiteral("LISTA.xlsx"), QStringLiteral("xlsx"));
            EXPECT_EQ(path, folder + "bueno.xlsx");
            QStringList proposals;
            for (const auto& shown : prompts->shown())
                if (shown.kind == platform::ShownPrompt::Kind::InputBox)
                    proposals << shown.input.defaultText;
            ASSERT_EQ(proposals.size(), 2);
            EXPECT_EQ(proposals[1], QString::fromLatin1(bad).trimmed()) << "the refused name, to be corrected";
        }
    }
}

// The same refusal during a whole export: the save lands inside the export folder under the
// corrected name.
TEST_F(ModExportTest, AGridExportNamedOutsideTheFolderWritesInsideIt)
{
    auto grid = makeGrid(1);
    ScriptedPrompts prompts;
    prompts->answer(mb::Yes);
    prompts->answerInput(QStringLiteral("../../escape1"));
    // Answers the refusal box.
    prompts->answer(mb::OK);
    prompts->answerInput(QStringLiteral("escape1"));
    EXPECT_EQ(X::ExportaGridAExcel(*grid, "E01", "C0001", X::kPrefijoPagadores, {}, true),
              inExport(QStringLiteral("escape1.xlsx")));
    EXPECT_EQ(exportFiles(), QStringList{QStringLiteral("escape1.xlsx")});
    // Nothing is written two levels above the export folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(exportFolder).absoluteFilePath(QStringLiteral("../../escape1.xlsx"))));
}

TEST_F(ModExportTest, AProposedNameWithAFolderInItIsNeverUsed)
{
    // Codes end up in the proposed name; one holding "/" gives no name.
    {
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        // A contract code with "/" makes the proposed name itself unusable; the rename question is
        // still asked first, then error 52 is reported from CreaNombreFicheroBase and no name is
        // returned.
        prompts->expect(errorBox(52, QStringLiteral("Nombre o número de archivo incorrecto"), "CreaNombreFicheroBase"),
                        mb::Critical, kTitle, mb::OK);
        QString extension = QStringLiteral("xlsx");
        EXPECT_EQ(X::CreaNombreFicheroGeneralExcel("E01", "../C1", X::kPrefijoPagadores, extension), QString());
    }
    {
        // The billing dialogue reports nothing, but gives no name either.
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        QString extension = QStringLiteral("xlsx");
        EXPECT_EQ(X::CreaNombreFicheroFacturacionExcel("E01", "../C1", "12", "0000", 1, X::kPrefijoFacturas,
                                                       extension),
                  QString());
        // The only box shown is the rename question.
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    }
}

// --- The export folder -----------------------------------------------------------------------

TEST_F(ModExportTest, FolderComesFromTheIniAfreshAndStaysInTheWorkingState)
{
    // A stale folder in the working state is ignored: the ini is read again on each call and its
    // value stored back.
    app::Globales::PATHEXPORT = QStringLiteral("/otra/carpeta/que/no/vale");
    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    QString extension;
    const QString name = X::CreaNombreFicheroGeneralExcel("E01", "C0001", X::kPrefijoUsuarios, extension);
    EXPECT_EQ(extension, "xls"); // an empty extension becomes xls, in the caller's variable too
    // The expected name for kPrefijoUsuarios begins "USUS_LIS_", with the xls extension filled in
    // above.
    EXPECT_EQ(name, inExport(QStringLiteral("USUS_LIS_E01_C0001_") + kStamp + QStringLiteral(".xls")));
    EXPECT_EQ(app::Globales::PATHEXPORT, exportFolder);
    // The ini file is not written.
    EXPECT_EQ(platform::readIniValue(app::Globales::IniFilePath(), "General", "PATHEXPORT", "<none>"), exportFolder);
}

TEST_F(ModExportTest, EmptySettingMeansExportUnderTheProgramFolderMadeWhenMissing)
{
    // An empty ini setting means the export folder is EXPORT under the program folder, with a
    // trailing slash.
    setIniExportFolder(QString());
    const QString expectedFolder = home.path() + QStringLiteral("/EXPORT/");
    ASSERT_FALSE(QFileInfo::exists(expectedFolder));
    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    QString extension = QStringLiteral("xlsx");
    EXPECT_EQ(X::CreaNombreFicheroGeneralExcel("E01", "C0001", X::kPrefijoPagadores, extension),
              expectedFolder + QStringLiteral("PAGAD_LIS_E01_C0001_") + kStamp + QStringLiteral(".xlsx"));
    // The missing EXPORT folder is made, and the working state keeps the trailing slash.
    EXPECT_TRUE(QFileInfo(expectedFolder).isDir());
    EXPECT_EQ(app::Globales::PATHEXPORT, expectedFolder);
}

TEST_F(ModExportTest, FolderThatIsAFileIsReported)
{
    // A plain file named as the export folder gives error 75 from the billing routine and an empty
    // result, before any rename question.
    const QString file = home.filePath(QStringLiteral("fichero"));
    touch(file);
    setIniExportFolder(file);
    ScriptedPrompts prompts;
    prompts->expect(errorBox(75, QStringLiteral("Error de acceso a la ruta o el archivo"),
                             "CreaNombreFicheroFacturacionExcel"),
                    mb::Critical, kTitle, mb::OK);
    QString extension = QStringLiteral("xlsx");
    EXPECT_EQ(X::CreaNombreFicheroFacturacionExcel("E01", "C0001", "12", "0001", 1, X::kPrefijoFacturas, extension),
              QString());
}

TEST_F(ModExportTest, StampPartsBelowTenHaveALeadingZero)
{
    const struct {
        DateValue now;
        const char* stamp;
    } cases[] = {
        {DateValue(QDate(2012, 1, 1), QTime(0, 0, 0)), "20120101-000000"},
        {DateValue(QDate(2012, 10, 9), QTime(9, 8, 7)), "20121009-090807"},
        {DateValue(QDate(2013, 12, 31), QTime(23, 59, 59)), "20131231-235959"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        // Moves the fixture's clock for the rest of this test; each case then proposes a name
        // stamped with its own time.
        clock.set(c.now);
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        QString extension = QStringLiteral("xlsx");
        // With prefix "P_" the name is just prefix, company, contract and stamp, each date and
        // time part two digits.
        EXPECT_EQ(X::CreaNombreFicheroGeneralExcel("E01", "C0001", "P_", extension),
                  inExport(QStringLiteral("P_E01_C0001_%1.xlsx").arg(QString::fromLatin1(c.stamp))));
    }
}

// --- Billing names ------------------------------------------------------------------------------

class ModExportBillingTest : public ModExportTest {
protected:
    // The base fixture runs first so TARVO_HOME and the ini are in place; then the data
    // environment is reset and both the global connection string and the TARVO environment point
    // at the fixture database, which the billing routine reads runs from. TearDown undoes this in
    // reverse order.
    void SetUp() override
    {
        ModExportTest::SetUp();
        app::DataEnv::Reset();
        app::Globales::CadenaConexion = db.connectionString();
        app::DataEnv::TARVO().setConnectionString(db.connectionString());
    }
    void TearDown() override
    {
        app::DataEnv::Reset();
        ModExportTest::TearDown();
    }
    testsupport::DatabaseFixture db;
};

TEST_F(ModExportBillingTest, PeriodComesFromTheRun)
{
    // Runs: 0001 January 2012, 0002 month 0, 0003 December 2013, 0004 month 13 set by a direct
    // update, 0005 with its year set to null.
    db.addRun({.number = QStringLiteral("0001"), .periodYear = 2012, .month = 1});
    db.addRun({.number = QStringLiteral("0002"), .periodYear = 2012, .month = 0});
    db.addRun({.number = QStringLiteral("0003"), .periodYear = 2013, .month = 12});
    db.addRun({.number = QStringLiteral("0004"), .periodYear = 2012, .month = 1});
    db.execute(QStringLiteral("UPDATE FACTURACION SET MES_FACT = 13 WHERE NUM_FACT = '0004'"));
    db.addRun({.number = QStringLiteral("0005"), .periodYear = 2012, .month = 3});
    db.execute(QStringLiteral("UPDATE FACTURACION SET AÑOP_FACT = NULL WHERE NUM_FACT = '0005'"));
    struct Case {
        const char* name;
        const char* run;
        int kind;
        const char* prefix;
        QString period;
    };
    // Billing names are prefix, contract, period, "_" and stamp, without the company code. Kind 1
    // with a named month gives "_", a three-letter month and the year; other kinds or an unnamed
    // month give "_" and the year; a null year, run 0000 or an unknown run give no period.
    const std::vector<Case> cases = {
        {"monthly, January 2012", "0001", 1, "FAC_LIS_", "_ENE2012"},
        {"yearly", "0002", 0, "FAC_LIS_", "_2012"},
        {"kind other than 1 is yearly", "0003", 2, "FAC_DET_", "_2013"},
        {"monthly, December", "0003", 1, "FAC_DET_", "_DIC2013"},
        {"month without a name", "0004", 1, "FAC_LIS_", "_2012"},
        {"monthly, no year", "0005", 1, "FAC_LIS_", ""},
        {"run 0", "0000", 1, "FAC_LIS_", ""},
        {"run not found", "0099", 1, "FAC_LIS_", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts->answer(mb::No);
        QString extension = QStringLiteral("xlsx");
        EXPECT_EQ(X::CreaNombreFicheroFacturacionExcel(testsupport::kCompany, testsupport::kContract, "12",
                                                       QString::fromLatin1(c.run), c.kind,
                                                       QString::fromLatin1(c.prefix), extension),
                  inExport(QString::fromLatin1(c.prefix) + testsupport::kContract + c.period + QLatin1Char('_')
                           + kStamp + QStringLiteral(".xlsx")));
    }
}

// The building blocks in the order a window that fills its own sheet uses them.
TEST_F(ModExportBillingTest, BuildingBlocksMakeABillingWorkbook)
{
    // The run's default values are expected to give run 0001 of January 2012, as the name check
    // below shows.
    db.addRun({});
    std::shared_ptr<xl::Application> xlApp;
    std::shared_ptr<xl::Workbook> xlBook;
    std::shared_ptr<xl::Worksheet> xlSheet;
    // Left empty; CreaDocumentoExcel fills it and the naming routine then uses it.
    QString extension;
    ASSERT_TRUE(X::CreaDocumentoExcel(xlApp, xlBook, xlSheet, extension));
    xlSheet->setValue(1, 1, Variant(QStringLiteral("Factura")));
    xlSheet->setValue(2, 1, Variant(12.5));
    ScriptedPrompts prompts;
    prompts->answer(mb::No);
    const QString name = X::CreaNombreFicheroFacturacionExcel(testsupport::kCompany, testsupport::kContract, "12",
                                                              "0001", 1, X::kPrefijoFacturas, extension);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(name.endsWith(QStringLiteral("FAC_LIS_C0001_ENE2012_") + kStamp + QStringLiteral(".xlsx")));
    // Closing with true and the chosen name saves the workbook there; the application is then quit
    // and every handle dropped so TearDown finds none alive.
    xlBook->close(true, name);
    xlApp->quit();
    xlSheet.reset();
    xlBook.reset();
    xlApp.reset();
    const auto sheet = xlsxread::read(name);
    ASSERT_NE(sheet.at(QStringLiteral("A2")), nullptr);
    // The number 12.5 reads back as the text "12.5".
    EXPECT_EQ(sheet.at(QStringLiteral("A2"))->value, "12.5");
}

} // namespace
