#include "shell/OpcionesValores.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "tarvolib/clsMensajes.h"

#include <utility>

namespace shell::opciones {

namespace G = app::Globales;
namespace mb = platform::mb;
using platform::Variant;

namespace {

const QString kPagadoresListado = QStringLiteral("frmPAGADORES_LISTADO");
const QString kPagadoresEdicion = QStringLiteral("frmPAGADORES");
const QString kUsuariosListado = QStringLiteral("frmUSUARIOS_LISTADO");
const QString kUsuariosEdicion = QStringLiteral("frmUSUARIOS");

bool sinFila(const QString& texto, const Variant& celda)
{
    return texto.isEmpty() || platform::IsNull(celda) || platform::IsEmpty(celda);
}

const QString kNombreArchivoConSeparador = QStringLiteral(
    "El prefijo, el sufijo y la extensión del archivo de remesa no pueden contener los caracteres \"/\" ni "
    "\"\\\": el archivo se graba siempre en la carpeta de recibos.");

const QString kSinEmpresas = QStringLiteral(
    "Aún no hay ninguna empresa que elegir como Empresa Actual.\r\r"
    "Cree antes la empresa en la ventana \"Empresas\" (menú \"Archivo\" > \"Empresas\", o el botón "
    "\"Empresa\" de la barra de herramientas) y vuelva después aquí para elegirla.");

void aviso(const QString& texto)
{
    platform::MsgBox(texto, mb::Exclamation + mb::OKOnly + mb::SystemModal, app::appTitle());
}

} // namespace

Opciones opcionesActuales()
{
    Opciones o;
    o.EMPRESA = G::EMPRESA;
    o.CLIENTE = G::CLIENTE;
    o.CONTRATO = G::CONTRATO;
    o.PATHEXPORT = G::PATHEXPORT;
    o.MAY_NOM = G::MAY_NOM;
    o.MAY_APE = G::MAY_APE;
    o.MAY_DOM = G::MAY_DOM;
    o.PROVINCIA = G::PROVINCIA;
    o.MUNICIPIO = G::MUNICIPIO;
    o.PAGADORESFORMDEFECTO = G::PAGADORESFORMDEFECTO;
    o.USUARIOSFORMDEFECTO = G::USUARIOSFORMDEFECTO;
    o.USUARIOSFILTROESTADO = G::USUARIOSFILTROESTADO;
    o.PATHRECIBOS = G::PATHRECIBOS;
    o.COMPRIMIR_REMESA = G::COMPRIMIR_REMESA;
    o.ARCHIVO_PREFIJO = G::ARCHIVO_PREFIJO;
    o.ARCHIVO_SUFIJO = G::ARCHIVO_SUFIJO;
    o.ARCHIVO_EXTENSION = G::ARCHIVO_EXTENSION;
    o.PLAZO_FECHA_CARGO = G::PLAZO_FECHA_CARGO;
    o.COMPROBAR_VERSION = G::COMPROBAR_VERSION;
    o.PATHBACKUP = G::PATHBACKUP;
    o.CSAUTOMATICA = G::CSAUTOMATICA;
    o.CSMOMENTO = G::CSMOMENTO;
    o.CSNUMMAX = G::CSNUMMAX;
    return o;
}

void aplicaOpciones(const Opciones& o)
{
    G::EMPRESA = o.EMPRESA;
    G::CLIENTE = o.CLIENTE;
    G::CONTRATO = o.CONTRATO;
    G::PATHEXPORT = o.PATHEXPORT;
    G::MAY_NOM = o.MAY_NOM;
    G::MAY_APE = o.MAY_APE;
    G::MAY_DOM = o.MAY_DOM;
    G::PROVINCIA = o.PROVINCIA;
    G::MUNICIPIO = o.MUNICIPIO;
    G::PAGADORESFORMDEFECTO = o.PAGADORESFORMDEFECTO;
    G::USUARIOSFORMDEFECTO = o.USUARIOSFORMDEFECTO;
    G::USUARIOSFILTROESTADO = o.USUARIOSFILTROESTADO;
    G::PATHRECIBOS = o.PATHRECIBOS;
    G::COMPRIMIR_REMESA = o.COMPRIMIR_REMESA;
    G::ARCHIVO_PREFIJO = o.ARCHIVO_PREFIJO;
    G::ARCHIVO_SUFIJO = o.ARCHIVO_SUFIJO;
    G::ARCHIVO_EXTENSION = o.ARCHIVO_EXTENSION;
    G::PLAZO_FECHA_CARGO = o.PLAZO_FECHA_CARGO;
    G::COMPROBAR_VERSION = o.COMPROBAR_VERSION;
    G::PATHBACKUP = o.PATHBACKUP;
    G::CSAUTOMATICA = o.CSAUTOMATICA;
    G::CSMOMENTO = o.CSMOMENTO;
    G::CSNUMMAX = o.CSNUMMAX;
}

int indiceFormularioPagadores(const QString& valor)
{
    return valor == kPagadoresEdicion ? 1 : 0;
}

int indiceFormularioUsuarios(const QString& valor)
{
    return valor == kUsuariosEdicion ? 1 : 0;
}

int indiceFiltroEstado(const QString& valor)
{
    if (valor == QStringLiteral("BAJA"))
        return 1;
    if (valor == QStringLiteral("TODOS"))
        return 2;
    return 0;
}

int indiceMomentoCopia(std::int16_t valor)
{
    switch (valor) {
    case 1: return 0;
    case 2: return 1;
    default: return -1;
    }
}

QString formularioPagadores(int indice, const QString& actual)
{
    switch (indice) {
    case 0: return kPagadoresListado;
    case 1: return kPagadoresEdicion;
    default: return actual;
    }
}

QString formularioUsuarios(int indice, const QString& actual)
{
    switch (indice) {
    case 0: return kUsuariosListado;
    case 1: return kUsuariosEdicion;
    default: return actual;
    }
}

QString filtroEstado(int indice, const QString& actual)
{
    switch (indice) {
    case 0: return QStringLiteral("ALTA");
    case 1: return QStringLiteral("BAJA");
    case 2: return QStringLiteral("TODOS");
    default: return actual;
    }
}

std::int16_t momentoCopia(int indice)
{
    switch (indice) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}

std::int16_t plazoDeTexto(const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    return platform::CInt(Variant(platform::Val(texto)));
}

std::optional<std::int16_t> numeroMaximoDeTexto(const QString& texto)
{
    if (!platform::IsNumeric(Variant(texto)))
        return std::nullopt;
    return platform::CInt(Variant(texto));
}

namespace {

// A company with no client, or a client with no contract, leaves that part
// empty.
bool sinClienteQueElegir(const EntradaOpciones& e)
{
    return e.clienteTexto.isEmpty() && !e.hayClientes;
}

bool sinContratoQueElegir(const EntradaOpciones& e)
{
    return e.contratoTexto.isEmpty() && (sinClienteQueElegir(e) || !e.hayContratos);
}

// The box that asks for the choice; with no company to choose, where to
// make one.
QString pideEleccion(CampoOpciones campo, bool hayEmpresas)
{
    switch (campo) {
    case CampoOpciones::Empresa:
        return hayEmpresas ? QStringLiteral("Seleccione una Empresa Actual...") : kSinEmpresas;
    case CampoOpciones::Cliente: return QStringLiteral("Seleccione un Cliente Actual...");
    case CampoOpciones::Contrato: return QStringLiteral("Seleccione un Contrato Actual...");
    default: return QStringLiteral("Seleccione una Provincia Actual...");
    }
}

} // namespace

CampoOpciones eleccionPendiente(const EntradaOpciones& e)
{
    if (sinFila(e.empresaTexto, e.empresaCodigo))
        return CampoOpciones::Empresa;
    if (!sinClienteQueElegir(e) && sinFila(e.clienteTexto, e.clienteNif))
        return CampoOpciones::Cliente;
    if (!sinContratoQueElegir(e) && sinFila(e.contratoTexto, e.contratoCodigo))
        return CampoOpciones::Contrato;
    if (e.provinciaTexto.isEmpty() || e.provinciaCodigo.isEmpty())
        return CampoOpciones::Provincia;
    return CampoOpciones::Ninguno;
}

ResultadoOpciones compruebaOpciones(const EntradaOpciones& e, const Opciones& actuales,
                                    const CompruebaCarpeta& compruebaCarpeta)
{
    ResultadoOpciones resultado;
    const auto rechaza = [&](CampoOpciones campo) {
        resultado.rechazo = campo;
        return resultado;
    };

    if (const CampoOpciones pendiente = eleccionPendiente(e); pendiente != CampoOpciones::Ninguno) {
        aviso(pideEleccion(pendiente, e.hayEmpresas));
        return rechaza(pendiente);
    }
    const bool sinCliente = sinClienteQueElegir(e);
    const bool sinContrato = sinContratoQueElegir(e);
    if (!e.pathExport.isEmpty() && !compruebaCarpeta(e.pathExport))
        return rechaza(CampoOpciones::Export);
    if (!e.pathRecibos.isEmpty() && !compruebaCarpeta(e.pathRecibos))
        return rechaza(CampoOpciones::Recibos);
    const auto conSeparador = [](const QString& parte) {
        return parte.contains(QLatin1Char('/')) || parte.contains(QLatin1Char('\\'));
    };
    for (const auto& [parte, campo] : {std::pair{&e.prefijo, CampoOpciones::Prefijo},
                                       std::pair{&e.sufijo, CampoOpciones::Sufijo},
                                       std::pair{&e.extension, CampoOpciones::Extension}}) {
        if (conSeparador(*parte)) {
            aviso(kNombreArchivoConSeparador);
            return rechaza(campo);
        }
    }
    const std::optional<std::int16_t> numMax = numeroMaximoDeTexto(e.numMaxCS);
    if (!numMax) {
        tarvolib::clsMensajes mensajes;
        mensajes.setAppOrigen(app::appTitle());
        mensajes.MsjEscribaElDatoCorrectamente(QStringLiteral("Nº máximo de Copias en carpeta"));
        return rechaza(CampoOpciones::NumMaxCS);
    }

    Opciones o;
    o.EMPRESA = platform::CStr(e.empresaCodigo);
    o.CLIENTE = sinCliente ? QString() : platform::CStr(e.clienteNif);
    o.CONTRATO = sinContrato ? QString() : platform::CStr(e.contratoCodigo);
    o.PATHEXPORT = e.pathExport;
    o.MAY_NOM = e.mayNom;
    o.MAY_APE = e.mayApe;
    o.MAY_DOM = e.mayDom;
    o.PROVINCIA = platform::CByte(Variant(e.provinciaCodigo));
    o.MUNICIPIO = e.municipioCodigo;
    o.PAGADORESFORMDEFECTO = formularioPagadores(e.pagadoresForm, actuales.PAGADORESFORMDEFECTO);
    o.USUARIOSFORMDEFECTO = formularioUsuarios(e.usuariosForm, actuales.USUARIOSFORMDEFECTO);
    o.USUARIOSFILTROESTADO = filtroEstado(e.usuariosEstado, actuales.USUARIOSFILTROESTADO);
    o.PATHRECIBOS = e.pathRecibos;
    o.COMPRIMIR_REMESA = e.comprimirRemesa;
    o.ARCHIVO_PREFIJO = e.prefijo;
    o.ARCHIVO_SUFIJO = e.sufijo;
    o.ARCHIVO_EXTENSION = e.extension;
    o.PLAZO_FECHA_CARGO = plazoDeTexto(e.plazoFechaCargo);
    o.COMPROBAR_VERSION = e.comprobarVersion;
    o.PATHBACKUP = e.pathBackup;
    o.CSAUTOMATICA = e.csAutomatica;
    o.CSMOMENTO = momentoCopia(e.csMomento);
    o.CSNUMMAX = *numMax;
    resultado.opciones = o;
    return resultado;
}

} // namespace shell::opciones
