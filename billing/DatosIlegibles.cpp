#include "billing/DatosIlegibles.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SqliteDatabase.h"

#include <utility>
#include <vector>

namespace billing::DatosIlegibles {

namespace {

using platform::Variant;

// Column and the name the user knows it by.
const std::pair<const char*, const char*> kCamposFactura[] = {
    {"TIPOIVA_FACTPAG", "Tipo IVA"},
    {"ACUENTAIMP_FACTPAG", "Importe a cuenta"},
};
const std::pair<const char*, const char*> kCamposLinea[] = {
    {"PRECUNID_FACTPAGDET", "Precio unidad"},
    {"NUNID_FACTPAGDET", "Unidades"},
    {"DESCUENTO_FACTPAGDET", "Descuento"},
    {"TIVA_FACTPAGDET", "Tipo IVA de la línea"},
};

// A number column holds a text (or blob) only when it could not be read as
// a number when it was stored.
QString noNumero(const QString& columna)
{
    return QStringLiteral("typeof(") + columna + QStringLiteral(") IN ('text', 'blob')");
}

QString texto(const Variant& valor) { return platform::textOrEmpty(valor); }

} // namespace

namespace {

// The first such value among the invoices `seleccion` (over F, the invoices)
// picks, with its parameters.
std::optional<Ilegible> buscaPrimero(const QString& seleccion, const std::vector<Variant>& parametros)
{
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    if (tarvo.State() == platform::db::adStateClosed)
        app::DataEnv::openTARVO();
    const QString orden = QStringLiteral(" ORDER BY F.ANYO_FACTPAG, F.NUMFACT_FACTPAG, F.LETRA_FACTPAG, "
                                         "F.NUMFACTUSU_FACTPAG");

    // The invoices' own fields first, then their lines', field by field.
    std::optional<Ilegible> hallado;
    const auto busca = [&](const QString& desde, const QString& columnaLinea, const auto& campos) {
        for (const auto& [columna, nombre] : campos) {
            const QString col = QString::fromLatin1(columna);
            const platform::db::ResultTable filas = tarvo.database().query(
                QStringLiteral("SELECT F.NUMFACT_FACTPAG, F.NUMFACTUSU_FACTPAG, F.COD_USU, ") + columnaLinea +
                    QStringLiteral(", CAST(") + col + QStringLiteral(" AS TEXT) FROM ") + desde +
                    QStringLiteral(" WHERE ") + seleccion + QStringLiteral(" AND ") + noNumero(col) + orden +
                    QStringLiteral(" LIMIT 1"),
                parametros);
            if (filas.rowCount() == 0)
                continue;
            Ilegible ilegible{texto(filas.value(0, 0)), texto(filas.value(0, 1)), texto(filas.value(0, 2)), col,
                              QString::fromUtf8(nombre), texto(filas.value(0, 4)), std::nullopt};
            if (!filas.value(0, 3).isNull())
                ilegible.linea = static_cast<int>(platform::CLng(filas.value(0, 3)));
            hallado = ilegible;
            return;
        }
    };
    busca(QStringLiteral("FACTURAS_PAGADORES F"), QStringLiteral("NULL"), kCamposFactura);
    if (hallado)
        return hallado;
    // CROSS JOIN keeps this order: the lines are found through the chosen
    // invoices, not among the contract's every line.
    busca(QStringLiteral("FACTURAS_PAGADORES F CROSS JOIN FACTURAS_PAGADORES_DETALLES L ON L.COD_EMPRESA = F.COD_EMPRESA "
                         "AND L.COD_CTO = F.COD_CTO AND L.TFACT_FACTPAG = F.TFACT_FACTPAG AND L.ANYO_FACTPAG = "
                         "F.ANYO_FACTPAG AND L.NUMFACT_FACTPAG = F.NUMFACT_FACTPAG AND L.LETRA_FACTPAG = "
                         "F.LETRA_FACTPAG AND L.NUMFACTUSU_FACTPAG = F.NUMFACTUSU_FACTPAG"),
          QStringLiteral("L.ORDEN_FACTPAGDET"), kCamposLinea);
    return hallado;
}

void avisa(const Ilegible& ilegible, Operacion operacion)
{
    platform::MsgBox(mensaje(ilegible, operacion), platform::mb::Critical + platform::mb::OKOnly, app::appTitle());
}

} // namespace

std::optional<Ilegible> primero(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFact)
{
    QString seleccion = QStringLiteral("F.COD_EMPRESA = ?1 AND F.COD_CTO = ?2");
    std::vector<Variant> parametros{Variant(empresa), Variant(contrato)};
    if (!numFact.isEmpty()) {
        seleccion += QStringLiteral(" AND F.ANYO_FACTPAG = ?3 AND F.NUM_FACT = ?4");
        parametros.emplace_back(anyo);
        parametros.emplace_back(numFact);
    }
    return buscaPrimero(seleccion, parametros);
}

std::optional<Ilegible> primeroDeFactura(const QString& empresa, const QString& contrato, const QString& anyo,
                                         const QString& numero, const QString& letra, const QString& numeroUsuario)
{
    return buscaPrimero(QStringLiteral("F.COD_EMPRESA = ?1 AND F.COD_CTO = ?2 AND F.ANYO_FACTPAG = ?3 AND "
                                       "F.NUMFACT_FACTPAG = ?4 AND F.LETRA_FACTPAG = ?5 AND F.NUMFACTUSU_FACTPAG = ?6"),
                        {Variant(empresa), Variant(contrato), Variant(anyo), Variant(numero), Variant(letra),
                         Variant(numeroUsuario)});
}

QString mensaje(const Ilegible& ilegible, Operacion operacion)
{
    const QString donde = ilegible.linea ? QStringLiteral(" de su línea ") + QString::number(*ilegible.linea)
                                         : QString();
    const QString nada = operacion == Operacion::Remesa
                             ? QStringLiteral("No se ha generado ningún fichero de remesa.")
                             : QStringLiteral("No se ha impreso ninguna factura.");
    return QStringLiteral("La operación no se puede realizar: la factura Nº ") + ilegible.numero +
           QStringLiteral(" (Nº usuario ") + ilegible.numeroUsuario + QStringLiteral(", usuario ") + ilegible.usuario +
           QStringLiteral(") tiene en el campo \"") + ilegible.nombre + QStringLiteral("\" (") + ilegible.campo +
           QStringLiteral(")") + donde + QStringLiteral(" un valor que no es un número: \"") + ilegible.valor +
           QStringLiteral("\".\r\rCorrija ese dato y repita la operación. ") + nada;
}

bool rechaza(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact,
             Operacion operacion)
{
    const std::optional<Ilegible> ilegible = primero(empresa, contrato, anyo, numFact);
    if (ilegible)
        avisa(*ilegible, operacion);
    return ilegible.has_value();
}

bool rechazaFactura(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numero,
                    const QString& letra, const QString& numeroUsuario, Operacion operacion)
{
    const std::optional<Ilegible> ilegible = primeroDeFactura(empresa, contrato, anyo, numero, letra, numeroUsuario);
    if (ilegible)
        avisa(*ilegible, operacion);
    return ilegible.has_value();
}

} // namespace billing::DatosIlegibles
