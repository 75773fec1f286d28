#include "platform/Spreadsheet.h"

#include "platform/ProgramFolder.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include <signal.h>
#include <sys/types.h>

namespace platform::spreadsheet {

namespace {

int gLive = 0;
int gRunning = 0;

ApplicationFactory& factorySlot()
{
    static ApplicationFactory factory;
    return factory;
}

[[noreturn]] void appError(const QString& description = {})
{
    throw VbError(kAppError, description);
}

[[noreturn]] void disconnected()
{
    throw VbError(kDisconnected,
                  QStringLiteral("Error de automatización. El objeto invocado se ha desconectado de sus clientes."));
}

// --- Dates ------------------------------------------------------------------

const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kGeneral = QStringLiteral("General");

// The sheet's serial of a date, or nullopt when the sheet cannot hold it
// (before 1 January 1900, apart from a time alone). The sheet counts a
// 29 February 1900 that never was: its serials from 1 March 1900 on are ours,
// those before it one less.
std::optional<double> sheetSerial(DateValue date)
{
    const double serial = date.serial();
    if (serial >= 0 && serial < 1)
        return serial;
    if (serial >= 61)
        return serial;
    if (serial >= 2)
        return serial - 1;
    return std::nullopt;
}

const QString& dateFormatOf(DateValue date)
{
    const double serial = date.serial();
    if (serial >= 0 && serial < 1)
        return kTimeFormat;
    return date.hasTime() ? kDateTimeFormat : kDateFormat;
}

QString dateShown(DateValue date)
{
    const QDate d = date.date();
    const QTime t = date.time();
    const QString day = QStringLiteral("%1/%2/%3")
                            .arg(d.day(), 2, 10, QLatin1Char('0'))
                            .arg(d.month(), 2, 10, QLatin1Char('0'))
                            .arg(d.year(), 4, 10, QLatin1Char('0'));
    const QString time = t.toString(QStringLiteral("HH:mm:ss"));
    const QString& format = dateFormatOf(date);
    if (&format == &kTimeFormat)
        return time;
    if (&format == &kDateTimeFormat)
        return day + QLatin1Char(' ') + time;
    return day;
}

QString errorText(std::int32_t code)
{
    switch (code) {
    case 2000: return QStringLiteral("#¡NULO!");
    case 2007: return QStringLiteral("#¡DIV/0!");
    case 2015: return QStringLiteral("#¡VALOR!");
    case 2023: return QStringLiteral("#¡REF!");
    case 2029: return QStringLiteral("#¿NOMBRE?");
    case 2036: return QStringLiteral("#¡NUM!");
    default: return QStringLiteral("#N/A");
    }
}

QString numberShown(double value)
{
    QString text = QString::number(value, 'g', 11);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    text.replace(QStringLiteral("e+"), QStringLiteral("E+"));
    text.replace(QStringLiteral("e-"), QStringLiteral("E-"));
    return text;
}

double numberOf(const Variant& value)
{
    switch (value.type()) {
    case VarType::Integer: return value.integerValue();
    case VarType::Long: return value.longValue();
    default: return value.doubleValue();
    }
}

QString shownText(const Variant& value)
{
    switch (value.type()) {
    case VarType::Integer: return numberShown(value.integerValue());
    case VarType::Long: return numberShown(value.longValue());
    case VarType::Double: return numberShown(value.doubleValue());
    case VarType::Boolean: return value.boolValue() ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
    case VarType::Date: return dateShown(value.dateValue());
    case VarType::String: return value.stringValue();
    case VarType::Error: return errorText(value.errorCode());
    default: return {};
    }
}

// --- Measuring ------------------------------------------------------------------

// Character advances of the sheet's font, cached per character: AutoFit
// measures every cell of its columns, so the shaping of whole strings would
// cost more than the rest of an export.
class TextMeasure {
public:
    explicit TextMeasure(bool bold)
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QFont font(QStringLiteral("Calibri"));
            font.setPointSizeF(11);
            font.setBold(bold);
            metrics_.emplace(font);
            digit_ = metrics_->horizontalAdvance(QLatin1Char('0'));
            if (digit_ <= 0)
                digit_ = 7;
        }
        latin_.fill(-1);
    }

