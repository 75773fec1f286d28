/*
 * Decides a half-done remittance in two passes over the receipts. The first pass gathers the
 * reasons the file cannot be completed. The second pass depends on that verdict: it gives each
 * receipt its destination and adds up counts and cents.
 */
#include "invoices/DecisionRemesa.h"

namespace invoices::Recibos {

DecisionRemesa DecideRemesa(const std::vector<ReciboEnCurso>& recibos, const FicherosEnCurso& ficheros)
{
    using Estado = ReciboEnCurso::Estado;
    DecisionRemesa d;
    d.ficheroIncompleto = !ficheros.enteros;
    for (const ReciboEnCurso& r : recibos) {
        if (r.estado != Estado::Marcado)
            d.recibosFuera = true;
        else if (!r.anotado)
            d.sinComprobar = true;
        else if (!r.comoElFichero)
            d.cobrosCambiados = true;
    }
    const bool completa = !d.ficheroIncompleto && !d.recibosFuera && !d.cobrosCambiados &&
                          !d.sinComprobar;
    // Otherwise fichero keeps its default, Retirar. With no receipts, only the files decide, so
    // whole files give Completar or YaCompletado.
    if (completa)
        d.fichero = ficheros.nombrados ? DestinoFichero::YaCompletado : DestinoFichero::Completar;
    for (const ReciboEnCurso& r : recibos) {
        DestinoRecibo destino = DestinoRecibo::ComoEsta;
        switch (r.estado) {
        case Estado::Marcado:
            // For example, take two matching marked receipts and one Liberado receipt of 500
            // cents. recibosFuera holds, so both marked receipts become Devuelto (devueltos 2),
            // and the Liberado one adds 500 to centimosComoEstan.
            destino = completa ? DestinoRecibo::EnElFichero : DestinoRecibo::Devuelto;
            break;
        case Estado::Liberado: ++d.liberados; break;
        case Estado::Eliminado: ++d.eliminados; break;
        case Estado::DeOtraRemesa: ++d.deOtraRemesa; break;
        }
        if (destino == DestinoRecibo::EnElFichero) {
            ++d.enElFichero;
        } else if (destino == DestinoRecibo::Devuelto) {
            ++d.devueltos;
            d.centimosDevueltos += r.centimos;
        } else {
            d.centimosComoEstan += r.centimos;
        }
        d.recibos.push_back(destino);
    }
    return d;
}

} // namespace invoices::Recibos
