#pragma once
// The pickers' reads: their rows, a query run on TARVO (opened first when
// closed), and the Filter their boxes make: the base condition, then each
// filled box in order, a typed text as a "contains" criterion that takes
// every character as itself and a chosen entry as an equality.

#include <QList>
#include <QString>
#include <memory>

namespace platform::db {
class Recordset;
}

namespace forms::consultasSelector {

// The rows of the query on TARVO; a failing read throws.
std::shared_ptr<platform::db::Recordset> leeFilas(const QString& sql);

// "COD_EMPRESA='…'": the rows of the company, the pickers' base condition.
QString filtroEmpresa(const QString& empresa);

struct CriterioFiltro {
    QString campo;
    QString texto;
    bool igual = false; // the chosen entry's text; else a typed text contained
};
// base + " AND " + each criterion.
QString filtro(const QString& base, const QList<CriterioFiltro>& criterios);

} // namespace forms::consultasSelector
