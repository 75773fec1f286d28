#pragma once
// The check of a grid row before the grid writes it, shared by the windows'
// editable grids (concepts, counters, options, VAT rates, groups).
//
// The columns named are read on the current row, in the order given; each
// empty one (Null or "") adds the line
//   El dato de la columna "X" no puede quedar vacío.
// and each one that must be a number and is not adds
//   El dato de la columna "X" debe ser un número válido.
// (X the column's caption). With any line, one exclamation box titled with
// the application title shows "No es posible guardar el registro: " + CR and
// the lines, each after a CR; the grid gets the focus, the first failing
// column becomes the current one, in edit mode with the caret at the end
// of its text (a key adds to it, replaces nothing), and the row is refused. A row that passes
// on the grid's new-row line (add-new current or pending, the recordset adding) gets its key
// filled. Off a row (the recordset at BOF or EOF) there is nothing to check.

#include <QList>
#include <QString>
#include <functional>
#include <limits>

namespace platform::controls {
class DataGrid;
}

namespace platform::db {
class Recordset;
}

namespace forms {

struct CheckedColumn {
    int column = 0;       // index into the grid's Columns
    bool numeric = false; // the value must be a number
    // A number's bounds, both included: outside them the line
    //   El dato de la columna "X" debe estar entre A y B.
    // (A and B as "#,##0" or, with decimals, "#,##0.00").
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
};

// Columns first to last (inclusive), all numeric or none.
QList<CheckedColumn> checkedColumns(int first, int last, bool numeric = false);

// The failing lines of the current row, in column order, and the first
// failing column (-1 when none).
struct RowCheckResult {
    QStringList lines;
    int firstFailing = -1;
};
RowCheckResult checkRow(platform::controls::DataGrid& grid, const QList<CheckedColumn>& columns);

// The column of a row's code, which no other row of the table may hold
// (among the rows criterion picks). Once the columns pass, a code another
// row holds refuses the row the same way, with the one line
//   Ya existe otra fila con "V" en la columna "X".
// (V the code as typed), before the database is asked. A saved row that
// keeps its code is not compared.
struct UniqueCode {
    int column = -1; // none when negative
    QString table;
    QString field;
    QString criterion; // empty: the whole table
    bool numeric = false;
};

// The whole check: true when the row may be written. fillKey writes the
// key of a new row that passed (the recordset is on it).
bool ValidaFilaGrid(platform::controls::DataGrid& grid, const QList<CheckedColumn>& columns,
                    const std::function<void(platform::db::Recordset&)>& fillKey = {},
                    const UniqueCode& code = {});

} // namespace forms
