#include "payers/PayerWindowParts.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "masterdata/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QLineEdit>

namespace payers {

platform::controls::BoundTextBox* headerBox(QWidget* parent, const QString& name, int maxLength, bool skipTab)
{
    auto* box = masterdata::campos::textBox(parent, name, maxLength);
    box->setLocked(true);
    if (skipTab)
        box->setFocusPolicy(Qt::NoFocus);
    box->setBackColor(platform::controls::colorFromVb(0xFFFFC0));
    return box;
}

void creaCamposPagador(QWidget* parent, bool skipTab, OrdenNIF orden, const CamposPagador& campos)
{
    using namespace masterdata::campos;
    campos.empresa = headerBox(parent, QStringLiteral("txtCOD_EMPRESA"), 3, skipTab);
    campos.contrato = headerBox(parent, QStringLiteral("txtCOD_CTO"), 5, skipTab);
    campos.descripcion = headerBox(parent, QStringLiteral("txtObjContrato"), 60, skipTab);
    if (orden == OrdenNIF::AntesDeLosNombres)
        campos.nif = maskedBox(parent, QStringLiteral("MkNIF"), kMascaraNIF);
    campos.apellido1 = textBox(parent, QStringLiteral("txtAPELLIDOS_0"), 35);
    campos.apellido2 = textBox(parent, QStringLiteral("txtAPELLIDOS_1"), 35);
    campos.nombre = textBox(parent, QStringLiteral("txtNombre"), 35);
    if (orden == OrdenNIF::TrasLosNombres)
        campos.nif = maskedBox(parent, QStringLiteral("MkNIF"), kMascaraNIF);
    campos.apellido1->setTag(QStringLiteral("Primer Apellido"));
    campos.apellido2->setTag(QStringLiteral("Segundo Apellido"));
    campos.nombre->setTag(QStringLiteral("Nombre del Pagador"));
    campos.nif->setTag(QStringLiteral("N.I.F. del Pagador"));
}

void enlazaCamposPagador(const CamposPagador& campos,
                         const std::function<void(platform::controls::BoundWidget&, const QString&)>& bind)
{
    bind(*campos.empresa, QStringLiteral("COD_EMPRESA"));
    bind(*campos.contrato, QStringLiteral("COD_CTO"));
    bind(*campos.nif, QStringLiteral("NIF_PAG"));
    bind(*campos.apellido1, QStringLiteral("APELLIDO1_PAG"));
    bind(*campos.apellido2, QStringLiteral("APELLIDO2_PAG"));
    bind(*campos.nombre, QStringLiteral("NOMBRE_PAG"));
    using masterdata::campos::keyFilter;
    keyFilter(*campos.apellido1, &app::FGenerales::MayusculasApellidos);
    keyFilter(*campos.apellido2, &app::FGenerales::MayusculasApellidos);
    keyFilter(*campos.nombre, &app::FGenerales::MayusculasNombre);
}

QString descripcionContrato(const QString& company, const QString& contract)
{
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
    const Variant filter = rs.Filter();
    Variant bookmark;
    if (rs.State() == platform::db::adStateOpen && !rs.isBOF() && !rs.isEOF())
        bookmark = rs.Bookmark();
    rs.Requery(-1);
    if (!(rs.Filter() == filter))
        rs.setFilter(platform::CStr(filter) == QLatin1String("0") ? Variant(QString()) : filter);
    if (!bookmark.isEmpty() && (rs.isBOF() || rs.isEOF() || !(rs.Bookmark() == bookmark)))
        rs.setBookmark(bookmark);
}

void muestraErrorDeCarga(const std::exception& failure)
{
    const platform::VbError error = platform::asVbError(failure);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     platform::mb::Exclamation, app::appTitle());
}

} // namespace payers
