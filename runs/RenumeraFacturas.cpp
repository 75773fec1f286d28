#include "runs/RenumeraFacturas.h"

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

const QString kCambiaNumero = QStringLiteral(
    "UPDATE FACTURAS_PAGADORES SET LETRA_FACTPAG = ?, NUMFACTUSU_FACTPAG = ? WHERE COD_EMPRESA = ? AND "
    "COD_CTO = ? AND TFACT_FACTPAG = ? AND ANYO_FACTPAG = ? AND NUMFACT_FACTPAG = ? AND LETRA_FACTPAG = ? AND "
    "NUMFACTUSU_FACTPAG = ?");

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
    QList<std::vector<Variant>> claves;
    const auto copia = lista.Clone();
    copia->setSort(lista.Sort());
    if (copia->RecordCount() > 0)
        copia->MoveFirst();
    while (!copia->isEOF()) {
        std::vector<Variant> clave;
        for (const QString& campo : kClave)
            clave.push_back(Variant(platform::CStr(copia->value(campo))));
        claves.append(clave);
        copia->MoveNext();
    }
    copia->Close();
    if (claves.isEmpty())
        return;
    const Variant letra = claves.first()[5];

    platform::db::TransactionGuard transaccion(*cn);
    std::int16_t numero = platform::CInt(Variant(primerNumero));
    QList<Variant> nuevos;
    for (const auto& clave : claves) {
        const Variant nuevo(platform::Format(Variant(static_cast<int>(numero)), QStringLiteral("0000")));
        std::vector<Variant> params{Variant(QStringLiteral("@")), nuevo};
        params.insert(params.end(), clave.begin(), clave.end());
        if (cn->executeAction(kCambiaNumero, params) != 1)
            throw platform::runtimeError(3021);
        nuevos.append(nuevo);
        // A 16-bit counter: past 32767 is an overflow.
        if (numero == 32767 && nuevos.size() < claves.size())
            throw platform::runtimeError(6);
        ++numero;
    }
    for (int i = 0; i < claves.size(); ++i) {
        std::vector<Variant> params{letra, nuevos[i]};
        params.insert(params.end(), claves[i].begin(), claves[i].begin() + 5);
        params.push_back(Variant(QStringLiteral("@")));
        params.push_back(nuevos[i]);
        if (cn->executeAction(kCambiaNumero, params) != 1)
            throw platform::runtimeError(3021);
    }
    transaccion.commit();
}

} // namespace runs
