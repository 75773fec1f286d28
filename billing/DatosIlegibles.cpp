#include "billing/DatosIlegibles.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SqliteDatabase.h"

#include <cmath>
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
// a number when it was stored; an infinity is no number either.
QString noNumero(const Campo& campo)
{
    const QString columna = QString::fromLatin1(campo.columna);
    return QStringLiteral("(typeof(") + columna + QStringLiteral(") IN ('text', 'blob'") +
           (campo.nulo ? QStringLiteral(", 'null')") : QStringLiteral(")")) + QStringLiteral(" OR abs(") + columna +
           QStringLiteral(") = 9e999)");
}

QString texto(const Variant& valor) { return platform::textOrEmpty(valor); }

// A stored number as the user typed it ("1E+20", "-100").
QString numero(const Variant& valor)
{
    return valor.isNull() ? QString() : platform::CStr(valor);
}

// The largest amount, as SQL compares it.
const QString kLimite = QString::number(platform::kMoneyLimit, 'f', 2);

// The invoices F with their run R, for the run's VAT flags.
const QString kFacturasYFacturacion = QStringLiteral(
    "FACTURAS_PAGADORES F INNER JOIN FACTURACION R ON R.COD_EMPRESA = F.COD_EMPRESA AND R.COD_CTO = F.COD_CTO "
    "AND R.ANYO_FACT = F.ANYO_FACTPAG AND R.NUM_FACT = F.NUM_FACT");
// Their lines L; CROSS JOIN keeps this order: the lines are found through
// the chosen invoices, not among the contract's every line.
const QString kLineas = QStringLiteral(
    " CROSS JOIN FACTURAS_PAGADORES_DETALLES L ON L.COD_EMPRESA = F.COD_EMPRESA AND L.COD_CTO = F.COD_CTO AND "
    "L.TFACT_FACTPAG = F.TFACT_FACTPAG AND L.ANYO_FACTPAG = F.ANYO_FACTPAG AND L.NUMFACT_FACTPAG = "
    "F.NUMFACT_FACTPAG AND L.LETRA_FACTPAG = F.LETRA_FACTPAG AND L.NUMFACTUSU_FACTPAG = F.NUMFACTUSU_FACTPAG");
// Grouped by invoice; the "+" keeps SQLite from reading the invoices in key
// order, through the contract's every invoice, to spare the grouping a sort.
const QString kPorFactura = QStringLiteral(
    " GROUP BY +F.COD_EMPRESA, +F.COD_CTO, +F.TFACT_FACTPAG, +F.ANYO_FACTPAG, +F.NUMFACT_FACTPAG, +F.LETRA_FACTPAG, "
    "+F.NUMFACTUSU_FACTPAG");
const QString kArgumentosLinea = QStringLiteral(
    "L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET, F.TIPOIVA_FACTPAG, R.EXENTOIVA_FACT, R.PRECIOIVAINC_FACT");
// An invoice (grouped by kPorFactura) whose total cannot be computed or
// passes the limit.
const QString kTotalIncalculable = QStringLiteral("IFNULL(abs(jet_sumlinebase(") + kArgumentosLinea +
                                   QStringLiteral(") + jet_sumlinevat(") + kArgumentosLinea +
                                   QStringLiteral(")) > ") + kLimite + QStringLiteral(", 1)");

using Motivo = Ilegible::Motivo;