    // Width in the sheet's characters (the width of a digit), with the
    // margin the sheet keeps around a cell's text.
    double characters(const QString& text)
    {
        if (!metrics_)
            return text.size() + kMargin / 7.0;
        double pixels = 0;
        for (const QChar ch : text)
            pixels += advance(ch);
        return (pixels + kMargin) / digit_;
    }

private:
    static constexpr double kMargin = 5;

    double advance(QChar ch)
    {
        const char16_t code = ch.unicode();
        if (code < latin_.size()) {
            double& slot = latin_[code];
            if (slot < 0)
                slot = metrics_->horizontalAdvance(ch);
            return slot;
        }
        auto it = other_.find(code);
        if (it == other_.end())
            it = other_.insert(code, metrics_->horizontalAdvance(ch));
        return *it;
    }

    std::optional<QFontMetricsF> metrics_;
    double digit_ = 1;
    std::array<double, 256> latin_{};
    QHash<char16_t, double> other_;
};

} // namespace

// ---------------------------------------------------------------------------
// Worksheet

void Worksheet::checkOpen() const
{
    if (*closed_)
        disconnected();
}

void Worksheet::checkCell(int row, int column) const
{
    checkOpen();
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        appError();
}

const Variant* Worksheet::cell(int row, int column) const
{
    if (column < 1 || column > static_cast<int>(columns_.size()))
        return nullptr;
    const auto& cells = columns_[static_cast<size_t>(column - 1)];
    if (row < 1 || row > static_cast<int>(cells.size()))
        return nullptr;
    return &cells[static_cast<size_t>(row - 1)];
}

void Worksheet::setValue(int row, int column, const Variant& value)
{
    checkCell(row, column);
    const VarType type = value.type();
    if (type == VarType::Binary)
        appError();
    if (type == VarType::String && value.stringValue().size() > kMaxTextLength)
        appError();
    const bool blank = type == VarType::Empty || type == VarType::Null
        || (type == VarType::String && value.stringValue().isEmpty());
    if (blank) {
        if (column <= static_cast<int>(columns_.size())) {
            auto& cells = columns_[static_cast<size_t>(column - 1)];
            if (row <= static_cast<int>(cells.size()))
                cells[static_cast<size_t>(row - 1)] = Variant();
        }
        return;
    }
    if (static_cast<int>(columns_.size()) < column)
        columns_.resize(static_cast<size_t>(column));
    auto& cells = columns_[static_cast<size_t>(column - 1)];
    if (static_cast<int>(cells.size()) < row)
        cells.resize(static_cast<size_t>(row));
    cells[static_cast<size_t>(row - 1)] = value;
}

Variant Worksheet::value(int row, int column) const
{
    checkCell(row, column);
    const Variant* v = cell(row, column);
    return v ? *v : Variant();
}

QString Worksheet::numberFormat(int row, int column) const
{
    const Variant v = value(row, column);
    if (v.type() == VarType::Date && sheetSerial(v.dateValue()))
        return dateFormatOf(v.dateValue());
    return kGeneral;
}

QString Worksheet::displayText(int row, int column) const
{
    return shownText(value(row, column));
}

void Worksheet::setRowBold(int row, bool bold)
{
    checkCell(row, 1);
    if (static_cast<int>(rowFonts_.size()) < row)
        rowFonts_.resize(static_cast<size_t>(row));
    rowFonts_[static_cast<size_t>(row - 1)].bold = bold;
}

void Worksheet::setRowColor(int row, std::int32_t color)
{
    checkCell(row, 1);
    if (color < 0 || color > 0xFFFFFF)
        appError();
    if (static_cast<int>(rowFonts_.size()) < row)
        rowFonts_.resize(static_cast<size_t>(row));
    rowFonts_[static_cast<size_t>(row - 1)].color = color;
}

RowFont Worksheet::rowFont(int row) const
{
    checkCell(row, 1);
    if (row > static_cast<int>(rowFonts_.size()))
        return {};
    return rowFonts_[static_cast<size_t>(row - 1)];
}

QString Worksheet::columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QLatin1Char(static_cast<char>('A' + digit)));
        column = (column - 1) / 26;
    }
    return letters;
}

