/*
 * Narrows the invoice command's two statements to the criterion's own condition while a guard
 * object lives, and puts the catalogue statements back when it dies. condicionLecturaFacturas
 * decides whether the criterion can be used; the constructor swaps the statements only when it
 * can, and records that in restringida_ so the destructor undoes only a swap that happened.
 */
#include "billing/LecturaFacturasImpresion.h"

#include "app/DataEnv.h"

#include "platform/IgnoringErrors.h"

#include <QRegularExpression>

namespace billing {

namespace {

const QString kComando = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");

} // namespace

QString condicionLecturaFacturas(const QString& criterio)
{
    // Columns both the invoice and the line statements have.
    static const QRegularExpression igualdades(QStringLiteral(
        "^\\s*(?:COD_EMPRESA|COD_CTO|ANYO_FACTPAG|NUM_FACT|NUMFACT_FACTPAG|LETRA_FACTPAG|NUMFACTUSU_FACTPAG)"
        "\\s*=\\s*'(?:[^']|'')*'"
        "(?:\\s+AND\\s+(?:COD_EMPRESA|COD_CTO|ANYO_FACTPAG|NUM_FACT|NUMFACT_FACTPAG|LETRA_FACTPAG|NUMFACTUSU_FACTPAG)"
        "\\s*=\\s*'(?:[^']|'')*')*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Anchored at both ends and accepting doubled quotes inside a value, so OR, any other operator
    // or an unquoted value gives empty; the accepted text is returned trimmed.
    return igualdades.match(criterio).hasMatch() ? criterio.trimmed() : QString();
}

LecturaFacturasImpresion::LecturaFacturasImpresion(const QString& criterio)
{
    const QString condicion = condicionLecturaFacturas(criterio);
    if (condicion.isEmpty())
        return;
    app::DataEnv::setHierarchySources(
        kComando, QStringLiteral("SELECT * FROM CONS_INF_FACTURASPAGADOR WHERE ") + condicion,
        QStringLiteral("SELECT * FROM CONS_INF_FACTURASPAGADOR_DETALLES WHERE ") + condicion);
    restringida_ = true;
}

LecturaFacturasImpresion::~LecturaFacturasImpresion()
{
    // Only a restricted command is restored, and a failure there is swallowed so destruction never
    // throws.
    if (restringida_)
        platform::ignoringErrors(platform::anyError, [] { app::DataEnv::restoreHierarchySource(kComando); });
}

} // namespace billing