// The first invoice that `seleccion` picks whose amounts are numbers that
// cannot be computed: a VAT rate that divides by zero, an amount on account
// past the limit, a line whose amount passes it, an invoice whose total does.
std::optional<Ilegible> buscaIncalculable(const QString& seleccion, const std::vector<Variant>& parametros,
                                          const QString& orden)
{
    platform::db::SqliteDatabase& db = app::DataEnv::TARVO().database();
    const QString claves = QStringLiteral("F.NUMFACT_FACTPAG, F.NUMFACTUSU_FACTPAG, F.COD_USU");
    const auto ilegible = [](const platform::db::ResultTable& filas, const Campo& campo, const Variant& valor,
                             Motivo motivo, const Variant& linea) {
        Ilegible i{texto(filas.value(0, 0)), texto(filas.value(0, 1)), texto(filas.value(0, 2)),
                   QString::fromLatin1(campo.columna), QString::fromUtf8(campo.nombre), numero(valor), false,
                   std::nullopt, motivo};
        if (!linea.isNull())
            i.linea = static_cast<int>(platform::CLng(linea));
        return i;
    };
    const Campo& tipo = kCamposFactura[0];
    const Campo& aCuenta = kCamposFactura[1];
    const Campo& precio = kCamposLinea[0];
    const Campo& unidades = kCamposLinea[1];

    platform::db::ResultTable filas = db.query(
        QStringLiteral("SELECT ") + claves + QStringLiteral(", F.TIPOIVA_FACTPAG, F.ACUENTAIMP_FACTPAG, "
                                                            "abs(F.ACUENTAIMP_FACTPAG) > ") + kLimite +
            QStringLiteral(" FROM ") + kFacturasYFacturacion + QStringLiteral(" WHERE ") + seleccion +
            QStringLiteral(" AND ((F.TIPOIVA_FACTPAG = -100 AND R.PRECIOIVAINC_FACT <> 0 AND "
                           "NOT IFNULL(R.EXENTOIVA_FACT <> 0, 0)) OR abs(F.ACUENTAIMP_FACTPAG) > ") +
            kLimite + QStringLiteral(")") + orden + QStringLiteral(" LIMIT 1"),
        parametros);
    if (filas.rowCount() > 0) {
        if (platform::CLng(filas.value(0, 5)) != 0)
            return ilegible(filas, aCuenta, filas.value(0, 4), Motivo::ImporteCampo, Variant::null());
        return ilegible(filas, tipo, filas.value(0, 3), Motivo::DivisionPorCero, Variant::null());
    }

    filas = db.query(QStringLiteral("SELECT ") + claves +
                         QStringLiteral(", L.ORDEN_FACTPAGDET, L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET FROM ") +
                         kFacturasYFacturacion + kLineas + QStringLiteral(" WHERE ") + seleccion +
                         QStringLiteral(" AND jet_lineamount(L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET) IS NULL") + orden +
                         QStringLiteral(", L.ORDEN_FACTPAGDET LIMIT 1"),
                     parametros);
    if (filas.rowCount() > 0) {
        const Variant p = filas.value(0, 4);
        const Variant u = filas.value(0, 5);
        const bool porUnidades = std::abs(platform::CDbl(u)) > std::abs(platform::CDbl(p));
        return ilegible(filas, porUnidades ? unidades : precio, porUnidades ? u : p, Motivo::ImporteLinea,
                        filas.value(0, 3));
    }

    // An invoice whose base or VAT cannot be given or whose total passes
    // the limit: its VAT rate is named when its VAT cannot be given while
    // its lines' amounts stay within the limit, else its largest line's
    // price.
    const QString mayor = QStringLiteral(" FROM FACTURAS_PAGADORES_DETALLES M WHERE M.COD_EMPRESA = F.COD_EMPRESA AND "
                                         "M.COD_CTO = F.COD_CTO AND M.TFACT_FACTPAG = F.TFACT_FACTPAG AND "
                                         "M.ANYO_FACTPAG = F.ANYO_FACTPAG AND M.NUMFACT_FACTPAG = F.NUMFACT_FACTPAG AND "
                                         "M.LETRA_FACTPAG = F.LETRA_FACTPAG AND M.NUMFACTUSU_FACTPAG = "
                                         "F.NUMFACTUSU_FACTPAG ORDER BY abs(jet_lineamount(M.PRECUNID_FACTPAGDET, "
                                         "M.NUNID_FACTPAGDET)) DESC, M.ORDEN_FACTPAGDET LIMIT 1)");
    filas = db.query(
        QStringLiteral("SELECT ") + claves + QStringLiteral(", (SELECT M.ORDEN_FACTPAGDET") + mayor +
            QStringLiteral(", (SELECT M.PRECUNID_FACTPAGDET") + mayor +
            QStringLiteral(", F.TIPOIVA_FACTPAG, jet_sum(jet_lineamount(L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET)), "
                           "jet_sumlinevat(") + kArgumentosLinea + QStringLiteral(") IS NULL FROM ") +
            kFacturasYFacturacion + kLineas + QStringLiteral(" WHERE ") + seleccion +
            kPorFactura + QStringLiteral(" HAVING ") + kTotalIncalculable + orden + QStringLiteral(" LIMIT 1"),
        parametros);
    if (filas.rowCount() == 0)
        return std::nullopt;
    const Variant sumaLineas = filas.value(0, 6);
    if (platform::CLng(filas.value(0, 7)) != 0 && !sumaLineas.isNull() &&
        std::abs(platform::CDbl(sumaLineas)) <= platform::kMoneyLimit)
        return ilegible(filas, tipo, filas.value(0, 5), Motivo::TotalFactura, Variant::null());
    return ilegible(filas, precio, filas.value(0, 4), Motivo::TotalFactura, filas.value(0, 3));
}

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
    busca(QStringLiteral("FACTURAS_PAGADORES F") + kLineas, QStringLiteral("L.ORDEN_FACTPAGDET"), kCamposLinea);
    if (hallado)
        return hallado;
    return buscaIncalculable(seleccion, parametros, orden);
}