int Worksheet::columnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int number = 0;
    for (const QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < QLatin1Char('A') || up > QLatin1Char('Z'))
            return 0;
        number = number * 26 + (up.unicode() - 'A' + 1);
    }
    return number > kMaxColumns ? 0 : number;
}

void Worksheet::autoFitColumns(const QString& range)
{
    checkOpen();
    const QStringList parts = range.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 2)
        appError();
    const int first = columnNumber(parts.front().trimmed());
    const int last = columnNumber(parts.back().trimmed());
    if (first == 0 || last == 0)
        appError();
    autoFitColumns(std::min(first, last), std::max(first, last));
}

void Worksheet::autoFitColumns(int firstColumn, int lastColumn)
{
    checkCell(1, firstColumn);
    checkCell(1, lastColumn);
    TextMeasure plain(false);
    TextMeasure bold(true);
    const int last = std::min(lastColumn, static_cast<int>(columns_.size()));
    for (int column = firstColumn; column <= last; ++column) {
        const auto& cells = columns_[static_cast<size_t>(column - 1)];
        double widest = 0;
        bool any = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Variant& v = cells[i];
            if (v.isEmpty())
                continue;
            const QString text = shownText(v);
            if (text.isEmpty())
                continue;
            const bool isBold = i < rowFonts_.size() && rowFonts_[i].bold;
            widest = std::max(widest, (isBold ? bold : plain).characters(text));
            any = true;
        }
        if (!any)
            continue;
        if (static_cast<int>(widths_.size()) < column)
            widths_.resize(static_cast<size_t>(column));
        // The sheet keeps widths in 1/256 of a character, at most 255.
        widths_[static_cast<size_t>(column - 1)] = std::min(255.0, std::ceil(widest * 256) / 256);
    }
}

std::optional<double> Worksheet::columnWidth(int column) const
{
    checkCell(1, column);
    if (column > static_cast<int>(widths_.size()))
        return std::nullopt;
    return widths_[static_cast<size_t>(column - 1)];
}

int Worksheet::usedRows() const
{
    int rows = 0;
    for (const auto& cells : columns_) {
        for (int i = static_cast<int>(cells.size()); i > rows; --i) {
            if (!cells[static_cast<size_t>(i - 1)].isEmpty()) {
                rows = i;
                break;
            }
        }
    }
    return rows;
}

