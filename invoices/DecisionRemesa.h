#pragma once
// What settling a remittance left half done does with its file and with
// each of its receipts, decided from what its record says, what the
// database holds now and what its folder holds; no database, no file.
//
// The file is completed (given its final name) only when it is whole and
// every receipt it charges is still marked by this remittance, the
// database holding for it the amount, NIF and account its line charges.
// Otherwise no bank is to take the file, and every receipt still marked by
// this remittance, whatever it owes now, goes back to the state it had
// before the marks (the next remittance charges it once, at what it then
// owes); a receipt freed or changed by hand since, whose invoice was
// deleted, or that another remittance marked since, stays as it stands.

#include <cstdint>
#include <vector>

namespace invoices::Recibos {

// One receipt the record's marks wrote, as the database holds it now.
struct ReciboEnCurso {
    enum class Estado {
        Marcado,      // its receipt as the marks left it, no other remittance's since
        Liberado,     // its receipt state or mark changed since (by hand)
        Eliminado,    // its invoice is gone
        DeOtraRemesa, // a later remittance marked it again
    } estado = Estado::Marcado;
    // Whether the record says what its line of the file charges: a record
    // of an earlier build does not, and its file is never completed.
    bool anotado = true;
    // Whether the database holds for it the amount, NIF and account its
    // line of the file charges.
    bool comoElFichero = false;
    // What its line of the file charges, in cents (0 when unknown).
    std::int64_t centimos = 0;
};

// What stands of the record's files (the bank file and its archive).
struct FicherosEnCurso {
    bool enteros = false;   // each whole under its temporary or its final name, and that name its own
    bool nombrados = false; // each already whole under its final name
};

enum class DestinoRecibo { EnElFichero, Devuelto, ComoEsta };
enum class DestinoFichero {
    Completar,    // its final name now
    YaCompletado, // it stood already under its final name, whole: completed earlier
    Retirar,      // not to be sent: no bank upload is to take what stands of it
};

struct DecisionRemesa {
    DestinoFichero fichero = DestinoFichero::Retirar;
    std::vector<DestinoRecibo> recibos; // in the order given

    // Why the file is not completed (any that hold).
    bool ficheroIncompleto = false;
    bool recibosFuera = false;     // some receipt no longer marked by this remittance
    bool cobrosCambiados = false;  // some marked one now owes another amount, or on another account or NIF
    bool sinComprobar = false;     // the record does not say what its file charges

    // Counts and cents by destination.
    std::int32_t enElFichero = 0;
    std::int32_t devueltos = 0;
    std::int64_t centimosDevueltos = 0;
    std::int32_t liberados = 0;
    std::int32_t eliminados = 0;
    std::int32_t deOtraRemesa = 0;
    std::int64_t centimosComoEstan = 0;
    std::int32_t comoEstan() const { return liberados + eliminados + deOtraRemesa; }
};

DecisionRemesa DecideRemesa(const std::vector<ReciboEnCurso>& recibos, const FicherosEnCurso& ficheros);

} // namespace invoices::Recibos
