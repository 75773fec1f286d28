#include "platform/ErrorReport.h"

#include "platform/Prompts.h"

#include <new>
#include <stdexcept>

namespace platform {

QString errorReportText(std::int32_t number, const QString& description, const QString& closing)
{
    return QStringLiteral("Error ") + QString::number(number) + QLatin1Char('\r') + QStringLiteral(" (")
        + description + closing;
}

QString procedureClosing(const QString& procedure, OwnerKind kind, const QString& owner, Article article,
                         std::optional<bool> finalPoint)
{
    QString kindName;
    bool usualPoint = true;
    switch (kind) {
    case OwnerKind::Form: kindName = QStringLiteral("Formulario"); break;
    case OwnerKind::Module: kindName = QStringLiteral("Módulo"); break;
    case OwnerKind::ClassModule: kindName = QStringLiteral("Módulo de clase"); break;
    case OwnerKind::UserControl:
        kindName = QStringLiteral("Control de usuario");
        usualPoint = false;
        break;
    }
    return QStringLiteral(") en procedimiento ") + procedure
        + (article == Article::Del ? QStringLiteral(" del ") : QStringLiteral(" de ")) + kindName
        + QLatin1Char(' ') + owner + (finalPoint.value_or(usualPoint) ? QStringLiteral(".") : QString());
}

void showErrorReport(std::int32_t number, const QString& description, const QString& closing,
                     const QString& title)
{
    MsgBox(errorReportText(number, description, closing), mb::Critical + mb::OKOnly, title);
}

void showErrorReport(const VbError& error, const QString& closing, const QString& title)
{
    showErrorReport(error.number(), error.description(), closing, title);
}

VbError asVbError(const std::exception& error)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&error))
        return *vb;
    if (dynamic_cast<const std::out_of_range*>(&error))
        return VbError(vberr::SubscriptOutOfRange);
    if (dynamic_cast<const std::overflow_error*>(&error))
        return VbError(vberr::Overflow);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return VbError(vberr::OutOfMemory);
    return VbError(vberr::InvalidProcedureCall, QString::fromUtf8(error.what()));
}

} // namespace platform
