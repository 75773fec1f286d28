/*
 * Decides whether a change to payer invoices touches a receipt already sent to the bank, counts
 * such invoices and asks the user before going on. A caller builds a Cambio per invoice, either
 * with cambioPendiente from a row's pending edit and the stored values guardado reads now, or by
 * its own means. It counts them with cuentaQuePreguntan over a recordset, or with cuenta straight
 * from the table, and passes the count to confirma, which shows pregunta's text. The one list of
 * sent states backs both the in-memory test enviado and the SQL filter in cuenta, so the two
 * always agree.
 */
#include "billing/RecibosEnviados.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace billing::RecibosEnviados {

namespace {

using platform::Variant;

// Built once and shared, so enviado and the IN list in cuenta use the same nine codes.
const QStringList& estadosEnviados()
{
    static const QStringList estados = {QStringLiteral("EM"), QStringLiteral("PR"), QStringLiteral("CO"),
                                        QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"),
                                        QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    return estados;
}

// Null and empty both read as unmarked before CBool is applied.
bool marcada(const Variant& valor)
{
    return !valor.isNull() && !valor.isEmpty() && platform::CBool(valor);
}

// Compares one column's edited buffer with the value originally read; a column the recordset lacks
// counts as unchanged. Texts are trimmed first, so "5 " against "5" is no change.
bool distinto(const platform::db::Recordset& factura, const QString& columna)
{
    const int indice = factura.fieldIndex(columna);
    if (indice < 0)
        return false;
    const Variant nuevo = factura.value(indice);
    const Variant leido = factura.originalValue(indice);
    const QString a = platform::trimmedTextOrEmpty(nuevo);
    const QString b = platform::trimmedTextOrEmpty(leido);
    if (a == b)
        return false;
    // Numbers written differently (5 and 5,00) are the same amount.
    if (platform::IsNumeric(nuevo) && platform::IsNumeric(leido))
        return platform::CDbl(nuevo) != platform::CDbl(leido);
    return true;
}

} // namespace

// Trimmed so a padded code such as "EM " still matches; the match is case-sensitive.
bool enviado(const QString& estadoRecibo)
{
    return estadosEnviados().contains(estadoRecibo.trimmed());
}

// Returned receipts are sent but no longer charged: "D2" passes enviado and then fails here, while
// "R2" passes both.
bool cargado(const QString& estadoRecibo)
{
    return enviado(estadoRecibo) && !estadoRecibo.trimmed().startsWith(u'D');
}

// Three cases, checked in order. A charged receipt ("CO") set back to "PE" is asked. A mark
// switched on while the receipt ends up charged is asked. Any sent state, returned ones included,
// is asked when what was charged changes or the invoice is deleted or renumbered.
bool preguntar(const Cambio& cambio)
{
    if (cargado(cambio.reciboAntes) && cambio.reciboDespues.trimmed() == QLatin1String("PE"))
        return true;
    if (!cambio.marcaAntes && cambio.marcaDespues && cargado(cambio.reciboDespues))
        return true;
    return enviado(cambio.reciboAntes) && (cambio.cambiaLoCargado || cambio.eliminaORenumera);
}

bool preguntarEnLaFactura(const Cambio& cambio)
{
    // Adds the by-hand case: a charged state moved to any code outside the nine. A returned state
    // ("D1") moved the same way is not charged before, so it is not asked here.
    return preguntar(cambio) || (cargado(cambio.reciboAntes) && !enviado(cambio.reciboDespues));
}

// Moves the caller's cursor: it starts at the first row and leaves the recordset at EOF. MoveFirst
// is skipped on an empty set. A row for which cambio answers nothing is not counted.
int cuentaQuePreguntan(platform::db::Recordset& facturas, const std::function<std::optional<Cambio>()>& cambio)
{
    int cuantas = 0;
    if (facturas.RecordCount() > 0)
        facturas.MoveFirst();
    for (; !facturas.isEOF(); facturas.MoveNext()) {
        if (const std::optional<Cambio> paso = cambio(); paso && preguntar(*paso))
            ++cuantas;
    }
    return cuantas;
}

int cuenta(const QString& criterio)
{
    // The criterion is wrapped in parentheses so an OR inside it cannot escape the added
    // condition, which reads ESTRECIBO_FACTPAG IN ('EM', 'PR', …, 'R3').
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("FACTURAS_PAGADORES"),
                                QStringLiteral("(") + criterio + QStringLiteral(") AND ESTRECIBO_FACTPAG IN ('") +
                                    estadosEnviados().join(QStringLiteral("', '")) + QStringLiteral("')"));
}

