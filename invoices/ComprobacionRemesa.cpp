#include "invoices/ComprobacionRemesa.h"

#include "invoices/CambiosEnRemesa.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"

#include <algorithm>
#include <array>

namespace invoices::Recibos {

using platform::textOrEmpty;

namespace {

// Key parts folded as Jet compares texts, joined.
QString clavePlegada(std::initializer_list<QString> partes)
{
    QString clave;
    for (const QString& parte : partes) {
        if (!clave.isEmpty())
            clave += u'\x1f';
        clave += platform::db::jetTextFoldKey(parte);
    }
    return clave;
}

// An invoice's key as stored, from the texts of a row or a change.
QString claveDeTextos(const platform::Variant& empresa, const platform::Variant& contrato,
                      const std::array<platform::Variant, 5>& resto)
{
    return textoClave({textOrEmpty(empresa), textOrEmpty(contrato), textOrEmpty(resto[0]), textOrEmpty(resto[1]),
                       textOrEmpty(resto[2]), textOrEmpty(resto[3]), textOrEmpty(resto[4])});
}

// The columns after an invoice's rowid and key: its service user, payer
// and run.
const QString kColumnasFila = QStringLiteral("COD_USU, NIF_PAG, NUM_FACT");

} // namespace

schema::ChangeLogMark PosicionDelRegistro()
{
    schema::ChangeLogMark marca;
    platform::ignoringErrors(platform::anyError,
                             [&] { marca = schema::changeLogMark(app::DataEnv::openedTARVO().database()); });
    return marca;
}

ComprobacionRemesa::ComprobacionRemesa(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados)
    : todas_(todas), clave_(clave), grabados_(grabados), comprobadoEn_(grabados.registroEn),
      desdeLinea_(grabados.registroEn.lastLine), filas_(grabados.facturas.size())
{
    for (std::size_t i = 0; i < grabados.facturas.size(); ++i)
        indices_.insert(textoClave(grabados.facturas[i]), static_cast<int>(i));
}

CambiosEnFacturas ComprobacionRemesa::comprueba()
{
    platform::db::SqliteDatabase& db = app::DataEnv::openedTARVO().database();
    ultimaCompleta_ = false;
    if (db.changeMark() == grabados_.leidasEn)
        return {};
    const schema::ChangeLogMark ahora = schema::changeLogMark(db);
    CambiosEnFacturas cambios;
    const bool enElRegistro = schema::changesKeptSince(comprobadoEn_, ahora);
    std::vector<int> releer;
    if (enElRegistro)
        releer = afectadas(ahora.last);
    // Read one by one, many more than a few dozen invoices, and an eighth
    // of the file, cost more than the file's one pass.
    if (!enElRegistro || releer.size() > std::max<std::size_t>(64, grabados_.facturas.size() / 8)) {
        ultimaCompleta_ = true;
        filasLeidas_ = false; // read again in this round's state when asked
        cambios = FacturasCambiadas(todas_, clave_, grabados_.facturas, grabados_.cobros);
    } else {
        for (const int i : releer) {
            const std::size_t indice = static_cast<std::size_t>(i);
            if (indice >= grabados_.cobros.size())
                continue;
            Anota(cambios,
                  CambioDeLaFacturaEscrita(todas_, clave_, grabados_.facturas[indice], grabados_.cobros[indice]));
            if (filasLeidas_)
                releeFila(i);
        }
    }
    if (cambios.total() == 0) {
        comprobadoEn_ = ahora;
        desdeLinea_ = ahora.lastLine;
    }
    return cambios;
}

// The file's invoices that the changes logged after the last round, up to
// `hasta`, touch, in the file's order.
std::vector<int> ComprobacionRemesa::afectadas(qint64 hasta)
{
    std::vector<schema::LoggedChange> cambios;
    const QString empresa = platform::db::jetTextFoldKey(clave_.COD_EMPRESA);
    const QString contrato = platform::db::jetTextFoldKey(clave_.COD_CTO);
    const auto anota = [&](const schema::LoggedChange& cambio) {
        if (platform::db::jetTextFoldKey(textOrEmpty(cambio.company)) == empresa &&
            platform::db::jetTextFoldKey(textOrEmpty(cambio.contract)) == contrato)
            cambios.push_back(cambio);
    };
    platform::db::SqliteDatabase& db = app::DataEnv::openedTARVO().database();
    if (hasta > comprobadoEn_.last)
        schema::readChanges(db, comprobadoEn_.last, hasta, [&](const schema::LoggedChange& cambio) {
            // A line added since may have taken the rowid of one deleted.
            if (cambio.deletedLine > 0)
                desdeLinea_ = std::min(desdeLinea_, cambio.deletedLine - 1);
            anota(cambio);
        });
    // The lines added: not logged, above the highest rowid of the last round.
    schema::readLinesAfter(db, desdeLinea_, anota);
    std::vector<int> indices;
    const auto anade = [&indices](const std::vector<int>& de) { indices.insert(indices.end(), de.begin(), de.end()); };
    bool algunaFacturacion = false;
    for (const schema::LoggedChange& cambio : cambios) {
        const auto k = [&cambio](std::size_t i) { return textOrEmpty(cambio.key[i]); };
        switch (cambio.table) {
        case 'F':
        case 'D':
            if (const auto i = indices_.constFind(claveDeTextos(cambio.company, cambio.contract, cambio.key));
                i != indices_.cend())
                indices.push_back(*i);
            break;
        case 'U':
        case 'P':
        case 'R':
            if (!filasLeidas_)
                leeFilas();
            if (!mapasHechos_)
                haceMapas();
            if (cambio.table == 'U')
                anade(porUsuario_.value(clavePlegada({k(0)})));
            else if (cambio.table == 'P')
                anade(porPagador_.value(clavePlegada({k(0)})));
            else {
                anade(porFacturacion_.value(clavePlegada({k(0), k(1)})));
                algunaFacturacion = true;
            }
            break;
        default:
            break;
        }
    }
    // A run's invoices changed as a whole (their marks, their deletion) are
    // not logged one by one: those no longer read as qualifying may be
    // some of them.
    if (algunaFacturacion)
        for (std::size_t i = 0; i < filas_.size(); ++i)
            if (filas_[i].rowid < 0)
                indices.push_back(static_cast<int>(i));
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

void ComprobacionRemesa::anotaFila(int indice, const std::vector<platform::Variant>& fila, std::size_t desde)
{
    Fila& f = filas_[static_cast<std::size_t>(indice)];
    f.rowid = static_cast<qint64>(platform::CDbl(fila[0]));
    filasJson_.clear();
    f.usuario = textOrEmpty(fila[desde]);
    f.pagador = textOrEmpty(fila[desde + 1]);
    f.facturacion = textOrEmpty(fila[desde + 2]);
    if (mapasHechos_)
        anotaEnMapas(indice);
}

// An earlier entry of another user, payer or run stays: it only reads the
// invoice again.
void ComprobacionRemesa::anotaEnMapas(int indice)
{
    const Fila& f = filas_[static_cast<std::size_t>(indice)];
    const QString claves[] = {
        clavePlegada({f.usuario}), clavePlegada({f.pagador}),
        clavePlegada({grabados_.facturas[static_cast<std::size_t>(indice)].ANYO_FACTPAG, f.facturacion})};
    QHash<QString, std::vector<int>>* mapas[] = {&porUsuario_, &porPagador_, &porFacturacion_};
    for (int m = 0; m < 3; ++m) {
        std::vector<int>& de = (*mapas[m])[claves[m]];
        if (std::find(de.begin(), de.end(), indice) == de.end())
            de.push_back(indice);
    }
}

// The file's invoices by service user, payer and run: made when a change
// of one of those first needs them.
void ComprobacionRemesa::haceMapas()
{
    porUsuario_.clear();
    porPagador_.clear();
    porFacturacion_.clear();
    for (std::size_t i = 0; i < filas_.size(); ++i)
        if (filas_[i].rowid >= 0)
            anotaEnMapas(static_cast<int>(i));
    mapasHechos_ = true;
}

// The rowid, service user, payer and run of each invoice of the file that
// still qualifies: one pass over the run's (or the contract's) qualifying
// invoices.
void ComprobacionRemesa::leeFilas()
{
    std::fill(filas_.begin(), filas_.end(), Fila{});
    filasJson_.clear();
    mapasHechos_ = false;
    app::DataEnv::openedTARVO().database().queryRows(
        QStringLiteral("SELECT rowid, COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, "
                       "NUMFACTUSU_FACTPAG, ") +
            kColumnasFila + QStringLiteral(" FROM FACTURAS_PAGADORES WHERE ") +
            criterioFacturasDeLaRemesa(todas_, clave_) + QStringLiteral(" AND ") + condicionReciboActivo(),
        {}, [this](const platform::db::ResultTable&, std::vector<platform::Variant>& fila) {
            const auto i = indices_.constFind(
                textoClave({textOrEmpty(fila[1]), textOrEmpty(fila[2]), textOrEmpty(fila[3]), textOrEmpty(fila[4]),
                            textOrEmpty(fila[5]), textOrEmpty(fila[6]), textOrEmpty(fila[7])}));
            if (i != indices_.cend())
                anotaFila(*i, fila, 8);
            return true;
        });
    filasLeidas_ = true;
}

// The same for one invoice read again.
void ComprobacionRemesa::releeFila(int indice)
{
    Fila& f = filas_[static_cast<std::size_t>(indice)];
    f.rowid = -1;
    filasJson_.clear();
    const platform::db::ResultTable leida = app::DataEnv::openedTARVO().database().query(
        QStringLiteral("SELECT rowid, ") + kColumnasFila + QStringLiteral(" FROM FACTURAS_PAGADORES WHERE ") +
        criterioFactura(grabados_.facturas[static_cast<std::size_t>(indice)]) + QStringLiteral(" AND ") +
        condicionReciboActivo());
    if (leida.rowCount() == 0)
        return;
    std::vector<platform::Variant> fila;
    for (int c = 0; c < 4; ++c)
        fila.push_back(leida.value(0, c));
    anotaFila(indice, fila, 1);
}

QString ComprobacionRemesa::filas()
{
    if (!filasLeidas_)
        leeFilas();
    if (!filasJson_.isEmpty())
        return filasJson_;
    QString& rowids = filasJson_;
    rowids = QStringLiteral("[");
    facturaciones_.clear();
    if (!todas_)
        facturaciones_.push_back({clave_.COD_EMPRESA, clave_.COD_CTO, clave_.ANYO_FACT, clave_.NUM_FACT});
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        const Fila& fila = filas_[i];
        if (fila.rowid < 0)
            continue; // no longer qualifies: the count tells
        if (rowids.size() > 1)
            rowids += u',';
        rowids += QString::number(fila.rowid);
        if (!todas_)
            continue;
        const QString& anyo = grabados_.facturas[i].ANYO_FACTPAG;
        if (std::none_of(facturaciones_.cbegin(), facturaciones_.cend(), [&](const schema::WholeRun& f) {
                return f.number == fila.facturacion && f.year == anyo;
            }))
            facturaciones_.push_back({clave_.COD_EMPRESA, clave_.COD_CTO, anyo, fila.facturacion});
    }
    rowids += u']';
    return rowids;
}

const std::vector<schema::WholeRun>& ComprobacionRemesa::facturaciones()
{
    filas();
    return facturaciones_;
}

} // namespace invoices::Recibos
