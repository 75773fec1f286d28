#pragma once
// The query of the person pickers (service users or payers): the people of
// a company's contract with PAGADOR ("APELLIDO1 APELLIDO2, NOMBRE", no blank
// for a Null second surname) and, for users, their joining date, state name
// and leaving date; by surnames and name.

#include <QString>

namespace forms {

struct TablaPersonas {
    QString table;     // USUARIOS / PAGADORES
    QString suffix;    // of the surname and name columns: _USU / _PAG
    QString keyField;  // COD_USU / NIF_PAG
    bool withState = false;
};

QString consultaSeleccionPersonas(const TablaPersonas& tabla, const QString& company, const QString& contract);

} // namespace forms