int Worksheet::usedColumns() const
{
    for (int column = static_cast<int>(columns_.size()); column > 0; --column) {
        const auto& cells = columns_[static_cast<size_t>(column - 1)];
        if (std::any_of(cells.begin(), cells.end(), [](const Variant& v) { return !v.isEmpty(); }))
            return column;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Workbook

Workbook::Workbook(int sheets)
{
    for (int i = 0; i < sheets; ++i)
        addWorksheet();
}

Workbook::~Workbook()
{
    *closed_ = true;
}

void Workbook::checkOpen() const
{
    if (*closed_)
        disconnected();
}

int Workbook::sheetCount() const
{
    checkOpen();
    return static_cast<int>(sheets_.size());
}

std::shared_ptr<Worksheet> Workbook::sheet(int index) const
{
    checkOpen();
    if (index < 1 || index > static_cast<int>(sheets_.size()))
        throw VbError(vberr::SubscriptOutOfRange);
    return sheets_[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Worksheet> Workbook::addWorksheet()
{
    checkOpen();
    ++sheetsMade_;
    std::shared_ptr<Worksheet> sheet(new Worksheet(QStringLiteral("Hoja%1").arg(sheetsMade_), closed_));
    sheets_.push_back(sheet);
    return sheet;
}

namespace {

// One libxlsxwriter workbook being written; the formats are made once per
// combination of row font and number format.
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_FALSE;
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_)
            appError();
    }
    ~XlsxWriter()
    {
        if (book_)
            workbook_close(book_);
    }
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    lxw_workbook* book() const { return book_; }

    // Null for the plain cell of a plain row.
    lxw_format* format(const RowFont& font, const QString& numberFormat)
    {
        if (!font.bold && !font.color && numberFormat.isEmpty())
            return nullptr;
        const auto key = std::make_tuple(font.bold, font.color.value_or(-1), numberFormat);
        auto it = formats_.find(key);
        if (it != formats_.end())
            return it->second;
        lxw_format* f = workbook_add_format(book_);
        if (!f)
            appError();
        if (font.bold)
            format_set_bold(f);
        if (font.color) {
            // Automation colours keep red in the low byte; the file wants RGB.
            const std::uint32_t c = static_cast<std::uint32_t>(*font.color);
            const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            format_set_font_color(f, rgb);
        }
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        formats_.emplace(key, f);
        return f;
    }

    // Writes and frees the workbook; false when the writer failed, with the
    // system's error of that moment in *systemError.
    bool close(int* systemError)
    {
        errno = 0;
        const lxw_error result = workbook_close(book_);
        *systemError = errno;
        book_ = nullptr;
        return result == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_ = nullptr;
    std::map<std::tuple<bool, std::int64_t, QString>, lxw_format*> formats_;
};

void check(lxw_error result)
{
    if (result != LXW_NO_ERROR)
        appError(QString::fromUtf8(lxw_strerror(result)));
}

// A sheet's rows written straight into the writer's row file. In its
// constant-memory mode the writer keeps a sheet's <sheetData> rows in a
// file of their own and copies that file into the package as it closes; its
// own number cells print 16 significant digits ("%.16G"), which is not
// always the double's shortest form (887.8200000000001 for 887.82, 0.3 for
// 0.30000000000000004). Here each row is made as the writer would make it,
// numbers in their shortest form, and appended to that file once, as it is
// made: nothing is read back afterwards.
class SheetRows {
public:
    explicit SheetRows(lxw_worksheet* sheet) : sheet_(sheet)
    {
        if (!sheet_->optimize || !sheet_->optimize_tmpfile)
            appError();
    }

    // Starts row `row` (from 0) with the row's format (null: none).
    void startRow(lxw_row_t row, lxw_format* rowFormat)
    {
        row_ = row;
        rowNumber_.clear();
        appendUnsigned(rowNumber_, row + 1);
        xml_.clear();
        xml_ += "<row r=\"";
        xml_ += rowNumber_;
        xml_ += '"';
        rowFormatted_ = rowFormat != nullptr;
        if (rowFormat) {
            rowMin_ = std::min(rowMin_, row);
            rowMax_ = anyRow_ ? std::max(rowMax_, row) : row;
            anyRow_ = true;
            xml_ += " s=\"";
            appendUnsigned(xml_, static_cast<std::uint32_t>(lxw_format_get_xf_index(rowFormat)));
            xml_ += "\" customFormat=\"1\"";
        }
        xml_ += '>';
        cells_ = 0;
    }

    void number(lxw_col_t col, double value, lxw_format* format)
    {
        startCell(col, format, nullptr);
        xml_ += "<v>";
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        for (const char* p = text; p != end; ++p)
            xml_ += *p == 'e' ? 'E' : *p;
        xml_ += "</v></c>";
    }

    void boolean(lxw_col_t col, bool value, lxw_format* format)
    {
        startCell(col, format, "b");
        xml_ += value ? "<v>1</v></c>" : "<v>0</v></c>";
    }

    // An inline text, as the writer escapes it: control characters other
    // than tab and line feed as _xHHHH_, then &, < and >.
    void text(lxw_col_t col, const QString& value, lxw_format* format)
    {
        startCell(col, format, "inlineStr");
        const QByteArray utf8 = value.toUtf8();
        const auto isBlank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; };
        xml_ += !utf8.isEmpty() && (isBlank(utf8.front()) || isBlank(utf8.back())) ? "<is><t xml:space=\"preserve\">"
                                                                                    : "<is><t>";
        for (const char ch : utf8) {
            const auto code = static_cast<unsigned char>(ch);
            if (code < 0x20 && ch != '\t' && ch != '\n') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "_x%04X_", code);
                xml_ += escaped;
            } else if (ch == '&')
                xml_ += "&amp;";
            else if (ch == '<')
                xml_ += "&lt;";
            else if (ch == '>')
                xml_ += "&gt;";
            else
                xml_ += ch;
        }
        xml_ += "</t></is></c>";
    }

    // Writes the row when it holds a cell or has a format of its own.
    void endRow()
    {
        if (cells_ == 0 && !rowFormatted_)
            return;
        if (cells_ == 0) {
            xml_.pop_back();
            xml_ += "/>";
        } else {
            xml_ += "</row>";
        }
        if (std::fwrite(xml_.data(), 1, xml_.size(), sheet_->optimize_tmpfile) != xml_.size())
            appError();
    }

    // The sheet's dimension as the writer keeps it: the rows of the cells
    // and of the formatted rows, the columns of the cells.
    void finish()
    {
        if (std::fflush(sheet_->optimize_tmpfile) != 0 || std::ferror(sheet_->optimize_tmpfile))
            appError();
        if (anyRow_) {
            sheet_->dim_rowmin = rowMin_;
            sheet_->dim_rowmax = rowMax_;
        }
        if (anyCell_) {
            sheet_->dim_colmin = colMin_;
            sheet_->dim_colmax = colMax_;
        }
    }

private:
    static void appendUnsigned(std::string& out, std::uint32_t value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }

    const std::string& columnLetters(lxw_col_t col)
    {
        if (letters_.size() <= col)
            letters_.resize(static_cast<size_t>(col) + 1);
        std::string& letters = letters_[col];
        if (letters.empty())
            letters = Worksheet::columnLetters(col + 1).toStdString();
        return letters;
    }

    void startCell(lxw_col_t col, lxw_format* format, const char* type)
    {
        xml_ += "<c r=\"";
        xml_ += columnLetters(col);
        xml_ += rowNumber_;
        xml_ += '"';
        if (format) {
            xml_ += " s=\"";
            appendUnsigned(xml_, static_cast<std::uint32_t>(lxw_format_get_xf_index(format)));
            xml_ += '"';
        }
        if (type) {
            xml_ += " t=\"";
            xml_ += type;
            xml_ += '"';
        }
        xml_ += '>';
        ++cells_;
        rowMin_ = std::min(rowMin_, row_);
        rowMax_ = anyRow_ ? std::max(rowMax_, row_) : row_;
        anyRow_ = true;
        colMin_ = std::min(colMin_, col);
        colMax_ = anyCell_ ? std::max(colMax_, col) : col;
        anyCell_ = true;
    }

    lxw_worksheet* sheet_;
    std::string xml_;
    std::string rowNumber_;
    std::vector<std::string> letters_;
    lxw_row_t row_ = 0;
    bool rowFormatted_ = false;
    int cells_ = 0;
    bool anyRow_ = false;
    bool anyCell_ = false;
    lxw_row_t rowMin_ = std::numeric_limits<lxw_row_t>::max();
    lxw_row_t rowMax_ = 0;
    lxw_col_t colMin_ = std::numeric_limits<lxw_col_t>::max();
    lxw_col_t colMax_ = 0;
};

