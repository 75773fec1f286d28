#pragma once
// The firm of FirmSizeBench.cpp for the firm benchmarks of other files.

#include "bench/ExportBenchSupport.h"

#include <QString>

namespace runs {
class frmFACTURACION;
}

namespace benchfirm {

// The firm's database for n users with its history (made once per size
// and process, or copied from TARVO_BENCH_FIRM_CACHE).
const QString& database(int n);

// A copy of its own of the firm's database for n users as made, for a
// benchmark that writes.
QString copy(int n);

// The program on the firm's database, in company E01 and contract C0001;
// a database kept by another build gets this build's views.
struct Firm : benchsupport::ProgramOn {
    explicit Firm(int n);
    // The same on that copy of the firm's database.
    explicit Firm(const QString& database);
};

// The run window open on a run of the firm's contract; null when it did
// not load.
runs::frmFACTURACION* openRunWindow(const QString& year, const QString& number);

} // namespace benchfirm
