/*
 * Plans and writes the renumbering of a run's payer invoices. numerosNuevos reads the keys through
 * a sorted clone and assigns letters and numbers without writing anything.
 * enviadasQueCambianDeNumero uses that plan to count changed invoices with a bank receipt.
 * renumeraFacturasPorUsuario writes the plan in two passes inside a transaction.
 * renumeraConContadores and eliminaYRenumera wrap that write with the counter update and a delete,
 * all on the list's connection.
 */
#include "runs/RenumeraFacturas.h"

#include "app/LibraryObjects.h"
#include "billing/Facturacion.h"
#include "billing/FacturacionesEnBloque.h"
#include "billing/RecibosEnviados.h"
#include "runs/ConsultasFacturacion.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QStringList>

namespace runs {

namespace {

using platform::Variant;

// The order fixes positions used throughout: index 5 is the letter and index 6 the per-user
// number.
const QStringList kClave = {
    QStringLiteral("COD_EMPRESA"),     QStringLiteral("COD_CTO"),       QStringLiteral("TFACT_FACTPAG"),
    QStringLiteral("ANYO_FACTPAG"),    QStringLiteral("NUMFACT_FACTPAG"), QStringLiteral("LETRA_FACTPAG"),
    QStringLiteral("NUMFACTUSU_FACTPAG")};

// Moves one invoice to a new letter and per-user number.
QString cambiaNumero(const QStringList& clave, const QString& letra, const QString& numero)
{
    const auto& sql = app::Objetos::clsCSQL();
    QString texto = QStringLiteral("UPDATE FACTURAS_PAGADORES SET LETRA_FACTPAG = ") + sql.Conv_String(letra) +
                    QStringLiteral(", NUMFACTUSU_FACTPAG = ") + sql.Conv_String(numero) + QStringLiteral(" WHERE ");
    // All seven key fields are matched to clave's values by position (for example, clave[1] to
    // COD_CTO), so each statement targets exactly one invoice.
    for (int i = 0; i < kClave.size(); ++i)
        texto += (i ? QStringLiteral(" AND ") : QString()) + kClave[i] + QStringLiteral(" = ") +
                 sql.Conv_String(clave[i]);
    return texto;
}

platform::db::Connection& conexionDe(platform::db::Recordset& lista)
{
    // A list without a connection raises error 3704 before any transaction is opened.
    platform::db::Connection* cn = lista.ActiveConnection();
    if (!cn)
        throw platform::runtimeError(3704);
    return *cn;
}

} // namespace

QString preguntaRenumerar(const QString& etiqueta, const QString& tipoMostrado)
{
    // The label's last character is dropped; for example, "Numeración:" becomes "Numeración". "\r"
    // separates the lines of the question.
    return QStringLiteral("Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de "
                          "numeración\rdel campo \"") +
           etiqueta.left(etiqueta.size() - 1) + QStringLiteral("\" (") + tipoMostrado +
           QStringLiteral(") de la Facturación y el orden actual de la rejilla de datos.\rUna vez terminado el "
                          "proceso los cambios no podrán deshacerse.\r\r¿Desea continuar?");
}

QList<NumeroNuevo> numerosNuevos(platform::db::Recordset& lista, const QString& orden, int primerNumero,
                                  const QStringList& sinFactura)
{
    QList<NumeroNuevo> numeros;
    // The clone is sorted by orden, so the list's own sort and position stay as they were.
    const auto copia = lista.Clone();
    copia->setSort(orden);
    if (copia->RecordCount() > 0)
        copia->MoveFirst();
    while (!copia->isEOF()) {
        QStringList clave;
        for (const QString& campo : kClave)
            clave << platform::CStr(copia->value(campo));
        // The row whose seven key texts equal sinFactura is skipped. The default empty list
        // matches no row, since every key has seven entries.
        if (clave != sinFactura)
            numeros.append({clave, QString(), QString()});
        copia->MoveNext();
    }
    copia->Close();
    std::int32_t numero = platform::CLng(Variant(primerNumero));
    // Every invoice gets the first planned invoice's letter and consecutive numbers padded to four
    // digits. For example, primerNumero 7 gives "0007", "0008", and so on. The body runs only when
    // the plan has entries.
    for (NumeroNuevo& nuevo : numeros) {
        nuevo.letra = numeros.first().clave[5];
        nuevo.numero = platform::Format(Variant(numero), QStringLiteral("0000"));
        ++numero;
    }
    return numeros;
}

int enviadasQueCambianDeNumero(platform::db::Recordset& lista, const QString& orden, int primerNumero,
                               const QStringList& sinFactura)
{
    namespace R = billing::RecibosEnviados;
    int cuantas = 0;
    for (const NumeroNuevo& nuevo : numerosNuevos(lista, orden, primerNumero, sinFactura)) {
        const QStringList& c = nuevo.clave;
        // Invoices keeping both their letter and their number are not counted.
        if (nuevo.letra == c[5] && nuevo.numero == c[6])
            continue;
        // The stored receipt is looked up afresh by the invoice's current key. The invoice is
        // counted only when one exists and preguntar returns true for it.
        const auto ahora = R::guardado(R::criterioFactura(c[0], c[1], c[2], c[3], c[4], c[5], c[6]));
        if (ahora && R::preguntar({.reciboAntes = ahora->recibo, .reciboDespues = ahora->recibo,
                                   .marcaAntes = ahora->marca, .marcaDespues = ahora->marca,
                                   .eliminaORenumera = true}))
            ++cuantas;
    }
    return cuantas;
}

void renumeraFacturasPorUsuario(platform::db::Recordset& lista, int primerNumero)
{
    platform::db::Connection* cn = &conexionDe(lista);

    // The keys in the list's order, read before anything is written.
    const QList<NumeroNuevo> nuevos = numerosNuevos(lista, lista.Sort(), primerNumero);
    // With nothing to renumber, no transaction is opened and nothing is written.
    if (nuevos.isEmpty())
        return;

    platform::db::TransactionGuard transaccion(*cn);
    // Every invoice of the run takes a new key twice, its lines with it:
    // logged once per run.
    billing::escribeEnBloque(lista, *cn, [&] {
        for (const NumeroNuevo& nuevo : nuevos) {
            // Each update must touch exactly one row. Otherwise error 3021 is thrown, and commit
            // below is never reached.
            if (cn->executeAction(cambiaNumero(nuevo.clave, QStringLiteral("@"), nuevo.numero)) != 1)
                throw platform::runtimeError(3021);
        }
        // The second pass finds each invoice by its "@" key with the new number. For example, (…,
        // "A", "0003") becomes (…, "@", "0001") and then (…, "A", "0001").
        for (const NumeroNuevo& nuevo : nuevos) {
            QStringList clave = nuevo.clave;
            clave[5] = QStringLiteral("@");
            clave[6] = nuevo.numero;
            if (cn->executeAction(cambiaNumero(clave, nuevo.letra, nuevo.numero)) != 1)
                throw platform::runtimeError(3021);
        }
    });
    // The commit is reached only after both passes succeed.
    transaccion.commit();
}

bool renumeraConContadores(platform::db::Recordset& lista, std::optional<int> primerNumero, const QString& empresa,
                           const QString& contrato, const QString& anyo)
{
    platform::db::Connection& cn = conexionDe(lista);
    // The counter update receives this same guard, so the renumbering and the counters commit or
    // fail together.
    platform::db::TransactionGuard transaccion(cn);
    if (primerNumero)
        renumeraFacturasPorUsuario(lista, *primerNumero);
    // A False answer returns before the commit, leaving the transaction uncommitted.
    if (!billing::NumerosFacturaAlDia(empresa, contrato, anyo, cn, transaccion))
        return false;
    transaccion.commit();
    return true;
}

bool eliminaYRenumera(platform::db::Recordset& lista, const invoices::ClaveFacturaPagador& clave, int tipo,
                      int primerNumero)
{
    platform::db::Connection& cn = conexionDe(lista);
    platform::db::TransactionGuard transaccion(cn);
    consultasFacturacion::borraFacturaPagador(cn, clave);
    // The list is requeried after the delete, so the deleted invoice is not part of the
    // renumbering plan.
    lista.Requery();
    std::optional<int> desde;
    // Only kinds 2 and 3 with invoices left get a first number. Any other kind leaves desde empty,
    // so only the counters are brought up to date.
    if ((tipo == 2 || tipo == 3) && lista.RecordCount() > 0) {
        // The rest are renumbered in the text order of the printed number.
        lista.setSort(QStringLiteral("NUMERO_FACTPAG ASC"));
        desde = tipo == 3 ? 1 : primerNumero;
    }
    if (!renumeraConContadores(lista, desde, clave.empresa, clave.contrato, clave.anyo))
        return false;
    transaccion.commit();
    return true;
}

} // namespace runs
