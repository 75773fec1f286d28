/*
 * Builds the status-bar texts from the globals EMPRESA, CONTRATO and USER; the company and
 * contract texts each make one database lookup. Errors from the lookups are not caught here.
 */
#include "shell/BarraEstado.h"

#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/Variant.h"

namespace shell::BarraEstado {

namespace G = app::Globales;

QString textoEmpresa()
{
    // This placeholder remains only when there is no current company. A code whose lookup returns
    // Null or Empty gives an empty name instead.
    QString nombre = QStringLiteral("(ninguna)");
    if (!G::EMPRESA.isEmpty()) {
        const platform::Variant valor =
            app::FBDatos::DLookup(QStringLiteral("nombre_empresa"), QStringLiteral("empresas"),
                                  QStringLiteral("cod_empresa = ") + app::Objetos::clsCSQL().Conv_String(G::EMPRESA));
        nombre = platform::IsNull(valor) || platform::IsEmpty(valor) ? QString() : platform::CStr(valor);
    }
    return QStringLiteral("Empresa: ") + nombre;
}

QString textoContrato()
{
    // If either code is empty, no lookup is made.
    if (G::EMPRESA.isEmpty() || G::CONTRATO.isEmpty())
        return QStringLiteral("Cto.: ") + QStringLiteral("--");
    const platform::Variant objeto =
        app::FBDatos::DLookup(QStringLiteral("OBJ_CTO"), QStringLiteral("CONTRATOS"),
                              app::FBDatos::CriterioEmpresaContrato(G::EMPRESA, G::CONTRATO));
    const platform::Variant texto = app::Objetos::clsFGen().Nz(objeto, platform::Variant(QStringLiteral("?")));
    // Example: contract 0012 whose OBJ_CTO is "Limpieza" gives "Cto.: 0012 - Limpieza".
    return QStringLiteral("Cto.: ") + G::CONTRATO + QStringLiteral(" - ") + platform::CStr(texto);
}

QString textoUsuario() { return QStringLiteral("Usuario apli.: ") + G::USER; }

QString textoFecha(const platform::DateValue& now) { return now.date().toString(QStringLiteral("dd/MM/yyyy")); }

// "H" leaves the hour unpadded, so 9:05 rather than 09:05, while the date pads day and month.
QString textoHora(const platform::DateValue& now) { return now.time().toString(QStringLiteral("H:mm")); }

} // namespace shell::BarraEstado
