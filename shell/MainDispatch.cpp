#include "shell/MainDispatch.h"

#include <QStringList>

namespace shell::MainDispatch {

namespace {

Destino abre(const char* ventana, Como como, Despues despues = Despues::Nada)
{
    return {Accion::Abre, {QString::fromLatin1(ventana), como, despues}};
}

} // namespace

Destino destinoBoton(const QString& key)
{
    if (key == QStringLiteral("Empresa"))
        return abre("frmEMPRESAS", Como::Hija, Despues::Cascada);
    if (key == QStringLiteral("Clientes"))
        return abre("frmCLIENTES", Como::Hija, Despues::Cascada);
    if (key == QStringLiteral("Contratos"))
        return abre("frmCONTRATOS", Como::Hija, Despues::Cascada);
    if (key == QStringLiteral("Pagadores"))
        return {Accion::PagadoresDefecto, {}};
    if (key == QStringLiteral("Usuarios"))
        return {Accion::UsuariosDefecto, {}};
    if (key == QStringLiteral("Facturación"))
        return abre("frmMENU_FACTURACION", Como::ModalPropia);
    if (key == QStringLiteral("Informes"))
        return abre("frmINFORMES", Como::ModalPropia);
    if (key == QStringLiteral("Salir"))
        return {Accion::Salir, {}};
    return {};
}

Destino destinoMenuBoton(const QString& key)
{
    if (key == QStringLiteral("FEDIT"))
        return abre("frmFACTURACION_LISTA", Como::ModalPropiaOculta);
    if (key == QStringLiteral("FGEN"))
        return abre("frmGENERACIONFACTURAS", Como::ModalPropiaOculta);
    if (key == QStringLiteral("USULIST"))
        return abre("frmUSUARIOS_LISTADO", Como::Hija);
    if (key == QStringLiteral("USUEDIT"))
        return abre("frmUSUARIOS", Como::Hija);
    if (key == QStringLiteral("PAGLIST"))
        return abre("frmPAGADORES_LISTADO", Como::Hija);
    if (key == QStringLiteral("PAGEDIT"))
        return abre("frmPagadores", Como::Hija);
    return {};
}

std::optional<Apertura> aperturaConfiguracion(const QString& item)
{
    if (item == QStringLiteral("mnuMotBajaPagadores"))
        return Apertura{QStringLiteral("FrmPAGADORES_MOTIVOBAJA"), Como::ModalPropia, Despues::Cascada};
    if (item == QStringLiteral("mnuMotBajaUsuarios"))
        return Apertura{QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"), Como::ModalPropia, Despues::Cascada};
    if (item == QStringLiteral("mnuTiposIVa"))
        return Apertura{QStringLiteral("FrmTIPOS_IVA"), Como::ModalPropia, Despues::Cascada};
    if (item == QStringLiteral("mnuUsuariosApli"))
        return Apertura{QStringLiteral("frmUsuariosApliLista"), Como::ModalPropia, Despues::RefrescaUsuario};
    if (item == QStringLiteral("mnuViewOptions"))
        return Apertura{QStringLiteral("frmOptions"), Como::ModalPropia, Despues::RefrescaEmpresaContrato};
    return std::nullopt;
}

QString ventanaUsuariosDefecto(const QString& setting)
{
    return setting == QStringLiteral("frmUSUARIOS") ? QStringLiteral("frmUSUARIOS")
                                                     : QStringLiteral("frmUSUARIOS_LISTADO");
}

QString ventanaPagadoresDefecto(const QString& setting)
{
    return setting == QStringLiteral("frmPAGADORES") ? QStringLiteral("frmPagadores")
                                                      : QStringLiteral("frmPAGADORES_LISTADO");
}

bool trabajaConContratoActual(const QString& ventana)
{
    static const QStringList ventanas = {
        QStringLiteral("frmUSUARIOS"),           QStringLiteral("frmUSUARIOS_LISTADO"),
        QStringLiteral("frmPagadores"),          QStringLiteral("frmPAGADORES_LISTADO"),
        QStringLiteral("frmMENU_FACTURACION"),   QStringLiteral("frmGENERACIONFACTURAS"),
        QStringLiteral("frmFACTURACION_LISTA"),
    };
    return ventanas.contains(ventana);
}

} // namespace shell::MainDispatch
