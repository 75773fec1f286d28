#pragma once
// The firm of FirmSizeBench.cpp for the firm benchmarks of other files.

#include <QString>

namespace benchfirm {

// The firm's database for n users with its history (made once per size
// and process, or copied from TARVO_BENCH_FIRM_CACHE).
const QString& database(int n);

} // namespace benchfirm
