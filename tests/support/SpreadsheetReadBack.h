#pragma once
// Reads a saved .xlsx back for tests: the cells of a sheet with their type,
// value and style (bold, font colour, number format) and the column widths,
// straight from the package's XML.

#include "platform/ZipArchive.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace xlsxread {

struct Style {
    bool bold = false;
    QString color;        // ARGB as written ("FF0000FF"); empty when automatic
    QString numberFormat; // format code; "General" for the built-in 0
};

struct Cell {
    QString type;  // t attribute: "" (number), "inlineStr", "s", "b", "str"
    QString value; // the number as written, the text, or "1"/"0"
    Style style;
};

struct Sheet {
    bool ok = false;
    QMap<QString, Cell> cells;        // by reference ("A1")
    QMap<int, double> widths;         // 1-based column -> width
    QStringList entries;              // the package's entries
    QString sheetXml;

    const Cell* at(const QString& ref) const
    {
        auto it = cells.constFind(ref);
        return it == cells.constEnd() ? nullptr : &*it;
    }
    // Row numbers that hold at least one cell.
    int maxRow() const
    {
        // The digits after the column letters; no pattern per cell, as a
        // loop up to maxRow() calls this on every row.
        int max = 0;
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
            const QString& ref = it.key();
            qsizetype letters = 0;
            while (letters < ref.size() && ref[letters] >= u'A' && ref[letters] <= u'Z')
                ++letters;
            max = std::max(max, QStringView(ref).mid(letters).toInt());
        }
        return max;
    }
};

inline int columnOf(const QString& letters)
{
    int n = 0;
    for (QChar ch : letters)
        n = n * 26 + (ch.unicode() - 'A' + 1);
    return n;
}

inline Sheet read(const QString& path, int sheetNumber = 1)
{
    Sheet sheet;
    sheet.entries = platform::zipEntryNames(path);
    const QByteArray xml = platform::readZipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber));
    const QByteArray styles = platform::readZipEntry(path, QStringLiteral("xl/styles.xml"));
    const QByteArray shared = platform::readZipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
    if (xml.isNull() || styles.isNull())
        return sheet;
    sheet.sheetXml = QString::fromUtf8(xml);

    // Styles: number formats, fonts and the cell formats that join them.
    QHash<int, QString> numFmts{{0, QStringLiteral("General")}, {14, QStringLiteral("mm-dd-yy")}};
    std::vector<Style> fonts;
    std::vector<std::pair<int, int>> xfs; // fontId, numFmtId
    {
        QXmlStreamReader r(styles);
        bool inFonts = false;
        bool inXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto name = r.name();
                if (name == QLatin1String("numFmt"))
                    numFmts.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   r.attributes().value(QLatin1String("formatCode")).toString());
                else if (name == QLatin1String("fonts"))
                    inFonts = true;
                else if (name == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inFonts && name == QLatin1String("font"))
                    fonts.emplace_back();
                else if (inFonts && name == QLatin1String("b") && !fonts.empty())
                    fonts.back().bold = true;
                else if (inFonts && name == QLatin1String("color") && !fonts.empty())
                    fonts.back().color = r.attributes().value(QLatin1String("rgb")).toString();
                else if (inXfs && name == QLatin1String("xf"))
                    xfs.emplace_back(r.attributes().value(QLatin1String("fontId")).toInt(),
                                     r.attributes().value(QLatin1String("numFmtId")).toInt());
            } else if (r.isEndElement()) {
                if (r.name() == QLatin1String("fonts"))
                    inFonts = false;
                else if (r.name() == QLatin1String("cellXfs"))
                    inXfs = false;
            }
        }
    }
    const auto styleOf = [&](int index) {
        Style s;
        if (index >= 0 && index < static_cast<int>(xfs.size())) {
            const auto [font, fmt] = xfs[static_cast<size_t>(index)];
            if (font >= 0 && font < static_cast<int>(fonts.size()))
                s = fonts[static_cast<size_t>(font)];
            s.numberFormat = numFmts.value(fmt);
        } else {
            s.numberFormat = QStringLiteral("General");
        }
        return s;
    };

    QStringList strings;
    if (!shared.isNull()) {
        QXmlStreamReader r(shared);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("t"))
                strings << r.readElementText();
        }
    }

    QXmlStreamReader r(xml);
    QString ref;
    Cell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto name = r.name();
            if (name == QLatin1String("col")) {
                const int min = r.attributes().value(QLatin1String("min")).toInt();
                const int max = r.attributes().value(QLatin1String("max")).toInt();
                for (int c = min; c <= max; ++c)
                    sheet.widths.insert(c, r.attributes().value(QLatin1String("width")).toDouble());
            } else if (name == QLatin1String("c")) {
                ref = r.attributes().value(QLatin1String("r")).toString();
                cell = Cell{};
                cell.type = r.attributes().value(QLatin1String("t")).toString();
                const auto s = r.attributes().value(QLatin1String("s"));
                cell.style = styleOf(s.isEmpty() ? 0 : s.toInt());
            } else if (name == QLatin1String("v")) {
                cell.value = r.readElementText();
                if (cell.type == QLatin1String("s"))
                    cell.value = strings.value(cell.value.toInt());
            } else if (name == QLatin1String("t")) {
                cell.value = r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            sheet.cells.insert(ref, cell);
        }
    }
    sheet.ok = !r.hasError();
    return sheet;
}

} // namespace xlsxread