void avisa(const Ilegible& ilegible, Operacion operacion)
{
    platform::MsgBox(mensaje(ilegible, operacion), platform::mb::Critical + platform::mb::OKOnly, app::appTitle());
}

} // namespace

namespace {

struct Seleccion {
    QString sql; // over F, the invoices
    std::vector<Variant> parametros;
};

Seleccion deRun(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact)
{
    Seleccion s{QStringLiteral("F.COD_EMPRESA = ?1 AND F.COD_CTO = ?2"), {Variant(empresa), Variant(contrato)}};
    if (!numFact.isEmpty()) {
        s.sql += QStringLiteral(" AND F.ANYO_FACTPAG = ?3 AND F.NUM_FACT = ?4");
        s.parametros.emplace_back(anyo);
        s.parametros.emplace_back(numFact);
    }
    return s;
}

// Whether an invoice that `s` picks may hold such a value: a field of its
// own that is no number or passes the limit, or a base and VAT that the
// money functions cannot give (they give Null for every value that is no
// number or cannot be computed) or whose sum passes the limit, or a line's
// discount or rate that is no number. One pass over the invoices' lines, in
// place of the search field by field.
bool sospechosa(const Seleccion& s, bool totalesLeidos)
{
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    if (tarvo.State() == platform::db::adStateClosed)
        app::DataEnv::openTARVO();
    platform::db::SqliteDatabase& db = tarvo.database();
    const platform::db::ResultTable propios = db.query(
        QStringLiteral("SELECT 1 FROM FACTURAS_PAGADORES F WHERE ") + s.sql + QStringLiteral(" AND (") +
            noNumero(kCamposFactura[0]) + QStringLiteral(" OR ") + noNumero(kCamposFactura[1]) +
            QStringLiteral(" OR abs(F.ACUENTAIMP_FACTPAG) > ") + kLimite + QStringLiteral(") LIMIT 1"),
        s.parametros);
    if (propios.rowCount() > 0)
        return true;
    if (totalesLeidos)
        return false;
    const platform::db::ResultTable lineas = db.query(
        QStringLiteral("SELECT 1 FROM ") + kFacturasYFacturacion + kLineas + QStringLiteral(" WHERE ") + s.sql +
            kPorFactura + QStringLiteral(" HAVING ") + kTotalIncalculable + QStringLiteral(" OR max(") +
            noNumero(kCamposLinea[2]) + QStringLiteral(" OR ") +
            noNumero(kCamposLinea[3]) + QStringLiteral(") LIMIT 1"),
        s.parametros);
    return lineas.rowCount() > 0;
}

bool rechazaEn(const Seleccion& s, Operacion operacion, bool totalesLeidos = false)
{
    if (!sospechosa(s, totalesLeidos))
        return false;
    const std::optional<Ilegible> ilegible = buscaPrimero(s.sql, s.parametros);
    if (ilegible)
        avisa(*ilegible, operacion);
    return ilegible.has_value();
}

} // namespace

