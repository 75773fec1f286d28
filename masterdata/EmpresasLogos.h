#pragma once
// Company logos (EMPRESAS_LOGOS): the picture bytes a logo value holds, the
// image files a logo may be loaded from, and writing a company's logo row.

#include "platform/Variant.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::db {
class Connection;
}

namespace masterdata::logos {

// The bytes of a logo value; empty for Null, Empty or no bytes.
QByteArray bytesOf(const platform::Variant& value);
// The picture they hold (a null image when none or unreadable).
QImage imageOf(const QByteArray& bytes);
// Whether two logo values hold the same picture bytes.
bool sameLogo(const platform::Variant& a, const platform::Variant& b);

// "Imágenes (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp".
QString imageFileFilter();
// The file's bytes when it holds a PNG, JPEG or BMP picture; empty
// otherwise (or when it cannot be read).
QByteArray readImageFile(const QString& path);
// A picture as PNG bytes (empty for a null image).
QByteArray pngBytes(const QImage& image);

// Replaces the company's logo row with bytes, or deletes it when bytes is
// empty, on connection (inside the caller's transaction).
void writeLogo(platform::db::Connection& connection, const QString& company, const QByteArray& bytes);

} // namespace masterdata::logos
