/*
 * Classifies the computer that made a remittance's record against this one and builds the sentence
 * its warning adds. EquipoDe first asks platform::isThisComputer, then compares the host name and
 * boot id with the current process. textoMismoEquipo switches on that result and adds text only
 * for a copy-or-renamed computer or for another computer with this one's host name.
 */
#include "invoices/EquipoDeRemesa.h"

namespace invoices::Recibos {

namespace {

QString nombreDe(const platform::ComputerIdentity& equipo)
{
    // Falls back to the machine id when the host name is empty.
    return u'"' + (equipo.hostName.isEmpty() ? equipo.machineId : equipo.hostName) + u'"';
}

} // namespace

EquipoDelRegistro EquipoDe(const platform::ProcessIdentity& dueno)
{
    // Not this computer: Otro, with no name or boot comparison.
    if (!platform::isThisComputer(dueno.computer))
        return EquipoDelRegistro::Otro;
    const platform::ProcessIdentity aqui = platform::currentProcess();
    // Renamed while running, or started again under its name: this one.
    if (dueno.computer.hostName == aqui.computer.hostName || dueno.bootId == aqui.bootId)
        return EquipoDelRegistro::Este;
    // Same identity, but both host name and boot id differ: a renamed, restarted Este cannot be
    // told from a copy.
    return EquipoDelRegistro::EsteOCopia;
}

QString textoMismoEquipo(const platform::ProcessIdentity& dueno)
{
    const platform::ComputerIdentity& suyo = dueno.computer;
    switch (EquipoDe(dueno)) {
    case EquipoDelRegistro::EsteOCopia:
        return QStringLiteral(" Ese equipo lleva la identificación de éste con otro nombre: puede ser este mismo equipo "
                              "antes de cambiarle el nombre, o una copia suya (una máquina virtual o una imagen de "
                              "disco copiadas) que funciona aparte, con su propia carpeta de recibos.");
    case EquipoDelRegistro::Otro:
        // The isEmpty test keeps two empty host names from counting as the same name.
        if (!suyo.hostName.isEmpty() && suyo.hostName == platform::currentProcess().computer.hostName)
            return QStringLiteral(" Ese equipo no es éste, aunque también se llama ") + nombreDe(suyo) + u'.';
        return QString();
    case EquipoDelRegistro::Este:
        break;
    }
    return QString();
}

} // namespace invoices::Recibos