std::optional<Guardado> guardado(const QString& criterio)
{
    const QString tabla = QStringLiteral("FACTURAS_PAGADORES");
    // Counted first so that no matching row gives nullopt rather than two lookups of nothing. The
    // state is trimmed and the mark goes through marcada, so a Null mark reads as false.
    if (app::FBDatos::DCount(QStringLiteral("*"), tabla, criterio) < 1)
        return std::nullopt;
    return Guardado{platform::trimmedTextOrEmpty(app::FBDatos::DLookup(QStringLiteral("ESTRECIBO_FACTPAG"), tabla, criterio)),
                    marcada(app::FBDatos::DLookup(QStringLiteral("PROXREM_FACTPAG"), tabla, criterio))};
}

QString criterioFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                        const QString& numero, const QString& letra, const QString& numeroUsuario)
{
    // Every key value, numbers included, is quoted through textLiteral and compared as text.
    const auto literal = [](const QString& valor) { return platform::db::textLiteral(valor); };
    return QStringLiteral("COD_EMPRESA = ") + literal(empresa) + QStringLiteral(" AND COD_CTO = ") +
           literal(contrato) + QStringLiteral(" AND TFACT_FACTPAG = ") + literal(tipo) +
           QStringLiteral(" AND ANYO_FACTPAG = ") + literal(anyo) + QStringLiteral(" AND NUMFACT_FACTPAG = ") +
           literal(numero) + QStringLiteral(" AND LETRA_FACTPAG = ") + literal(letra) +
           QStringLiteral(" AND NUMFACTUSU_FACTPAG = ") + literal(numeroUsuario);
}

// Only these three columns. cambioPendiente adds payment form and issue date for its own test.
bool cambiaLoCargado(const platform::db::Recordset& factura)
{
    return distinto(factura, QStringLiteral("TIPOIVA_FACTPAG")) || distinto(factura, QStringLiteral("TFACT_FACTPAG")) ||
           distinto(factura, QStringLiteral("ACUENTAIMP_FACTPAG"));
}

QString criterioLeido(const platform::db::Recordset& factura)
{
    // Uses the values as originally read, so a row whose key is being edited still names the row
    // that is stored.
    const auto leido = [&](const char* columna) {
        return platform::textOrEmpty(factura.originalValue(factura.fieldIndex(QString::fromLatin1(columna))));
    };
    return criterioFactura(leido("COD_EMPRESA"), leido("COD_CTO"), leido("TFACT_FACTPAG"), leido("ANYO_FACTPAG"),
                           leido("NUMFACT_FACTPAG"), leido("LETRA_FACTPAG"), leido("NUMFACTUSU_FACTPAG"));
}

// Example: a row read with "PE" whose stored state another instance has since set to "EM", edited
// here without touching the state, gives reciboDespues "EM", not "PE". eliminaORenumera is left
// false, for the caller to set.
Cambio cambioPendiente(const platform::db::Recordset& factura, const Guardado& ahora)
{
    Cambio cambio;
    cambio.reciboAntes = ahora.recibo;
    cambio.marcaAntes = ahora.marca;
    // A column the edit leaves alone keeps what is stored now.
    const QString recibo = QStringLiteral("ESTRECIBO_FACTPAG");
    cambio.reciboDespues = distinto(factura, recibo) ? platform::trimmedTextOrEmpty(factura.value(recibo)) : ahora.recibo;
    const QString marca = QStringLiteral("PROXREM_FACTPAG");
    const int indice = factura.fieldIndex(marca);
    // The mark counts as edited only when marcada differs on the two sides, so Null against false
    // is no edit.
    cambio.marcaDespues = indice >= 0 && marcada(factura.value(indice)) != marcada(factura.originalValue(indice))
                              ? marcada(factura.value(indice))
                              : ahora.marca;
    cambio.cambiaLoCargado = cambiaLoCargado(factura) || distinto(factura, QStringLiteral("FORPAGO_FACTPAG")) ||
                             distinto(factura, QStringLiteral("FECEMI_FACTPAG"));
    return cambio;
}

