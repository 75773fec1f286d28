/*
 * Checks the current row of an editable grid before the grid writes it. Each column is checked as
 * required, numeric and in range, then an optional uniqueness check against the database follows,
 * and one message box lists every failure. checkRow only gathers the column lines and never
 * touches the grid. ValidaFilaGrid adds the code check only when those lines are empty. It then
 * either shows the box, puts the caret in the first failing column and refuses the row, or fills a
 * new row's key and accepts it.
 */
#include "forms/GridRowCheck.h"

#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/VbError.h"
#include "platform/Prompts.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"

#include <cmath>

namespace forms {

using platform::Variant;
using platform::controls::DataGrid;

namespace {

bool dentro(const Variant& value, double minimum, double maximum)
{
    try {
        const double number = platform::CDbl(value);
        // Both bounds are included. The defaults are minus and plus infinity, so a column with no
        // bounds accepts every finite number.
        return number >= minimum && number <= maximum;
    } catch (const platform::VbError&) {
        return false; // past what a double holds
    }
}

QString limite(double bound)
{
    // A whole bound prints without decimals and any other with two: 100 uses "#,##0" and 12.5 uses
    // "#,##0.00".
    return platform::Format(Variant(bound), bound == std::floor(bound) ? QStringLiteral("#,##0")
                                                                       : QStringLiteral("#,##0.00"));
}

// The code's line when another row holds it; empty otherwise.
QString codigoRepetido(DataGrid& grid, platform::db::Recordset& rs, const UniqueCode& code)
{
    const Variant value = grid.Columns(code.column).Value();
    // On a saved row, a code equal to its original value is the row's own and is not looked up.
    // Numeric codes compare as numbers (7 and 7.0 match); text codes compare case-insensitively.
    if (rs.EditMode() != platform::db::adEditAdd) {
        const Variant saved = rs.Fields(code.field).OriginalValue();
        const bool kept = code.numeric ? platform::IsNumeric(saved) && platform::CDbl(saved) == platform::CDbl(value)
                                       : platform::CStr(saved).compare(platform::CStr(value), Qt::CaseInsensitive) == 0;
        if (kept)
            return {};
    }
    // Numbers go into the criterion with up to 15 significant digits ('g'), so 12 becomes "12".
    // Text goes through textLiteral, which quotes it.
    const QString literal = code.numeric ? QString::number(platform::CDbl(value), 'g', 15)
                                         : platform::db::textLiteral(platform::CStr(value));
    QString criterion = code.field + QStringLiteral(" = ") + literal;
    if (!code.criterion.isEmpty())
        criterion = code.criterion + QStringLiteral(" AND ") + criterion;
    // For a new row, or a saved row whose code changed, any matching row is another row, so a
    // count of one already refuses.
    if (app::FBDatos::DCount(QStringLiteral("*"), code.table, criterion) == 0)
        return {};
    // V is the cell's Text, the code as typed, and X is the column caption.
    return QStringLiteral("Ya existe otra fila con \"%1\" en la columna \"%2\".")
        .arg(grid.Columns(code.column).Text(), grid.Columns(code.column).Caption());
}

} // namespace

QList<CheckedColumn> checkedColumns(int first, int last, bool numeric)
{
    QList<CheckedColumn> columns;
    for (int column = first; column <= last; ++column)
        columns.append({column, numeric});
    return columns;
}

RowCheckResult checkRow(DataGrid& grid, const QList<CheckedColumn>& columns)
{
    RowCheckResult result;
    // Lines follow the order of the list given, which need not be the grid's column order.
    for (const CheckedColumn& checked : columns) {
        auto& column = grid.Columns(checked.column);
        const Variant value = column.Value();
        QString line;
        // Nz turns Null into "", so Null and empty text give the same line. The branches exclude
        // each other, so a column adds at most one line.
        if (platform::CStr(fgen().Nz(value, Variant(QString()))).isEmpty())
            line = QStringLiteral("El dato de la columna \"%1\" no puede quedar vacío.").arg(column.Caption());
        else if (checked.numeric && !platform::IsNumeric(value))
            line = QStringLiteral("El dato de la columna \"%1\" debe ser un número válido.").arg(column.Caption());
        else if (checked.numeric && !dentro(value, checked.minimum, checked.maximum))
            line = QStringLiteral("El dato de la columna \"%1\" debe estar entre %2 y %3.")
                       .arg(column.Caption(), limite(checked.minimum), limite(checked.maximum));
        if (line.isEmpty())
            continue;
        // Only the first failure is kept; it is where the caret goes.
        if (result.firstFailing < 0)
            result.firstFailing = checked.column;
        result.lines.append(line);
    }
    return result;
}

bool ValidaFilaGrid(DataGrid& grid, const QList<CheckedColumn>& columns,
                    const std::function<void(platform::db::Recordset&)>& fillKey, const UniqueCode& code)
{
    const auto rs = grid.Recordset();
    // With no recordset, or no current row, there is nothing to check and the row is accepted.
    if (!rs || rs->isBOF() || rs->isEOF())
        return true;
    RowCheckResult result = checkRow(grid, columns);
    // The database is asked only when every column passed and a code column is set (column >= 0),
    // so a row that is already refused costs no query.
    if (result.lines.isEmpty() && code.column >= 0) {
        if (const QString line = codigoRepetido(grid, *rs, code); !line.isEmpty()) {
            result.lines.append(line);
            result.firstFailing = code.column;
        }
    }
    if (!result.lines.isEmpty()) {
        // The header is followed by a CR and each line is preceded by one, so a blank line
        // separates the header from the first failure.
        QString text = QStringLiteral("No es posible guardar el registro: ") + QLatin1Char('\r');
        for (const QString& line : result.lines)
            text += QLatin1Char('\r') + line;
        platform::MsgBox(text, platform::mb::Exclamation, app::appTitle());
        grid.SetFocus();
        grid.setCol(result.firstFailing);
        // The caret at the end of what the cell holds: a key adds to it.
        if (!grid.EditActive())
            grid.setEditActive(true);
        return false;
    }
    // Only a new row gets its key: the grid's add-new mode is anything but dbgNoAddNew, or the
    // recordset is adding. A saved row being edited keeps its key.
    if (fillKey && (grid.AddNewMode() != platform::controls::dbgNoAddNew || rs->EditMode() == platform::db::adEditAdd))
        fillKey(*rs);
    return true;
}

} // namespace forms
