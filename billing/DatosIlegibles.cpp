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

struct Campo {
    const char* columna;
    const char* nombre; // as the user knows it
    bool nulo;          // Null is no number either (an amount on account, a discount or a line rate may be missing)
};
const Campo kCamposFactura[] = {
    {"TIPOIVA_FACTPAG", "Tipo IVA", true},
    {"ACUENTAIMP_FACTPAG", "Importe a cuenta", false},
};
const Campo kCamposLinea[] = {
    {"PRECUNID_FACTPAGDET", "Precio unidad", true},
    {"NUNID_FACTPAGDET", "Unidades", true},
    {"DESCUENTO_FACTPAGDET", "Descuento", false},
    {"TIVA_FACTPAGDET", "Tipo IVA de la línea", false},
};

// A number column holds a text (or blob) only when it could not be read as
// a number when it was stored.
QString noNumero(const Campo& campo)
{
    const QString columna = QString::fromLatin1(campo.columna);
    return QStringLiteral("(typeof(") + columna + QStringLiteral(") IN ('text', 'blob'") +
           (campo.nulo ? QStringLiteral(", 'null'))") : QStringLiteral("))"));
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
        for (const Campo& campo : campos) {
            const QString col = QString::fromLatin1(campo.columna);
            const platform::db::ResultTable filas = tarvo.database().query(
                QStringLiteral("SELECT F.NUMFACT_FACTPAG, F.NUMFACTUSU_FACTPAG, F.COD_USU, ") + columnaLinea +
                    QStringLiteral(", CAST(") + col + QStringLiteral(" AS TEXT) FROM ") + desde +
                    QStringLiteral(" WHERE ") + seleccion + QStringLiteral(" AND ") + noNumero(campo) + orden +
                    QStringLiteral(" LIMIT 1"),
                parametros);
            if (filas.rowCount() == 0)
                continue;
            const Variant valor = filas.value(0, 4);
            Ilegible ilegible{texto(filas.value(0, 0)), texto(filas.value(0, 1)), texto(filas.value(0, 2)), col,
                              QString::fromUtf8(campo.nombre), texto(valor),
                              valor.isNull() || texto(valor).trimmed().isEmpty(), std::nullopt};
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
    QString nada;
    switch (operacion) {
    case Operacion::Remesa: nada = QStringLiteral("No se ha generado ningún fichero de remesa."); break;
    case Operacion::Impresion: nada = QStringLiteral("No se ha impreso ninguna factura."); break;
    case Operacion::Exportacion: nada = QStringLiteral("No se ha generado ningún fichero de exportación."); break;
    case Operacion::Resumen: nada = QStringLiteral("No se ha mostrado ningún resumen."); break;
    case Operacion::Totales: nada = QStringLiteral("Hasta entonces no se muestran los totales de la facturación."); break;
    }
    const QString inicio = operacion == Operacion::Totales
                               ? QStringLiteral("No se pueden calcular los totales de la facturación: la factura Nº ")
                               : QStringLiteral("La operación no se puede realizar: la factura Nº ");
    const QString campo = QStringLiteral("el campo \"") + ilegible.nombre + QStringLiteral("\" (") + ilegible.campo +
                          QStringLiteral(")") + donde;
    const QString falta = ilegible.vacio ? QStringLiteral(" vacío ") + campo + QStringLiteral(", sin un número")
                                         : QStringLiteral(" en ") + campo +
                                               QStringLiteral(" un valor que no es un número: \"") + ilegible.valor +
                                               QStringLiteral("\"");
    return inicio + ilegible.numero +
           QStringLiteral(" (Nº usuario ") + ilegible.numeroUsuario + QStringLiteral(", usuario ") + ilegible.usuario +
           QStringLiteral(") tiene") + falta + QStringLiteral(".\r\rCorrija ese dato") +
           (operacion == Operacion::Totales ? QStringLiteral(". ") : QStringLiteral(" y repita la operación. ")) + nada;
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
