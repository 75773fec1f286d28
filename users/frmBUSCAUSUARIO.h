#pragma once
// The service-user search " Buscar Usuario/a..." of the service-user
// window's navigator: by surnames and name, by the whole NIF or by the user
// code.

#include "forms/BuscaPersonas.h"

namespace users {

class frmBUSCAUSUARIO : public forms::BuscaPersonas {
    Q_OBJECT
public:
    explicit frmBUSCAUSUARIO(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmBUSCAUSUARIO"); }
};

} // namespace users