namespace {

// New numbers: the bank file names the receipts by the numbers they have now.
QString preguntaRenumerar(int enviados, const QString& accion)
{
    return QStringLiteral("¡Atención! Facturas de esta facturación cuyo recibo ya se ha enviado al banco y que "
                          "recibirán un número nuevo: ") +
           QString::number(enviados) +
           QStringLiteral(".\rEl fichero del banco nombra cada recibo con el número que su factura tiene ahora; "
                          "tras renumerar, ese número nombrará otra factura o ninguna.\r\r") +
           accion;
}

} // namespace

QString pregunta(int enviados, Operacion operacion)
{
    // Picks "esta factura" or "esta facturación" in the shared wording. The two renumbering cases
    // return early with their own text.
    const bool deUnaFactura = operacion == Operacion::CambiarFactura || operacion == Operacion::CambiarCobro ||
                              operacion == Operacion::EliminarFactura;
    QString consecuencia;
    QString accion;
    switch (operacion) {
    case Operacion::CambiarFactura:
        consecuencia = QStringLiteral("Si cambia los importes, el IVA, el tipo o los detalles de la factura, "
                                      "ya no coincidirá con lo cargado.");
        accion = QStringLiteral("¿Desea continuar de todas maneras?");
        break;
    case Operacion::CambiarCobro:
        consecuencia = QStringLiteral("Si cambia el estado del recibo, su marca \"Próx. Rem.\", la forma de pago o "
                                      "la fecha de emisión, el recibo podrá volver a cargarse o dejar de coincidir "
                                      "con lo cargado.");
        accion = QStringLiteral("¿Desea continuar de todas maneras?");
        break;
    case Operacion::CambiarRecibos:
        consecuencia = QStringLiteral("Si cambia sus estados o su marca \"Próx. Rem.\", esos recibos podrán volver a "
                                      "cargarse o dejar de coincidir con lo cargado.");
        accion = QStringLiteral("¿Desea continuar de todas maneras?");
        break;
    case Operacion::CambiarEmision:
        consecuencia = QStringLiteral("Si cambia su fecha de emisión, esas facturas dejarán de coincidir con lo "
                                      "cargado.");
        accion = QStringLiteral("¿Desea continuar de todas maneras?");
        break;
    case Operacion::EliminarFactura:
        consecuencia = QStringLiteral("Si elimina la factura, ese cargo quedará sin factura.");
        accion = QStringLiteral("¿Desea eliminar la factura de todas maneras?");
        break;
    case Operacion::EliminarFacturas:
        consecuencia = QStringLiteral("Si elimina las facturas, esos cargos quedarán sin factura y sus números "
                                      "podrán volver a emitirse.");
        accion = QStringLiteral("¿Desea eliminar las facturas de todas maneras?");
        break;
    case Operacion::EliminarFacturacion:
        consecuencia = QStringLiteral("Si elimina la facturación, esos cargos quedarán sin factura y sus números "
                                      "podrán volver a emitirse.");
        accion = QStringLiteral("¿Desea eliminar la facturación de todas maneras?");
        break;
    case Operacion::Renumerar:
        return preguntaRenumerar(enviados, QStringLiteral("¿Desea renumerar las facturas de todas maneras?"));
    case Operacion::EliminarYRenumerar:
        return preguntaRenumerar(
            enviados, QStringLiteral("¿Desea eliminar la factura y renumerar las restantes de todas maneras?"));
    }
    // "\r" breaks lines in the message box and a double "\r" leaves a blank line; the payer
    // wording is singular only when enviados is 1.
    return QStringLiteral("¡Atención! Recibos de ") +
           (deUnaFactura ? QStringLiteral("esta factura") : QStringLiteral("esta facturación")) +
           QStringLiteral(" que ya se han enviado al banco: ") + QString::number(enviados) + QStringLiteral(".\r") +
           QStringLiteral("El banco ya ha cargado su importe ") +
           (enviados == 1 ? QStringLiteral("al pagador.") : QStringLiteral("a los pagadores.")) +
           QStringLiteral("\r") + consecuencia + QStringLiteral("\r\r") + accion;
}

bool confirma(int enviados, Operacion operacion)
{
    // A zero or negative count never asks. Only Yes lets the step go on, and No is the default
    // button.
    if (enviados <= 0)
        return true;
    platform::Beep();
    return platform::MsgBox(pregunta(enviados, operacion),
                            platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
                            app::appTitle()) == platform::mb::Yes;
}

} // namespace billing::RecibosEnviados
