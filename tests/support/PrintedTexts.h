#pragma once
// What a person would find wrong in the texts of a laid-out page, as the
// report engine draws them (platform/report/Render.h): a figure (a text with
// a digit and no letter) drawn only in part, a text drawn outside the
// page's margins, two texts drawn over each other, a text that shrank or
// runs out of its control with no blank between it and a text beside it, a
// text drawn across a vertical line. One line per fault, naming the
// controls; empty when the page reads well.

#include "platform/report/Document.h"

#include <QStringList>

namespace testsupport {

QStringList printedTextFaults(const platform::report::Document& document, int page);

} // namespace testsupport
