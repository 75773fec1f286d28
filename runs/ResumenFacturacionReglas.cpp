#include "runs/ResumenFacturacionReglas.h"

#include "app/DataEnv.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

#include <utility>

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

QString consulta(const QString& fuente, const QString& filtro, const QString& columnaTotal)
{
    const qsizetype desde = fuente.indexOf(QStringLiteral(" FROM "));
    const qsizetype grupo = fuente.indexOf(QStringLiteral(" GROUP BY "));
    if (desde < 0 || grupo < desde)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    const QString total = QStringLiteral("[") + columnaTotal + QStringLiteral("]");
    return fuente.left(desde) + QStringLiteral(", Sum(IIf(") + total + QStringLiteral(" Is Null Or ") + total +
           QStringLiteral(" > 999999999.99 Or ") + total +
           QStringLiteral(" < -999999999.99, 1, 0)) AS TOTALES_INCALCULABLES") + fuente.mid(desde, grupo - desde) +
           QStringLiteral(" WHERE ") + filtro + fuente.mid(grupo);
}

bool hayTotalesIncalculables(platform::db::Recordset& resumen)
{
    bool hay = false;
    for (resumen.MoveFirst(); !resumen.isEOF() && !hay; resumen.MoveNext())
        hay = platform::CLng(resumen.value(QStringLiteral("TOTALES_INCALCULABLES"))) > 0;
    resumen.MoveFirst();
    return hay;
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

namespace {

struct Leidas {
    QString clave;
    std::shared_ptr<platform::db::Recordset> filas;
};

Leidas& leidas()
{
    static Leidas guardadas;
    return guardadas;
}

QString claveDe(const Resumen& resumen, const QString& empresa, const QString& contrato, const QString& anyo)
{
    return QStringList{resumen.comando, empresa, contrato, anyo}.join(QChar(0));
}

} // namespace

std::shared_ptr<platform::db::Recordset> lee(const Resumen& resumen, const QString& empresa, const QString& contrato,
                                             const QString& anyo)
{
    const QString sql = consulta(app::DataEnv::command(resumen.comando).source,
                                 filtro(empresa, contrato, anyo, resumen.clausulaAnyo), resumen.columnaTotal);
    auto filas = std::make_shared<platform::db::Recordset>();
    platform::ignoringErrors(platform::anyError, [&] {
        filas->Open(sql, app::DataEnv::TARVO(), platform::db::adOpenStatic, platform::db::adLockReadOnly,
                    platform::db::adCmdText);
    });
    return filas;
}

void guardaLeidas(const Resumen& resumen, const QString& empresa, const QString& contrato, const QString& anyo,
                  std::shared_ptr<platform::db::Recordset> filas)
{
    leidas() = {claveDe(resumen, empresa, contrato, anyo), std::move(filas)};
}

std::shared_ptr<platform::db::Recordset> tomaLeidas(const Resumen& resumen, const QString& empresa,
                                                    const QString& contrato, const QString& anyo)
{
    Leidas tomadas = std::exchange(leidas(), {});
    if (tomadas.clave != claveDe(resumen, empresa, contrato, anyo))
        return nullptr;
    return tomadas.filas;
}

void olvidaLeidas()
{
    leidas() = {};
}

Grafico graficoDeFila(platform::db::Recordset& resumen)
{
    Grafico grafico;
    grafico.categorias = meses();
    for (int mes = 0; mes < 12; ++mes) {
        const Variant importe = resumen.value(meses().at(mes));
        grafico.importes[mes] = importe.isNull() || importe.isEmpty() ? 0.0 : platform::CDbl(importe);
    }
    return grafico;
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
