#pragma once
// A stored NIF checked as the payer window checks what is typed into it:
// nine characters that the NIF field's mask takes (kMascaraNIF: a letter or
// digit, seven digits, a letter or digit; letters in capitals) and that the
// library's NIF, NIE and CIF check (clsFGen::Verifica_NIF, without its
// notices) gives back as they are. A value the window would refuse cannot go
// into a bank file either.

#include <QString>

namespace forms {

struct NifRevisado {
    QString nif;    // in capitals, as the window keeps it; empty when refused
    QString motivo; // why the window would refuse it; empty when it takes it
};

NifRevisado revisaNif(const QString& guardado);

} // namespace forms
