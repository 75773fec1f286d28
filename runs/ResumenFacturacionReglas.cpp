#include "runs/ResumenFacturacionReglas.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

namespace runs::ResumenFacturacion {

namespace {

using platform::Variant;

QString anyoEntero(const QString& anyo)
{
    return QString::number(platform::CInt(Variant(anyo)));
}

} // namespace

QString filtro(const QString& empresa, const QString& contrato, const QString& anyo, const QString& clausulaAnyo)
{
    // The spaced form the chart's filter has always shown.
    QString texto = QStringLiteral("COD_EMPRESA = ") + platform::db::textLiteral(empresa) + QStringLiteral(" AND COD_CTO = ") +
                    platform::db::textLiteral(contrato);
    if (!anyo.isEmpty())
        texto += clausulaAnyo + anyoEntero(anyo);
    return texto;
}

QString consulta(const QString& fuente, const QString& filtro)
{
    const qsizetype grupo = fuente.indexOf(QStringLiteral(" GROUP BY "));
    if (grupo < 0)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    return fuente.left(grupo) + QStringLiteral(" WHERE ") + filtro + fuente.mid(grupo);
}

QString sqlGrafico(const QString& empresa, const QString& contrato, const QString& anyo)
{
    QString condiciones = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);
    if (!anyo.isEmpty())
        condiciones += QStringLiteral(" AND AÑOP_FACT=") + anyoEntero(anyo);
    return QStringLiteral("SELECT MESES.NOMBRE_MESC2, IIf([TOTAL] Is Null,0,[TOTAL]) AS [IMPORTE TOTAL] "
                          "FROM MESES LEFT JOIN (SELECT MES_FACT, Sum(TOTAL) AS TOTAL "
                          "FROM CONS_INF_FACTURACION_TOTALES_AÑOMESES WHERE ") +
           condiciones +
           QStringLiteral(" GROUP BY MES_FACT) AS T ON MESES.N_MES = T.MES_FACT "
                          "WHERE MESES.N_MES<>0 ORDER BY MESES.N_MES;");
}

const QStringList& meses()
{
    static const QStringList nombres = {QStringLiteral("ENE"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                        QStringLiteral("ABR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                        QStringLiteral("JUL"), QStringLiteral("AGO"), QStringLiteral("SEP"),
                                        QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DIC")};
    return nombres;
}

Grafico cargaGrafico(platform::db::Connection& cn, const QString& empresa, const QString& contrato,
                     const QString& anyo)
{
    Grafico grafico;
    std::shared_ptr<platform::db::Recordset> rs = cn.Execute(sqlGrafico(empresa, contrato, anyo));
    int mes = 0;
    for (; rs && !rs->isEOF() && mes < 12; rs->MoveNext(), ++mes) {
        grafico.categorias << platform::CStr(rs->value(0));
        const Variant importe = rs->value(1);
        grafico.importes[mes] = importe.isNull() || importe.isEmpty() ? 0.0 : platform::CDbl(importe);
    }
    platform::ignoringErrors(platform::anyError, [&] {
        if (rs)
            rs->Close();
    });
    return grafico;
}

} // namespace runs::ResumenFacturacion
