/*
 * Helpers the debit-record writers use to read a remittance row and describe its faults. Required
 * texts throw DatoNulo on Null; optional texts and amounts read Null as empty or 0. A bad NIF
 * throws NifNoAdmitido with its full message. The writers catch both, compose the box from
 * textoDatoNulo, nombreDelDato and identificacionRecibo, and show it with MuestraErrorRecibo.
 */
#include "invoices/LecturaRecibos.h"

#include "app/AppTitle.h"
#include "app/LibraryObjects.h"
#include "forms/NifAdmitido.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/Recordset.h"

#include <utility>

namespace invoices::Recibos {

QString textoRequerido(const platform::db::Recordset& rs, const QString& columna)
{
    const platform::Variant valor = rs.value(columna);
    // Only Null throws; an empty or blank text passes, so callers that need a value check
    // blankness themselves.
    if (valor.isNull())
        throw DatoNulo(columna);
    return platform::CStr(valor);
}

QString textoOpcional(const platform::db::Recordset& rs, const QString& columna)
{
    const platform::Variant valor = rs.value(columna);
    return valor.isNull() ? QString() : platform::CStr(valor);
}

double importe(const platform::db::Recordset& rs, const QString& columna)
{
    return importe(rs.value(columna));
}

double importe(const platform::Variant& valor)
{
    // Null goes through clsFGen's Nz before CDbl, so the conversion never receives a Null.
    return platform::CDbl(app::Objetos::clsFGen().Nz(valor));
}

ClaveFactura claveFactura(const platform::db::Recordset& rs)
{
    return {textoOpcional(rs, QStringLiteral("COD_EMPRESA")),   textoOpcional(rs, QStringLiteral("COD_CTO")),
            textoOpcional(rs, QStringLiteral("TFACT_FACTPAG")), textoOpcional(rs, QStringLiteral("ANYO_FACTPAG")),
            textoOpcional(rs, QStringLiteral("NUMFACT_FACTPAG")), textoOpcional(rs, QStringLiteral("LETRA_FACTPAG")),
            textoOpcional(rs, QStringLiteral("NUMFACTUSU_FACTPAG"))};
}

QString textoClave(const ClaveFactura& f)
{
    // The fields are joined with U+001F, so keys that differ only in where one field ends (e.g.
    // "A"+"BC" against "AB"+"C") still give different texts, unless a field contains that
    // character.
    return QStringList{f.COD_EMPRESA, f.COD_CTO, f.TFACT_FACTPAG, f.ANYO_FACTPAG, f.NUMFACT_FACTPAG, f.LETRA_FACTPAG,
                       f.NUMFACTUSU_FACTPAG}
        .join(u'\x1f');
}

QString nombreDelDato(const QString& columna)
{
    // A column not listed here is named by the column alone.
    static const std::pair<const char*, const char*> nombres[] = {
        {"NIF_PAG", "NIF del pagador"},
        {"TITULARDOM", "Titular de la cuenta"},
        {"CCC_PAG", "Cuenta de cargo"},
        {"CCCPAG_USU", "Código de la Cuenta Bancaria"},
        {"DESCRIPCION_FACT", "Descripción de la facturación"},
        {"CONCEPTO_REC", "Concepto del recibo"},
        {"ACUENTADESC_FACTPAG", "Descripción del importe a cuenta"},
    };
    QString nombre = columna;
    for (const auto& [clave, texto] : nombres) {
        if (columna == QLatin1String(clave))
            nombre = QString::fromUtf8(texto);
    }
    // For example, "CCC_PAG" gives "Cuenta de cargo" (CCC_PAG), and an unlisted "X" gives "X" (X).
    return u'"' + nombre + QStringLiteral("\" (") + columna + u')';
}

QString textoDatoNulo(const platform::db::Recordset& rs, const DatoNulo& falta)
{
    return QStringLiteral("Revise la Factura Nº ") + textoOpcional(rs, QStringLiteral("NUMFACT_FACTPAG")) +
           QStringLiteral(" (Nº usuario ") + textoOpcional(rs, QStringLiteral("NUMFACTUSU_FACTPAG")) +
           QStringLiteral("): falta el dato ") + nombreDelDato(falta.columna()) + u'.';
}

QString nifParaFichero(const QString& nif, const QString& numero, const QString& numeroUsuario,
                       const QString& titular)
{
    const forms::NifRevisado revisado = forms::revisaNif(nif);
    // An empty reason means the NIF is admitted; the revised form is what the file writes.
    if (revisado.motivo.isEmpty())
        return revisado.nif;
    // The "\r\r" separates what to correct from the rest of the message in the box.
    throw NifNoAdmitido(QStringLiteral("Revise la Factura Nº ") + numero + QStringLiteral(" (Nº usuario ") +
                        numeroUsuario + QStringLiteral("): el dato ") + nombreDelDato(QStringLiteral("NIF_PAG")) +
                        QStringLiteral(" de su pagador ") + titular + QStringLiteral(" es \"") + nif +
                        QStringLiteral("\", que ningún banco admite: ") + revisado.motivo +
                        QStringLiteral(".\r\rCorrija el NIF en la ficha del pagador y genere la remesa de nuevo."));
}

QString identificacionRecibo(const QString& nif, const QString* titular)
{
    QString texto = QStringLiteral("NIF: ") + nif;
    // A null titular means the holder has not been read yet, so only the NIF is shown.
    if (titular)
        texto += QStringLiteral(" - PAGADOR: ") + *titular;
    return texto;
}

void MuestraErrorRecibo(const QString& texto)
{
    platform::MsgBox(texto, platform::mb::Critical, app::appTitle());
}

} // namespace invoices::Recibos
