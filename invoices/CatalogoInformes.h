#pragma once
// The catalogue of printable reports that the report launcher lists: six
// entries, each a layout name, a title and a group; the groups decide the
// window that collects the report's parameters.

#include <QString>
#include <QStringList>

#include <vector>

namespace invoices {

struct EntradaInforme {
    QString informe; // layout name
    QString titulo;
    QString grupo;
};

// The catalogue in its order (indices 0 to 5).
const std::vector<EntradaInforme>& catalogoInformes();

// "<Todos>" then the three groups, as the group list shows them.
QStringList gruposInformes();

// The entries of one group (compared exactly), all for "<Todos>", in
// catalogue order; none for any other text.
std::vector<EntradaInforme> informesDeGrupo(const QString& grupo);

// The window that takes a report of the group: "frmFACTURACION_LISTA",
// "frmPAGADORES_PARAMINF", "frmUSUARIOS_PARAMINF"; empty for another group.
QString ventanaDeGrupo(const QString& grupo);

// The list's one sort direction, ascending at first: every column click
// flips it, whichever column was clicked before.
class OrdenLista {
public:
    bool ascendente() const { return ascendente_; }
    // Flips the direction and answers the new one.
    bool alterna() { return ascendente_ = !ascendente_; }

private:
    bool ascendente_ = true;
};

} // namespace invoices