void writeSheet(XlsxWriter& writer, const QString& name, const std::vector<std::vector<Variant>>& columns,
                const std::vector<RowFont>& rowFonts, const std::vector<std::optional<double>>& widths,
                const QString& cannotSave)
{
    lxw_worksheet* out = workbook_add_worksheet(writer.book(), name.toUtf8().constData());
    if (!out)
        appError(cannotSave);
    for (size_t c = 0; c < widths.size(); ++c) {
        if (const auto& width = widths[c])
            check(worksheet_set_column(out, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), *width, nullptr));
    }
    SheetRows rows(out);
    size_t rowCount = rowFonts.size();
    for (const auto& cells : columns)
        rowCount = std::max(rowCount, cells.size());
    for (size_t r = 0; r < rowCount; ++r) {
        const RowFont font = r < rowFonts.size() ? rowFonts[r] : RowFont{};
        lxw_format* rowFormat = writer.format(font, {});
        rows.startRow(static_cast<lxw_row_t>(r), rowFormat);
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& cells = columns[c];
            if (r >= cells.size())
                continue;
            const Variant& v = cells[r];
            const auto col = static_cast<lxw_col_t>(c);
            switch (v.type()) {
            case VarType::Empty:
            case VarType::Null:
                break;
            case VarType::Integer:
            case VarType::Long:
            case VarType::Double:
                rows.number(col, numberOf(v), rowFormat);
                break;
            case VarType::Boolean:
                rows.boolean(col, v.boolValue(), rowFormat);
                break;
            case VarType::Date:
                if (const auto serial = sheetSerial(v.dateValue()))
                    rows.number(col, *serial, writer.format(font, dateFormatOf(v.dateValue())));
                else
                    rows.text(col, dateShown(v.dateValue()), rowFormat);
                break;
            default: {
                const QString text = shownText(v);
                if (!text.isEmpty())
                    rows.text(col, text, rowFormat);
                break;
            }
            }
        }
        rows.endRow();
    }
    rows.finish();
}

