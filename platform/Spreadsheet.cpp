#include "platform/Spreadsheet.h"

#include "platform/ProgramFolder.h"
#include "platform/VbError.h"
#include "platform/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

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

    // Writes and frees the workbook; false when the writer failed.
    bool close()
    {
        const lxw_error result = workbook_close(book_);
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

// The writer prints a number with 16 significant digits ("%.16G"), which
// is not always the double's shortest form: 887.82 comes out as
// 887.8200000000001. Cells whose texts differ, by reference ("E8"), get the
// shortest form once the file is written.
using NumberTexts = QHash<QByteArray, QByteArray>;

void noteNumber(NumberTexts& texts, lxw_row_t row, lxw_col_t col, double value)
{
    char written[64];
    std::snprintf(written, sizeof written, "%.16G", value);
    char shortest[64];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    const QByteArray text = QByteArray(shortest, end - shortest).toUpper();
    if (text == written)
        return;
    char ref[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(ref, row, col);
    texts.insert(QByteArray(ref), text);
}

// The sheet's XML with the noted cells' values replaced.
QByteArray withNumberTexts(const QByteArray& xml, const NumberTexts& texts)
{
    static const QByteArray cellStart("<c r=\"");
    QByteArray out;
    out.reserve(xml.size());
    qsizetype from = 0;
    for (qsizetype at = xml.indexOf(cellStart); at >= 0; at = xml.indexOf(cellStart, from)) {
        const qsizetype refStart = at + cellStart.size();
        const qsizetype refEnd = xml.indexOf('"', refStart);
        if (refEnd < 0)
            break;
        const auto it = texts.constFind(xml.mid(refStart, refEnd - refStart));
        const qsizetype value = it == texts.cend() ? -1 : xml.indexOf("<v>", refEnd);
        const qsizetype valueEnd = value < 0 ? -1 : xml.indexOf("</v>", value);
        if (valueEnd < 0) {
            out.append(xml.constData() + from, refEnd - from);
            from = refEnd;
            continue;
        }
        out.append(xml.constData() + from, value + 3 - from);
        out.append(*it);
        from = valueEnd;
    }
    out.append(xml.constData() + from, xml.size() - from);
    return out;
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
    const QString temporary = info.absoluteDir().filePath(
        QStringLiteral(".~%1.%2.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid()));

    bool written = false;
    std::vector<NumberTexts> numberTexts(sheets_.size());
    try {
        XlsxWriter writer(temporary);
        for (size_t index = 0; index < sheets_.size(); ++index) {
            const auto& sheet = sheets_[index];
            NumberTexts& texts = numberTexts[index];
            lxw_worksheet* out = workbook_add_worksheet(writer.book(), sheet->name_.toUtf8().constData());
            if (!out)
                appError(cannotSave);
            for (size_t c = 0; c < sheet->widths_.size(); ++c) {
                if (const auto& width = sheet->widths_[c])
                    check(worksheet_set_column(out, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), *width,
                                               nullptr));
            }
            size_t rows = sheet->rowFonts_.size();
            for (const auto& cells : sheet->columns_)
                rows = std::max(rows, cells.size());
            // Row by row: the writer keeps one row in memory at a time.
            for (size_t r = 0; r < rows; ++r) {
                const RowFont font = r < sheet->rowFonts_.size() ? sheet->rowFonts_[r] : RowFont{};
                lxw_format* rowFormat = writer.format(font, {});
                if (rowFormat)
                    check(worksheet_set_row(out, static_cast<lxw_row_t>(r), LXW_DEF_ROW_HEIGHT, rowFormat));
                for (size_t c = 0; c < sheet->columns_.size(); ++c) {
                    const auto& cells = sheet->columns_[c];
                    if (r >= cells.size())
                        continue;
                    const Variant& v = cells[r];
                    const auto row = static_cast<lxw_row_t>(r);
                    const auto col = static_cast<lxw_col_t>(c);
                    switch (v.type()) {
                    case VarType::Empty:
                    case VarType::Null:
                        break;
                    case VarType::Integer:
                    case VarType::Long:
                    case VarType::Double:
                        check(worksheet_write_number(out, row, col, numberOf(v), rowFormat));
                        noteNumber(texts, row, col, numberOf(v));
                        break;
                    case VarType::Boolean:
                        check(worksheet_write_boolean(out, row, col, v.boolValue() ? 1 : 0, rowFormat));
                        break;
                    case VarType::Date:
                        if (const auto serial = sheetSerial(v.dateValue())) {
                            check(worksheet_write_number(out, row, col, *serial,
                                                         writer.format(font, dateFormatOf(v.dateValue()))));
                            noteNumber(texts, row, col, *serial);
                        } else
                            check(worksheet_write_string(out, row, col, dateShown(v.dateValue()).toUtf8().constData(),
                                                         rowFormat));
                        break;
                    default: {
                        const QString text = shownText(v);
                        if (!text.isEmpty())
                            check(worksheet_write_string(out, row, col, text.toUtf8().constData(), rowFormat));
                        break;
                    }
                    }
                }
            }
        }
        written = writer.close();
        for (size_t index = 0; written && index < sheets_.size(); ++index) {
            if (numberTexts[index].isEmpty())
                continue;
            const QString entry = QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1);
            const QByteArray xml = readZipEntry(temporary, entry);
            written = !xml.isNull() && replaceZipEntry(temporary, entry, withNumberTexts(xml, numberTexts[index]));
        }
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!written) {
        QFile::remove(temporary);
        appError(cannotSave);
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