std::optional<Ilegible> primero(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFact)
{
    const Seleccion s = deRun(empresa, contrato, anyo, numFact);
    return buscaPrimero(s.sql, s.parametros);
}

std::optional<Ilegible> primeroDeFactura(const QString& empresa, const QString& contrato, const QString& anyo,
                                         const QString& numero, const QString& letra, const QString& numeroUsuario)
{
    return buscaPrimero(QStringLiteral("F.COD_EMPRESA = ?1 AND F.COD_CTO = ?2 AND F.ANYO_FACTPAG = ?3 AND "
                                       "F.NUMFACT_FACTPAG = ?4 AND F.LETRA_FACTPAG = ?5 AND F.NUMFACTUSU_FACTPAG = ?6"),
                        {Variant(empresa), Variant(contrato), Variant(anyo), Variant(numero), Variant(letra),
                         Variant(numeroUsuario)});
}

Ilegible aCuentaIlegible(const QString& numero, const QString& numeroUsuario, const QString& usuario,
                         const QString& valor, Ilegible::Motivo motivo)
{
    const Campo& campo = kCamposFactura[1];
    return Ilegible{numero, numeroUsuario, usuario, QString::fromLatin1(campo.columna), QString::fromUtf8(campo.nombre),
                    valor, valor.trimmed().isEmpty(), std::nullopt, motivo};
}

namespace {

QString nadaHecho(Operacion operacion)
{
    switch (operacion) {
    case Operacion::Remesa: return QStringLiteral("No se ha generado ningún fichero de remesa.");
    case Operacion::Impresion: return QStringLiteral("No se ha impreso ninguna factura.");
    case Operacion::Exportacion: return QStringLiteral("No se ha generado ningún fichero de exportación.");
    case Operacion::Resumen: return QStringLiteral("No se ha mostrado ningún resumen.");
    case Operacion::Totales: return QStringLiteral("Hasta entonces no se muestran los totales de la facturación.");
    case Operacion::ImporteACobrar: return QStringLiteral("Hasta entonces no se muestra el importe a cobrar.");
    }
    return QString();
}

} // namespace

