#include "runs/RenumeraFacturas.h"

#include "app/LibraryObjects.h"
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
    for (int i = 0; i < kClave.size(); ++i)
        texto += (i ? QStringLiteral(" AND ") : QString()) + kClave[i] + QStringLiteral(" = ") +
                 sql.Conv_String(clave[i]);
    return texto;
}

} // namespace

QString preguntaRenumerar(const QString& etiqueta, const QString& tipoMostrado)
{
    return QStringLiteral("Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de "
                          "numeración\rdel campo \"") +
           etiqueta.left(etiqueta.size() - 1) + QStringLiteral("\" (") + tipoMostrado +
           QStringLiteral(") de la Facturación y el orden actual de la rejilla de datos.\rUna vez terminado el "
                          "proceso los cambios no podrán deshacerse.\r\r¿Desea continuar?");
}

void renumeraFacturasPorUsuario(platform::db::Recordset& lista, int primerNumero)
{
    platform::db::Connection* cn = lista.ActiveConnection();
    if (!cn)
        throw platform::runtimeError(3704);

    // The keys in the list's order, read before anything is written.
    QList<QStringList> claves;
    const auto copia = lista.Clone();
    copia->setSort(lista.Sort());
    if (copia->RecordCount() > 0)
        copia->MoveFirst();
    while (!copia->isEOF()) {
        QStringList clave;
        for (const QString& campo : kClave)
            clave << platform::CStr(copia->value(campo));
        claves.append(clave);
        copia->MoveNext();
    }
    copia->Close();
    if (claves.isEmpty())
        return;
    const QString letra = claves.first()[5];

    platform::db::TransactionGuard transaccion(*cn);
    std::int32_t numero = platform::CLng(Variant(primerNumero));
    QStringList nuevos;
    for (int i = 0; i < claves.size(); ++i) {
        nuevos << platform::Format(Variant(numero), QStringLiteral("0000"));
        if (cn->executeAction(cambiaNumero(claves[i], QStringLiteral("@"), nuevos.last())) != 1)
            throw platform::runtimeError(3021);
        ++numero;
    }
    for (int i = 0; i < claves.size(); ++i) {
        QStringList clave = claves[i];
        clave[5] = QStringLiteral("@");
        clave[6] = nuevos[i];
        if (cn->executeAction(cambiaNumero(clave, letra, nuevos[i])) != 1)
            throw platform::runtimeError(3021);
    }
    transaccion.commit();
}

} // namespace runs
