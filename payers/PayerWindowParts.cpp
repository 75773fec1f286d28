#include "payers/PayerWindowParts.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "masterdata/RecordFields.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"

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

void muestraErrorDeCarga(const std::exception& failure)
{
    const platform::VbError error = platform::asVbError(failure);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     platform::mb::Exclamation, app::appTitle());
}

} // namespace payers
