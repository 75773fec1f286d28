/*
 * Helpers shared by the two payer windows: building locked header boxes, looking up and showing
 * the contract description, requerying while keeping the filter and row, and the box for a loading
 * error.
 */
#include "payers/PayerWindowParts.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "forms/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QLineEdit>

namespace payers {

platform::controls::BoundTextBox* headerBox(QWidget* parent, const QString& name, int maxLength, bool skipTab)
{
    auto* box = forms::campos::textBox(parent, name, maxLength);
    forms::campos::makeReadOnly(*box, {.skipsFocus = skipTab, .tinted = true});
    return box;
}

QString descripcionContrato(const QString& company, const QString& contract)
{
    // If either code is empty, the lookup is skipped and the text is empty.
    if (company.isEmpty() || contract.isEmpty())
        return {};
    return app::FBDatos::OBJ_CTOdeContrato(company, contract);
}

void muestraDescripcionContrato(platform::controls::BoundTextBox& box, const QString& company, const QString& contract)
{
    box.setText(descripcionContrato(company, contract));
    // A long description shows its beginning.
    box.lineEdit()->setCursorPosition(0);
}

void requeryKeepingRow(platform::db::Recordset& rs)
{
    using platform::Variant;
    // The filter and bookmark are taken before Requery. The bookmark is taken only when the
    // recordset is open and standing on a row.
    const Variant filter = rs.Filter();
    Variant bookmark;
    if (rs.State() == platform::db::adStateOpen && !rs.isBOF() && !rs.isEOF())
        bookmark = rs.Bookmark();
    rs.Requery(-1);
    // The filter is set again only when Requery changed it.
    if (!(rs.Filter() == filter))
        rs.setFilter(platform::CStr(filter) == QLatin1String("0") ? Variant(QString()) : filter);
    // The bookmark is restored only when the cursor has left the rows or stands on a different
    // row.
    if (!bookmark.isEmpty() && (rs.isBOF() || rs.isEOF() || !(rs.Bookmark() == bookmark)))
        rs.setBookmark(bookmark);
}

void muestraErrorDeCarga(const std::exception& failure)
{
    // Any exception is turned into a VbError so its number and description can be shown.
    const platform::VbError error = platform::asVbError(failure);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     platform::mb::Exclamation, app::appTitle());
}

} // namespace payers
