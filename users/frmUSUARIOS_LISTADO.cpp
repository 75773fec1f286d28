/*
 * Sets up the shared person list for service users. One settings block holds the grid columns, the
 * name filters for the user and the payer, the query and its first sort, and the detail window
 * opened on a row. It also holds the delete check, the export text and the action menu. The list
 * itself, its filtering and the calls into these settings live in forms::ListadoPersonas.
 */
#include "users/frmUSUARIOS_LISTADO.h"

#include "users/ConsultaUsuarios.h"

#include "app/FBDatos.h"
#include "platform/Conversions.h"
#include "shell/modExport.h"

namespace users {

namespace {

// Builds the 42 grid columns. Each entry gives the field, the caption, a width, and optionally the
// hidden flag and a display format. Ten columns are hidden, and each hidden one uses its field
// name as its caption. They hold the codes (company, contract, municipality, province, sex, state,
// leaving reason, notes, payer, payment form), while visible columns such as NOMBRE_MUNICIPIO or
// ESTADO show the looked-up text.
std::vector<forms::ColumnaListado> columnas()
{
    // A named true, so the hidden entries read as hidden. Visible entries leave the flag out,
    // except ACUENTAIMP_USU, which must pass false so it can give its fifth value, the only format
    // in the list ("#,##0.00 €").
    const bool oculta = true;
    return {
        {QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA"), 1200, oculta},
        {QStringLiteral("COD_CTO"), QStringLiteral("COD_CTO"), 1200, oculta},
        {QStringLiteral("COD_USU"), QStringLiteral("Cód."), 700},
        {QStringLiteral("APELLIDO1_USU"), QStringLiteral("1º Apellido"), 1500},
        {QStringLiteral("APELLIDO2_USU"), QStringLiteral("2º Apellido"), 1500},
        {QStringLiteral("NOMBRE_USU"), QStringLiteral("Nombre"), 1300},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuario"), 3000},
        {QStringLiteral("NIF_USU"), QStringLiteral("NIF Usu."), 1000},
        {QStringLiteral("NSS_USU"), QStringLiteral("Nº Seg.Soc."), 1200},
        {QStringLiteral("DOMICILIO_USU"), QStringLiteral("Domicilio"), 2500},
        {QStringLiteral("LOCALIDAD_USU"), QStringLiteral("Localidad"), 1500},
        {QStringLiteral("MUNICIPIO_USU"), QStringLiteral("MUNICIPIO_USU"), 1200, oculta},
        {QStringLiteral("NOMBRE_MUNICIPIO"), QStringLiteral("Municipio"), 1500},
        {QStringLiteral("CP_USU"), QStringLiteral("C.P."), 600},
        {QStringLiteral("PROVINCIA_USU"), QStringLiteral("PROVINCIA_USU"), 1200, oculta},
        {QStringLiteral("NOMBRE_PROVINCIA"), QStringLiteral("Provincia"), 1200},
        {QStringLiteral("TLF1_USU"), QStringLiteral("Teléfono 1"), 1000},
        {QStringLiteral("TLF2_USU"), QStringLiteral("Teléfono 2"), 1000},
        {QStringLiteral("EMAIL_USU"), QStringLiteral("e-mail"), 1500},
        {QStringLiteral("FNAC_USU"), QStringLiteral("Fec. Nac."), 1000},
        {QStringLiteral("SEXO_USU"), QStringLiteral("SEXO_USU"), 1200, oculta},
        {QStringLiteral("FALTA_USU"), QStringLiteral("Fec. Alta"), 1000},
        {QStringLiteral("EST_USU"), QStringLiteral("EST_USU"), 1200, oculta},
        {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 700},
        {QStringLiteral("FBAJA_USU"), QStringLiteral("Fec. Baja"), 1000},
        {QStringLiteral("COD_MOTBAJA"), QStringLiteral("COD_MOTBAJA"), 1200, oculta},
        {QStringLiteral("LIT_MOTBAJA"), QStringLiteral("Motivo Baja"), 1500},
        {QStringLiteral("MARCA1_USU"), QStringLiteral("Marca"), 600},
        {QStringLiteral("OBSV1_USU"), QStringLiteral("OBSV1_USU"), 1200, oculta},
        {QStringLiteral("PAGADORUSU_USU"), QStringLiteral("PAGADORUSU_USU"), 1200, oculta},
        {QStringLiteral("FORPAGO_USU"), QStringLiteral("FORPAGO_USU"), 1200, oculta},
        {QStringLiteral("NOMBRE_USUGRUPO"), QStringLiteral("Grupo"), 1300},
        {QStringLiteral("NOMBRE_FORPAGO"), QStringLiteral("Forma Pago"), 1500},
        {QStringLiteral("CUENTA_USU"), QStringLiteral("Cuenta Banco"), 2400},
        {QStringLiteral("ACUENTAIMP_USU"), QStringLiteral("Imp. A Cuenta"), 1100, false, QStringLiteral("#,##0.00 €")},
        {QStringLiteral("ACUENTADESC_USU"), QStringLiteral("Desc. A Cuenta"), 1500},
        {QStringLiteral("NIF_PAG"), QStringLiteral("NIF Pagador"), 1000},
        {QStringLiteral("PAGADOR"), QStringLiteral("Pagador"), 3000},
        {QStringLiteral("APELLIDO1_PAG"), QStringLiteral("1º Apellido Pag."), 1500},
        {QStringLiteral("APELLIDO2_PAG"), QStringLiteral("2º Apellido Pag."), 1500},
        {QStringLiteral("NOMBRE_PAG"), QStringLiteral("Nombre Pag."), 1300},
        {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 900},
    };
}

} // namespace

// The name filters come in two groups, "Usuario:" and "Pagador:", each mapping three text boxes
// onto the user's or the payer's surname and name fields. Rows come from consultaUsuarios, sorted
// by USUARIO at first. A row opens frmUSUARIOS and passes COD_USU into its CodUsuario property as
// a number, since claveNumerica is set. In the action menu, value 0 is the "<Elija Acción>" prompt
// and value 1 is the Excel export.
frmUSUARIOS_LISTADO::frmUSUARIOS_LISTADO(QWidget* parent)
    : forms::ListadoPersonas(
          {.name = formName(),
           .caption = QStringLiteral("Listado de Usuarios"),
           .dataControl = QStringLiteral("DataUsuariosRS"),
           .grid = QStringLiteral("DataGridUsuarios"),
           .pagina = QStringLiteral("&Usuarios"),
           .singular = QStringLiteral("Usuario"),
           .plural = QStringLiteral("Usuarios"),
           .columnas = columnas(),
           .nombres = {{QStringLiteral("Usuario:"),
                        {{QStringLiteral("txtApellido1"), QStringLiteral("APELLIDO1_USU"),
                          QStringLiteral("1º Apellido"), true, true},
                         {QStringLiteral("txtApellido2"), QStringLiteral("APELLIDO2_USU"),
                          QStringLiteral("2º Apellido"), true, false},
                         {QStringLiteral("txtNombre"), QStringLiteral("NOMBRE_USU"), QStringLiteral("Nombre"), false,
                          false}}},
                       {QStringLiteral("Pagador:"),
                        {{QStringLiteral("txtApellido1Pag"), QStringLiteral("APELLIDO1_PAG"),
                          QStringLiteral("1º Apellido"), true, false},
                         {QStringLiteral("txtApellido2Pag"), QStringLiteral("APELLIDO2_PAG"),
                          QStringLiteral("2º Apellido"), true, false},
                         {QStringLiteral("txtNombrePag"), QStringLiteral("NOMBRE_PAG"), QStringLiteral("Nombre"),
                          false, false}}}},
           .etiquetaEstado = QStringLiteral("Estado:"),
           .anchosFechas = QStringLiteral("0;70"),
           .anchoListaFechas = 71,
           .conFormaPagoYGrupo = true,
           .consulta = consultaUsuarios,
           .ordenInicial = QStringLiteral("USUARIO ASC"),
           .ficha = QStringLiteral("frmUSUARIOS"),
           .fichaCargada = QStringLiteral("frmUSUARIOS"),
           .campoClave = QStringLiteral("COD_USU"),
           .propiedadClave = QStringLiteral("CodUsuario"),
           .claveNumerica = true,
           .campoNombre = QStringLiteral("USUARIO"),
           .tabla = QStringLiteral("USUARIOS"),
           .puedeEliminar =
               [](const QString& empresa, const QString& contrato, const QString& clave) {
                   // The list hands the key over as text. It is turned into a number with CLng
                   // before the database check, which takes the company, the contract and a
                   // numeric user code.
                   return app::FBDatos::EsPosibleEliminarUsuario(empresa, contrato,
                                                                 platform::CLng(platform::Variant(clave)));
               },
           .prefijoExportacion = shell::modExport::kPrefijoUsuarios,
           .textoExportado = QStringLiteral("La exportación del Listado de Usuarios ha sido completada."),
           .acciones = {{QStringLiteral("<Elija Acción>"), 0}, {QStringLiteral("Exportar Usuarios a Excel"), 1}}},
          parent)
{
}

} // namespace users
