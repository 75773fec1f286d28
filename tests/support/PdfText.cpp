/*
 * Reads a PDF with regular expressions rather than a parser. objectsOf splits the file into
 * numbered object bodies; pdfPages picks the page objects, and for each one pageLines follows
 * /Resources to the font dictionary, maps each font name to the ToUnicode table built from its
 * stream, then walks the page's content stream, decoding hex strings with the current font into
 * one line per BT…ET block. A reference that cannot be followed yields -1, whose lookup is an
 * empty body, so a missing piece gives fewer lines rather than an error.
 */
#include "tests/support/PdfText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace testsupport {

namespace {

using Objects = QHash<int, QByteArray>;

// Latin-1 keeps one character per byte, so match offsets in text are also offsets in pdf. Only
// generation-0 objects are seen; a repeated number keeps the last body, and a missing endobj ends
// the scan.
Objects objectsOf(const QByteArray& pdf)
{
    Objects objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj"));
    const QString text = QString::fromLatin1(pdf);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = start.match(text, from);
        if (!m.hasMatch())
            break;
        const qsizetype end = pdf.indexOf("endobj", m.capturedEnd());
        if (end < 0)
            break;
        objects.insert(m.captured(1).toInt(), pdf.mid(m.capturedEnd(), end - m.capturedEnd()));
        from = end;
    }
    return objects;
}

// Looks only at the first occurrence of key, and only for a reference right after it; an inline
// dictionary or array there gives -1.
int reference(const QByteArray& body, const char* key)
{
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+) 0 R"));
    const qsizetype at = body.indexOf(key);
    if (at < 0)
        return -1;
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(body.mid(at + qstrlen(key))));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Skips the keyword (6 bytes) and its line ending, and stops at the last "endstream". qUncompress
// wants a 4-byte big-endian length before zlib data; a guess of 20 times the compressed size plus
// 1024 goes there, so 100 bytes give 3024.
QByteArray streamOf(const QByteArray& body)
{
    qsizetype at = body.indexOf("stream");
    if (at < 0)
        return {};
    at += 6;
    while (at < body.size() && (body[at] == '\r' || body[at] == '\n'))
        ++at;
    qsizetype end = body.lastIndexOf("endstream");
    QByteArray data = body.mid(at, (end < 0 ? body.size() : end) - at);
    if (!body.left(at).contains("/FlateDecode"))
        return data;
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(data.size() * 20 + 1024), sized.data());
    return qUncompress(sized + data);
}

// Glyph code → text, from a ToUnicode map's bfchar and bfrange entries.
QHash<uint, QString> toUnicode(const QByteArray& cmap)
{
    QHash<uint, QString> map;
    // chars reads 4 hex digits per UTF-16 unit; trailing digits short of 4 are dropped.
    const auto hex = [](const QString& h) { return h.toUInt(nullptr, 16); };
    const auto chars = [&hex](const QString& h) {
        QString text;
        for (int i = 0; i + 4 <= h.size(); i += 4)
            text += QChar(char16_t(hex(h.mid(i, 4))));
        return text;
    };
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
    // Splitting on "beginbf" leaves blocks that start with "range" or "char"; endbf cuts off what
    // follows.
    for (const QString& block : text.split(QStringLiteral("beginbf"))) {
        const bool isRange = block.startsWith(QStringLiteral("range"));
        const QString body = block.section(QStringLiteral("endbf"), 0, 0);
        if (isRange) {
            for (auto it = range.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                const uint first = hex(m.captured(1));
                const uint last = hex(m.captured(2));
                // One destination counts up from its base: <0003> <0005> <0041> maps 3, 4 and 5 to
                // A, B and C.
                if (!m.captured(4).isEmpty()) {
                    const uint base = hex(m.captured(4));
                    for (uint code = first; code <= last; ++code)
                        map.insert(code, QString(QChar(char16_t(base + code - first))));
                } else {
                    // An array gives its items to successive codes, stopping at last or when the
                    // items run out.
                    uint code = first;
                    for (auto items = item.globalMatch(m.captured(5)); items.hasNext() && code <= last; ++code)
                        map.insert(code, chars(items.next().captured(1)));
                }
            }
        } else if (block.startsWith(QStringLiteral("char"))) {
            for (auto it = single.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                map.insert(hex(m.captured(1)), chars(m.captured(2)));
            }
        }
    }
    return map;
}

QStringList pageLines(const Objects& objects, const QByteArray& page)
{
    const QByteArray resources = objects.value(reference(page, "/Resources"));
    const qsizetype fontsAt = resources.indexOf("/Font");
    QHash<QString, QHash<uint, QString>> fonts;
    if (fontsAt >= 0) {
        // The font dictionary is taken up to the first ">>" after /Font.
        const QByteArray dict = resources.mid(fontsAt, resources.indexOf(">>", fontsAt) - fontsAt);
        static const QRegularExpression entry(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R"));
        for (auto it = entry.globalMatch(QString::fromLatin1(dict)); it.hasNext();) {
            const auto m = it.next();
            const QByteArray font = objects.value(m.captured(2).toInt());
            fonts.insert(m.captured(1), toUnicode(streamOf(objects.value(reference(font, "/ToUnicode")))));
        }
    }
    // Only a single referenced content stream is read; a /Contents array gives no lines.
    const QString content = QString::fromLatin1(streamOf(objects.value(reference(page, "/Contents"))));
    static const QRegularExpression token(
        QStringLiteral("/(\\w+)\\s+[\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>|\\bBT\\b|\\bET\\b"));
    QStringList lines;
    QString line;
    const QHash<uint, QString>* font = nullptr;
    // Tf selects the font by name, BT starts a line, ET emits it with tabs as spaces, and each hex
    // string adds one mapped code per 4 digits. Literal (…) strings are not matched, and hex
    // strings under an unknown font or before any Tf are skipped.
    for (auto it = token.globalMatch(content); it.hasNext();) {
        const auto m = it.next();
        const QString whole = m.captured(0);
        if (whole == QLatin1String("BT")) {
            line.clear();
        } else if (whole == QLatin1String("ET")) {
            lines << line.replace(QChar(u'\t'), QChar(u' '));
        } else if (!m.captured(1).isEmpty()) {
            auto found = fonts.constFind(m.captured(1));
            font = found == fonts.constEnd() ? nullptr : &found.value();
        } else if (font) {
            const QString codes = m.captured(2);
            for (int i = 0; i + 4 <= codes.size(); i += 4)
                line += font->value(codes.mid(i, 4).toUInt(nullptr, 16));
        }
    }
    return lines;
}

} // namespace

std::vector<QStringList> pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Objects objects = objectsOf(file.readAll());
    // The trailing CR or LF tells a /Page object from the /Pages tree. QHash order is arbitrary,
    // so pages are then sorted by object number.
    std::vector<std::pair<int, QStringList>> pages;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        if (it.value().contains("/Type /Page\n") || it.value().contains("/Type /Page\r"))
            pages.emplace_back(it.key(), pageLines(objects, it.value()));
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QStringList> result;
    for (auto& [number, lines] : pages)
        result.push_back(std::move(lines));
    return result;
}

QStringList pdfLines(const QString& path)
{
    QStringList all;
    for (const QStringList& page : pdfPages(path))
        all << page;
    return all;
}

} // namespace testsupport
