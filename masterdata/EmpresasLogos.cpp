/*
 * Handles company logos as raw picture bytes. bytesOf and imageOf turn a stored value into bytes
 * and then into a QImage. readImageFile accepts a file only when its content is a decodable PNG,
 * JPEG or BMP. pngBytes re-encodes an image for storage, and writeLogo replaces the company's
 * EMPRESAS_LOGOS row.
 */
#include "masterdata/EmpresasLogos.h"

#include "platform/db/Connection.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace masterdata::logos {

QByteArray bytesOf(const platform::Variant& value)
{
    // Only a Binary value yields bytes; Null, Empty and every other type give an empty array.
    if (value.type() == platform::VarType::Binary)
        return value.binaryValue();
    return {};
}

QImage imageOf(const QByteArray& bytes)
{
    QImage image;
    // Empty bytes skip decoding and leave a null image.
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

bool sameLogo(const platform::Variant& a, const platform::Variant& b)
{
    // Compares bytes, so Null, Empty and a zero-length binary all count as the same logo.
    return bytesOf(a) == bytesOf(b);
}

QString imageFileFilter()
{
    return QStringLiteral("Imágenes (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp");
}

QByteArray readImageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is sniffed from the content, not the extension, so a renamed file of another type
    // is rejected.
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format != "png" && format != "jpeg" && format != "bmp")
        return {};
    // Decoding confirms the bytes are a readable picture; the file's own bytes are returned, not
    // re-encoded.
    return imageOf(bytes).isNull() ? QByteArray() : bytes;
}

QByteArray pngBytes(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeLogo(platform::db::Connection& connection, const QString& company, const QByteArray& bytes)
{
    // Deleting first means the insert never meets an existing row, and empty bytes leave the
    // company with no logo row.
    connection.executeAction(QStringLiteral("PARAMETERS parEmpresa Text; DELETE FROM EMPRESAS_LOGOS WHERE COD_EMPRESA = parEmpresa"),
                             {platform::Variant(company)});
    if (!bytes.isEmpty())
        connection.executeAction(QStringLiteral("PARAMETERS parEmpresa Text, parLogo LongBinary; "
                                                "INSERT INTO EMPRESAS_LOGOS (COD_EMPRESA, LOGO_EMPRESA) "
                                                "VALUES (parEmpresa, parLogo)"),
                                 {platform::Variant(company), platform::Variant(bytes)});
}

} // namespace masterdata::logos