QString mensaje(const Ilegible& ilegible, Operacion operacion)
{
    const QString donde = ilegible.linea ? QStringLiteral(" de su línea ") + QString::number(*ilegible.linea)
                                         : QString();
    const QString nada = nadaHecho(operacion);
    const bool mostrado = operacion == Operacion::Totales || operacion == Operacion::ImporteACobrar;
    QString inicio = QStringLiteral("La operación no se puede realizar: la factura Nº ");
    if (operacion == Operacion::Totales)
        inicio = QStringLiteral("No se pueden calcular los totales de la facturación: la factura Nº ");
    else if (operacion == Operacion::ImporteACobrar)
        inicio = QStringLiteral("No se puede calcular el importe a cobrar: la factura Nº ");
    const QString campo = QStringLiteral("el campo \"") + ilegible.nombre + QStringLiteral("\" (") + ilegible.campo +
                          QStringLiteral(")") + donde;
    const QString limite = platform::Format(Variant(platform::kMoneyLimit), QStringLiteral("#,##0.00 €"));
    QString porque;
    switch (ilegible.motivo) {
    case Ilegible::Motivo::NoNumero: porque = QStringLiteral("que no es un número"); break;
    case Ilegible::Motivo::ImporteLinea:
        porque = QStringLiteral("con el que el importe de la línea pasa de ") + limite;
        break;
    case Ilegible::Motivo::ImporteCampo: porque = QStringLiteral("que pasa de ") + limite; break;
    case Ilegible::Motivo::TotalFactura:
        porque = QStringLiteral("con el que el total de la factura pasa de ") + limite;
        break;
    case Ilegible::Motivo::DivisionPorCero:
        porque = QStringLiteral("con el que, con el IVA incluido en los precios, su base se divide por cero");
        break;
    case Ilegible::Motivo::ImporteACobrar:
        porque = QStringLiteral("con el que el importe a cobrar pasa de ") + limite;
        break;
    }
    const QString falta = ilegible.vacio ? QStringLiteral(" vacío ") + campo + QStringLiteral(", sin un número")
                                         : QStringLiteral(" en ") + campo + QStringLiteral(" un valor ") + porque +
                                               QStringLiteral(": \"") + ilegible.valor + QStringLiteral("\"");
    return inicio + ilegible.numero +
           QStringLiteral(" (Nº usuario ") + ilegible.numeroUsuario + QStringLiteral(", usuario ") + ilegible.usuario +
           QStringLiteral(") tiene") + falta + QStringLiteral(".\r\rCorrija ese dato") +
           (mostrado ? QStringLiteral(". ") : QStringLiteral(" y repita la operación. ")) + nada;
}

bool rechaza(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact,
             Operacion operacion)
{
    return rechazaEn(deRun(empresa, contrato, anyo, numFact), operacion);
}

bool rechazaPeriodo(const QString& empresa, const QString& contrato, const QString& anyoPeriodo,
                    Operacion operacion, bool totalesLeidos)
{
    Seleccion s = deRun(empresa, contrato, QString(), QString());
    if (!anyoPeriodo.isEmpty()) {
        s.sql += QStringLiteral(" AND (F.ANYO_FACTPAG, F.NUM_FACT) IN (SELECT ANYO_FACT, NUM_FACT FROM FACTURACION "
                                "WHERE COD_EMPRESA = ?1 AND COD_CTO = ?2 AND AÑOP_FACT = CAST(?3 AS INTEGER))");
        s.parametros.emplace_back(anyoPeriodo);
    }
    return rechazaEn(s, operacion, totalesLeidos);
}

bool rechazaFactura(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numero,
                    const QString& letra, const QString& numeroUsuario, Operacion operacion)
{
    const std::optional<Ilegible> ilegible = primeroDeFactura(empresa, contrato, anyo, numero, letra, numeroUsuario);
    if (ilegible)
        avisa(*ilegible, operacion);
    return ilegible.has_value();
}

QString mensajeIncalculable(Operacion operacion)
{
    return QStringLiteral("La operación no se puede realizar: un importe de la facturación no se puede calcular con "
                          "los datos guardados.\r\rRevise los precios, unidades, tipos de IVA e importes a cuenta de "
                          "sus facturas y repita la operación. ") +
           nadaHecho(operacion);
}

void avisaIlegible(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact,
                   Operacion operacion)
{
    const Seleccion s = deRun(empresa, contrato, anyo, numFact);
    const std::optional<Ilegible> ilegible = buscaPrimero(s.sql, s.parametros);
    if (ilegible)
        avisa(*ilegible, operacion);
    else
        platform::MsgBox(mensajeIncalculable(operacion), platform::mb::Critical + platform::mb::OKOnly,
                         app::appTitle());
}

void avisaIlegibleFactura(const QString& empresa, const QString& contrato, const QString& anyo,
                          const QString& numero, const QString& letra, const QString& numeroUsuario,
                          Operacion operacion)
{
    if (!rechazaFactura(empresa, contrato, anyo, numero, letra, numeroUsuario, operacion))
        platform::MsgBox(mensajeIncalculable(operacion), platform::mb::Critical + platform::mb::OKOnly,
                         app::appTitle());
}

} // namespace billing::DatosIlegibles
