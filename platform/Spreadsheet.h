#pragma once
// A spreadsheet application for programs that fill workbooks by automation:
// an application object, its workbooks and their worksheets, kept in memory
// and written as an .xlsx file (libxlsxwriter) only when a workbook is
// closed with saving. Nothing is shown on screen and nothing touches the
// disk before that save, so a workbook closed without saving leaves no trace.
//
// What it keeps:
// - cells with a value of their own type (platform::Variant): numbers stay
//   numbers, booleans booleans, texts texts (a text that looks like a number
//   is not converted; a number is written as its shortest decimal form,
//   887.82 and never 887.8200000000001), dates are written as date serials shown with the
//   format "dd/mm/yyyy" ("dd/mm/yyyy hh:mm:ss" with a time of day,
//   "hh:mm:ss" for a time alone); Empty, Null and "" leave the cell empty;
// - per row a font: bold and colour;
// - per column a width in characters, set by AutoFit from the texts the
//   cells show, measured in the sheet's font (Calibri 11, bold where the row
//   is bold); columns never fitted keep the default width.
//
// Rows and columns count from 1; Excel's limits hold (1,048,576 rows, 16,384
// columns). Colours are the automation colour values: the low byte is red,
// the next green, the third blue (0xFF0000 is pure blue).
//
// Errors are thrown as VbError:
//   1004  (spreadsheet::kAppError) a cell or range out of the sheet's
//         limits, a bad column range text, a text longer than 32,767
//         characters, a byte array as a value, a save without a file name,
//         a save the writer cannot complete (missing or read-only folder,
//         full disk, …); when the writer itself failed, the error carries
//         the system's error number of that moment (errno: EIO, …) as its
//         nativeError, ENOSPC when under 1 MiB is left on the target's disk
//         afterwards;
//   -2147417848 (spreadsheet::kDisconnected) any use of a workbook or
//         worksheet after its workbook was closed, or of an application
//         after Quit;
//   429   (spreadsheet::kCannotCreate) from a factory that refuses to make
//         an application (see setApplicationFactory).
//
// Saving writes the whole workbook under a temporary name in the target
// folder (".~<file name>.<process id>.tmp", hidden) and renames it over the
// target only when the writer succeeded: a failed save leaves nothing new on
// disk (a file already at the target stays as it was) and keeps the
// workbook open. The file is written once, row after row; nothing of it is
// read back. A save first removes from the target folder the temporaries of
// that pattern whose process no longer runs (a save killed midway); other
// files, and the temporaries of running processes, stay. The file is always
// in the .xlsx format, whatever the application's version text says. Paths
// may use "\" as separator; it is read as "/".
//
// User-interface thread only (the measuring uses the application's fonts
// when a QGuiApplication exists, else every character counts as one digit).

#include "platform/Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::spreadsheet {

inline constexpr std::int32_t kAppError = 1004;
inline constexpr std::int32_t kDisconnected = -2147417848;
inline constexpr std::int32_t kCannotCreate = 429;

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;

// The width a column has until it is fitted, in characters.
inline constexpr double kDefaultColumnWidth = 8.43;

struct RowFont {
    bool bold = false;
    // Automation colour value (low byte red); nullopt: automatic (black).
    std::optional<std::int32_t> color;
};

class Workbook;

class Worksheet {
public:
    QString name() const { return name_; }

    // Cells(row, column).Value.
    void setValue(int row, int column, const Variant& value);
    Variant value(int row, int column) const;
    // The number format the cell shows its value with: the date formats
    // above for dates, "General" for anything else.
    QString numberFormat(int row, int column) const;
    // The text the cell shows (what AutoFit measures): numbers in general
    // form with a decimal comma, dates in their format, booleans as
    // "VERDADERO"/"FALSO", "" for an empty cell.
    QString displayText(int row, int column) const;

    // Rows(row).Font.Bold / .Color.
    void setRowBold(int row, bool bold);
    void setRowColor(int row, std::int32_t color);
    RowFont rowFont(int row) const;

    // Columns(range).AutoFit: range "A:Z", "C" or "AA:AD" (letters, either
    // case). Each column of the range gets the width of its widest shown
    // text as the cells hold it now; a column with no text keeps its width.
    void autoFitColumns(const QString& range);
    void autoFitColumns(int firstColumn, int lastColumn);
    // Width in characters; nullopt while the column has its default width.
    std::optional<double> columnWidth(int column) const;

    // The highest row and column that hold a value (0 when none).
    int usedRows() const;
    int usedColumns() const;

    // "A" for 1, "Z" for 26, "AA" for 27; and back (0 for a bad text).
    static QString columnLetters(int column);
    static int columnNumber(const QString& letters);

private:
    friend class Workbook;
    Worksheet(const QString& name, std::shared_ptr<const bool> closed) : name_(name), closed_(std::move(closed)) {}
    void checkOpen() const;
    void checkCell(int row, int column) const;
    const Variant* cell(int row, int column) const;

    QString name_;
    std::shared_ptr<const bool> closed_; // its workbook's

    // Column by column, each as long as its last written row.
    std::vector<std::vector<Variant>> columns_;
    std::vector<RowFont> rowFonts_;             // index row - 1
    std::vector<std::optional<double>> widths_; // index column - 1
};

class Application;

class Workbook {
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isOpen() const { return !*closed_; }

    // Sheets.Count and Sheets(index), from 1 (9 when out of range).
    int sheetCount() const;
    std::shared_ptr<Worksheet> sheet(int index) const;
    // Worksheets.Add: a new sheet "Hoja<n>", added after the others.
    std::shared_ptr<Worksheet> addWorksheet();

    // Close(SaveChanges, Filename). With saving: writes the file (see
    // above) and closes; a failure throws 1004 and leaves the workbook open.
    // Without saving: closes, nothing is written.
    void close(bool saveChanges, const QString& fileName = {});

    // The writer alone, for a workbook that stays open.
    void saveAs(const QString& fileName) const;

private:
    friend class Application;
    explicit Workbook(int sheets);
    void checkOpen() const;

    std::vector<std::shared_ptr<Worksheet>> sheets_;
    int sheetsMade_ = 0;
    // Shared with the sheets, which outlive the workbook as handles.
    std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

class Application {
public:
    // A new application, invisible. The version text is what Version gives;
    // sheetsInNewWorkbook is how many sheets Workbooks.Add gives a workbook.
    explicit Application(QString version = QStringLiteral("16.0"), int sheetsInNewWorkbook = 1);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    QString Version() const;
    // Workbooks.Add.
    std::shared_ptr<Workbook> addWorkbook();
    // Workbooks.Count: the open ones.
    int workbookCount() const;
    // Quit: open workbooks are closed without saving; the application ends.
    void quit();
    bool running() const { return running_; }

private:
    void checkRunning() const;

    QString version_;
    int sheetsInNewWorkbook_;
    bool running_ = true;
    std::vector<std::weak_ptr<Workbook>> workbooks_;
};

// CreateObject: a new application from the installed factory (a plain
// Application by default). The factory may throw (429 when it cannot make
// one).
std::shared_ptr<Application> createApplication();
using ApplicationFactory = std::function<std::shared_ptr<Application>()>;
// Installs a factory (an empty one puts the default back) and returns the
// previous one.
ApplicationFactory setApplicationFactory(ApplicationFactory factory);

// Applications alive now in the process (made and not yet destroyed), and
// those of them not told to quit: for checks that nothing is left behind.
int liveApplications();
int runningApplications();

} // namespace platform::spreadsheet
