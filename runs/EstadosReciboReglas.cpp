/*
 * Applies the bulk change of receipt state to a billing run's direct-debit invoices, and works out
 * beforehand what that change would touch so the caller can warn first. cambiaElRecibo is the one
 * test that decides which invoices change, so the write, both counts and the warning texts all
 * pick the same records. Each walk moves the shared recordset's cursor from the first record to
 * the end. cambiaRecibos writes through cambiaEnBloque. cargadosQueVuelvenAPendiente and
 * enRemesasSinTerminar only read, and their results feed the texts built by pregunta and
 * preguntaRemesasSinTerminar.
 */
#include "runs/EstadosReciboReglas.h"

#include "billing/CambioEnBloque.h"
#include "billing/RecibosEnviados.h"

#include "forms/ImportesLinea.h"

#include "platform/Conversions.h"
#include "platform/Money.h"
#include "platform/Variant.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

namespace runs::EstadosRecibo {

namespace {

using platform::Variant;

bool marcada(const Variant& value)
{
    // Null and Empty both read as unmarked, so CBool is only applied to a value that is present.
    return !value.isNull() && !value.isEmpty() && platform::CBool(value);
}

// Receipts that leave the remittances: their mark goes.
bool quitaMarca(const QString& codigo)
{
    // Built once on first call; the match is exact and case-sensitive, so any other code keeps the
    // mark.
    static const QStringList codigos = {QStringLiteral("NR"), QStringLiteral("CO"), QStringLiteral("R1"),
                                        QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("AN")};
    return codigos.contains(codigo);
}

// Whether the current invoice's receipt changes.
bool cambiaElRecibo(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                    const QString& codigoNuevo)
{
    // A Null payment form reads as empty text and so never qualifies.
    if (platform::textOrEmpty(facturas.value(QStringLiteral("FORPAGO_FACTPAG"))) != QLatin1String("AC"))
        return false;
    const QString recibo = platform::textOrEmpty(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG")));
    return todos ? recibo != codigoNuevo : recibo == codigoActual;
}

// The current invoice's key (ClaveDeFactura).
QString claveDe(const platform::db::Recordset& facturas)
{
    // Each column is read as text, with Null becoming empty, so a blank key part still yields a
    // key.
    const auto t = [&](const char* columna) { return platform::textOrEmpty(facturas.value(QString::fromLatin1(columna))); };
    return invoices::Recibos::ClaveDeFactura(t("COD_EMPRESA"), t("COD_CTO"), t("TFACT_FACTPAG"), t("ANYO_FACTPAG"),
                                             t("NUMFACT_FACTPAG"), t("LETRA_FACTPAG"), t("NUMFACTUSU_FACTPAG"));
}

// The remittance left half done that marked the receipt of the invoice
// `clave`; nullptr when none did.
const invoices::Recibos::RemesaSinTerminar*
remesaSinTerminarDe(const QString& clave, const std::vector<invoices::Recibos::RemesaSinTerminar>& sinTerminar)
{
    // The first remittance in vector order that holds the key wins, and later ones are not looked
    // at. The returned pointer refers into sinTerminar.
    for (const auto& remesa : sinTerminar)
        if (remesa.facturas.contains(clave))
            return &remesa;
    return nullptr;
}

} // namespace

const QStringList& textosEstados()
{
    // Built once; the reference stays valid for the rest of the program, and the order is the
    // order of the lists.
    static const QStringList textos = {
        QStringLiteral("NO RECIBO"),         QStringLiteral("PENDIENTE"),          QStringLiteral("EMITIDO"),
        QStringLiteral("PRESENTADO"),        QStringLiteral("COBRADO"),            QStringLiteral("DEVUELTO 1ª"),
        QStringLiteral("REEMITIDO 1ª"),      QStringLiteral("DEVUELTO 2ª"),        QStringLiteral("REEMITIDO 2ª"),
        QStringLiteral("DEVUELTO 3ª O MAS"), QStringLiteral("REEMITIDO 3ª O MAS"), QStringLiteral("ANULADO")};
    return textos;
}

QString pregunta(bool todos, const QString& textoActual)
{
    QString aviso = QStringLiteral("Esta operación cambiará el estado del recibo en todas las facturas cuya forma de "
                                   "pago sea \"ADEUDO EN CUENTA\"");
    if (!todos)
        aviso += QStringLiteral(" y el estado del recibo sea ") + textoActual;
    return aviso + QStringLiteral("\r\rUna vez realizada, esta operación no podrá ser deshecha.\r\r\r"
                                  "¿Desea continuar con el proceso?");
}

int cambiaRecibos(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                  const QString& codigoNuevo)
{
    // The wait cursor covers the whole block, including cambiaEnBloque's own work.
    platform::WaitCursor espera;
    // The lambda's count is what the caller receives.
    return billing::cambiaEnBloque(facturas, [&] {
        int cambiadas = 0;
        // With no records the cursor is not moved, and the loop ends at once with 0.
        if (facturas.RecordCount() > 0)
            facturas.MoveFirst();
        while (!facturas.isEOF()) {
            if (cambiaElRecibo(facturas, todos, codigoActual, codigoNuevo)) {
                facturas.setValue(QStringLiteral("ESTRECIBO_FACTPAG"), Variant(codigoNuevo));
                ++cambiadas;
                if (!todos && quitaMarca(codigoNuevo) && marcada(facturas.value(QStringLiteral("PROXREM_FACTPAG"))))
                    facturas.setValue(QStringLiteral("PROXREM_FACTPAG"), Variant(false));
                // The state and the mark go in the same Update, one per changed record.
                facturas.Update();
            }
            // Every record is passed, changed or not, so the walk always ends at EOF.
            facturas.MoveNext();
        }
        return cambiadas;
    });
}

int cargadosQueVuelvenAPendiente(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                  const QString& codigoNuevo,
                                  const std::vector<invoices::Recibos::RemesaSinTerminar>& sinTerminar)
{
    // cuentaQuePreguntan reads the current invoice through this lambda; nullopt leaves that
    // invoice out.
    return billing::RecibosEnviados::cuentaQuePreguntan(
        facturas, [&]() -> std::optional<billing::RecibosEnviados::Cambio> {
            // When the list is empty, the key is not built at all.
            if (!cambiaElRecibo(facturas, todos, codigoActual, codigoNuevo) ||
                (!sinTerminar.empty() && remesaSinTerminarDe(claveDe(facturas), sinTerminar)))
                return std::nullopt;
            const bool marca = marcada(facturas.value(QStringLiteral("PROXREM_FACTPAG")));
            return billing::RecibosEnviados::Cambio{
                .reciboAntes = platform::textOrEmpty(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG"))),
                .reciboDespues = codigoNuevo,
                .marcaAntes = marca,
                .marcaDespues = marca && (todos || !quitaMarca(codigoNuevo))};
        });
}

EnRemesasSinTerminar enRemesasSinTerminar(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                          const QString& codigoNuevo,
                                          const std::vector<invoices::Recibos::RemesaSinTerminar>& sinTerminar)
{
    EnRemesasSinTerminar en;
    // No unfinished remittances: all counts stay zero, conImportes stays true, and the recordset
    // is not moved.
    if (sinTerminar.empty())
        return en;
    if (facturas.RecordCount() > 0)
        facturas.MoveFirst();
    // cambiadas holds the keys this operation changes. afectadas holds their remittances, each
    // once, in the order first met.
    QSet<QString> cambiadas;
    std::vector<const invoices::Recibos::RemesaSinTerminar*> afectadas;
    for (; !facturas.isEOF(); facturas.MoveNext()) {
        if (!cambiaElRecibo(facturas, todos, codigoActual, codigoNuevo))
            continue;
        const QString clave = claveDe(facturas);
        if (const auto* remesa = remesaSinTerminarDe(clave, sinTerminar)) {
            ++en.recibos;
            cambiadas.insert(clave);
            // Remittances are told apart by their file name.
            if (!en.ficheros.contains(remesa->fichero)) {
                en.ficheros << remesa->fichero;
                afectadas.push_back(remesa);
            }
        }
    }
    // What those remittances marked that this operation leaves: back to
    // pending once each is settled without its file.
    for (const auto* remesa : afectadas) {
        // One affected remittance without amounts turns conImportes false for the whole sum.
        en.conImportes = en.conImportes && remesa->conImportes;
        // Keys this operation changes are skipped, since recibos already counts them. Example: a
        // remittance marked A, B and C at 100, 200 and 300 cents, and A changes: otros is 2 and
        // centimosOtros is 500.
        for (auto it = remesa->marcadas.cbegin(); it != remesa->marcadas.cend(); ++it) {
            if (cambiadas.contains(it.key()))
                continue;
            ++en.otros;
            en.centimosOtros += it.value();
        }
    }
    return en;
}

namespace {

// What becomes of the other receipts those remittances marked: empty when
// there are none.
QString otrosQueVuelven(const EnRemesasSinTerminar& sinTerminar, bool varias)
{
    // No other receipts: the clause is empty and the caller's sentence simply ends.
    if (sinTerminar.otros == 0)
        return QString();
    const bool uno = sinTerminar.otros == 1;
    // The amount is only shown when every record carried one. The cents go to euros before
    // formatting; otherwise a single space keeps the words apart.
    const QString importe =
        sinTerminar.conImportes
            ? QStringLiteral(", por ") +
                  forms::importes::euros(Variant(platform::Money::eurosOfCents(sinTerminar.centimosOtros))) +
                  QStringLiteral(", ")
            : QStringLiteral(" ");
    return (uno ? QStringLiteral("; el otro recibo que ")
                : QStringLiteral("; los otros ") + QString::number(sinTerminar.otros) + QStringLiteral(" recibos que ")) +
           (varias ? QStringLiteral("marcaron") : QStringLiteral("marcó")) + importe +
           (uno ? QStringLiteral("volverá a estar pendiente de enviar al banco")
                : QStringLiteral("volverán a estar pendientes de enviar al banco")) +
           QStringLiteral(", con su marca de \"Próx. Remesa\", cuando se termine ") +
           (varias ? QStringLiteral("cada remesa") : QStringLiteral("esa remesa")) +
           (uno ? QStringLiteral(", y la próxima remesa lo cobrará") : QStringLiteral(", y la próxima remesa los cobrará"));
}

} // namespace

QString preguntaRemesasSinTerminar(const EnRemesasSinTerminar& sinTerminar, int cargados)
{
    // More than one file switches the whole paragraph to the plural.
    const bool varios = sinTerminar.ficheros.size() > 1;
    QStringList nombres;
    for (const QString& f : sinTerminar.ficheros)
        nombres << u'"' + f + u'"';
    QString texto =
        QStringLiteral("¡Atención! Recibos de esta facturación que una remesa sin terminar ha marcado como emitidos: ") +
        QString::number(sinTerminar.recibos) + QStringLiteral(".\r") +
        (varios ? QStringLiteral("Sus ficheros de remesa, ") + nombres.join(QStringLiteral(" y ")) +
                      QStringLiteral(", aún no tienen su nombre definitivo y no se han enviado al banco: ")
                : QStringLiteral("Su fichero de remesa, ") + nombres.value(0) +
                      QStringLiteral(", aún no tiene su nombre definitivo y no se ha enviado al banco: ")) +
        QStringLiteral("el banco no ha cargado su importe.\r") +
        QStringLiteral("Si cambia sus estados o su marca \"Próx. Rem.\", esa remesa ya no se completará: ") +
        (varios ? QStringLiteral("sus ficheros se apartarán sin enviarlos al banco")
                : QStringLiteral("su fichero se apartará sin enviarlo al banco")) +
        QStringLiteral(", y esos recibos quedarán como los deje esta operación") + otrosQueVuelven(sinTerminar, varios) +
        u'.';
    // The paragraph about charged receipts is only added when some exist.
    if (cargados > 0)
        texto += QStringLiteral("\rOtros recibos de esta facturación ya se han enviado al banco: ") +
                 QString::number(cargados) +
                 QStringLiteral(". El banco ya ha cargado su importe; si cambia sus estados o su marca \"Próx. "
                                "Rem.\", podrán volver a cargarse o dejar de coincidir con lo cargado.");
    return texto + QStringLiteral("\r\r¿Desea continuar de todas maneras?");
}

} // namespace runs::EstadosRecibo