// Less room than this left on the target's disk after a failed save: the
// workbook did not fit.
constexpr qint64 kRoomForAWorkbook = qint64(1) << 20;

// The temporary a save writes before renaming it over the target:
// ".~<file name>.<process id>.tmp" beside it.
QString temporaryFor(const QFileInfo& target)
{
    return target.absoluteDir().filePath(
        QStringLiteral(".~%1.%2.tmp").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
}

bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporaries that saves of processes no longer running (killed
// while saving) left in the folder. Only names of that pattern, and only
// plain files.
void removeLeftoverTemporaries(const QDir& folder)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.~.+\\.(\\d{1,10})\\.tmp$"));
    const QFileInfoList candidates =
        folder.entryInfoList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : candidates) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch() || file.isSymLink())
            continue;
        if (!processRuns(match.captured(1).toLongLong()))
            QFile::remove(file.filePath());
    }
}

} // namespace

void Workbook::saveAs(const QString& fileName) const
{
    checkOpen();
    const QString target = nativePath(fileName.trimmed());
    if (target.isEmpty())
        appError();
    const QFileInfo info(target);
    const QString cannotSave = QStringLiteral("No se puede guardar el libro en '%1'.").arg(target);
    if (info.fileName().isEmpty() || info.isDir())
        appError(cannotSave);
    const QString temporary = temporaryFor(info);
    removeLeftoverTemporaries(info.absoluteDir());

    bool written = false;
    int systemError = 0;
    try {
        XlsxWriter writer(temporary);
        for (const auto& sheet : sheets_)
            writeSheet(writer, sheet->name_, sheet->columns_, sheet->rowFonts_, sheet->widths_, cannotSave);
        written = writer.close(&systemError);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!written) {
        QFile::remove(temporary);
        const QStorageInfo disk(info.absolutePath());
        VbError failed(kAppError, cannotSave);
        failed.setNativeError(disk.isValid() && disk.bytesAvailable() < kRoomForAWorkbook ? ENOSPC : systemError);
        throw failed;
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        appError(cannotSave);
    }
}

void Workbook::close(bool saveChanges, const QString& fileName)
{
    checkOpen();
    if (saveChanges)
        saveAs(fileName);
    *closed_ = true;
}

// ---------------------------------------------------------------------------
// Application

Application::Application(QString version, int sheetsInNewWorkbook)
    : version_(std::move(version)), sheetsInNewWorkbook_(std::max(0, sheetsInNewWorkbook))
{
    ++gLive;
    ++gRunning;
}

Application::~Application()
{
    --gLive;
    if (running_)
        --gRunning;
}

void Application::checkRunning() const
{
    if (!running_)
        disconnected();
}

QString Application::Version() const
{
    checkRunning();
    return version_;
}

std::shared_ptr<Workbook> Application::addWorkbook()
{
    checkRunning();
    std::shared_ptr<Workbook> book(new Workbook(sheetsInNewWorkbook_));
    workbooks_.push_back(book);
    return book;
}

int Application::workbookCount() const
{
    checkRunning();
    int count = 0;
    for (const auto& weak : workbooks_) {
        if (const auto book = weak.lock(); book && book->isOpen())
            ++count;
    }
    return count;
}

void Application::quit()
{
    checkRunning();
    for (const auto& weak : workbooks_) {
        if (const auto book = weak.lock(); book && book->isOpen())
            book->close(false);
    }
    workbooks_.clear();
    running_ = false;
    --gRunning;
}

std::shared_ptr<Application> createApplication()
{
    if (const ApplicationFactory& factory = factorySlot())
        return factory();
    return std::make_shared<Application>();
}

ApplicationFactory setApplicationFactory(ApplicationFactory factory)
{
    ApplicationFactory previous = std::move(factorySlot());
    factorySlot() = std::move(factory);
    return previous;
}

int liveApplications()
{
    return gLive;
}

int runningApplications()
{
    return gRunning;
}

} // namespace platform::spreadsheet
