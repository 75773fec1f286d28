// Who made a remittance's record, as this desk tells it: this computer by
// its machine id with its name or its boot; a copy of it, or itself
// renamed and started again, when only the machine id is the same.

#include "invoices/EquipoDeRemesa.h"

#include <gtest/gtest.h>

namespace {

using invoices::Recibos::EquipoDe;
using invoices::Recibos::EquipoDelRegistro;

TEST(EquipoDeRemesa, ARecordOfThisMachineIdUnderAnotherNameAndBootIsThisComputerOrACopy)
{
    const platform::ComputerIdentity aqui{QStringLiteral("PUESTO-A"), QStringLiteral("m1")};
    platform::setComputerIdentityForTesting(aqui);
    const QString arranque = platform::currentProcess().bootId;
    struct Case {
        const char* what;
        platform::ComputerIdentity equipo;
        QString arranque;
        EquipoDelRegistro quien;
        QString texto;
    } cases[] = {
        {"this computer, started again", aqui, QStringLiteral("otro"), EquipoDelRegistro::Este, QString()},
        {"renamed while running", {QStringLiteral("PUESTO-NUEVO"), QStringLiteral("m1")}, arranque,
         EquipoDelRegistro::Este, QString()},
        {"another name and boot", {QStringLiteral("PUESTO-COPIA"), QStringLiteral("m1")}, QStringLiteral("otro"),
         EquipoDelRegistro::EsteOCopia,
         QStringLiteral(" Ese equipo lleva la identificación de éste con otro nombre: puede ser este mismo equipo antes "
                        "de cambiarle el nombre, o una copia suya (una máquina virtual o una imagen de disco copiadas) "
                        "que funciona aparte, con su propia carpeta de recibos.")},
        {"another machine of this name", {QStringLiteral("PUESTO-A"), QStringLiteral("m2")}, arranque,
         EquipoDelRegistro::Otro, QStringLiteral(" Ese equipo no es éste, aunque también se llama \"PUESTO-A\".")},
        {"another machine", {QStringLiteral("PUESTO-B"), QStringLiteral("m2")}, QStringLiteral("otro"),
         EquipoDelRegistro::Otro, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::ProcessIdentity dueno{c.equipo, c.arranque, 1, 1};
        EXPECT_EQ(EquipoDe(dueno), c.quien);
        EXPECT_EQ(invoices::Recibos::textoMismoEquipo(dueno), c.texto);
    }
    platform::setComputerIdentityForTesting(std::nullopt);
}

} // namespace
