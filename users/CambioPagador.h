#pragma once
// What OK of the change-of-payer dialog decides for a typed NIF, and the
// name of the payer a NIF names, within one company's contract. Typed text
// reaches the database only as a quoted literal.

#include <QString>

namespace users {

class CambioPagador {
public:
    enum class Decision {
        Identicos,   // the current payer's NIF again (exact, case included)
        Existente,   // a payer of the contract: the change goes on
        Desconocido, // no payer of the contract has it: offer to add one
        Vacio,       // nothing typed
    };

    CambioPagador(QString company, QString contract, QString currentNif);

    Decision decide(const QString& newNif) const;
    // The payer's display name; empty for an empty or unknown NIF.
    QString nombreDe(const QString& nif) const;

private:
    QString company_;
    QString contract_;
    QString currentNif_;
};

} // namespace users
