#pragma once
// The text of a PDF file as this program writes it (Qt's PDF writer: Type0
// fonts with a ToUnicode map, text shown with Tj/TJ between BT and ET),
// enough to check what a person would read in it: one line per BT…ET block
// (one control's text), pages in file order. Empty when the file cannot be
// read.

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Every page's lines.
std::vector<QStringList> pdfPages(const QString& path);

// All lines of every page, in order.
QStringList pdfLines(const QString& path);

} // namespace testsupport
