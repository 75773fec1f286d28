/*
 * Describes the payer list as a single structure handed to ListadoPersonas: its columns, name
 * filters, query, initial order, the record window to open, the key passed to it, the delete
 * check, the export prefix and the action list. The base class drives loading, filtering, opening,
 * deleting and exporting from that structure. The only code here is otraAccion, which handles
 * action code 2 by exporting customers to Excel with the filters of the last query.
 */
#include "payers/frmPAGADORES_LISTADO.h"

#include "payers/ConsultaPagadores.h"
#include "payers/ExportaClientesAlta.h"
#include "payers/PayerDeletion.h"
#include "platform/controls/BoundTextBox.h"
#include "shell/modExport.h"

namespace payers {

namespace {

// Each entry gives the field, the caption, the width and optionally the hidden flag. The hidden
// columns are company, contract, the municipality and province codes, and the notes. Municipality
// and province appear by name in NOMBRE_MUNICIPIO and NOMBRE_PROVINCIA. CuentaUsuarios gives each
// payer's user count.
std::vector<forms::ColumnaListado> columnas()
{
    // A named flag, so the hidden entries read as such in the list below.
    const bool oculta = true;
    return {
        {QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA"), 1200, oculta},
        {QStringLiteral("COD_CTO"), QStringLiteral("COD_CTO"), 1200, oculta},
        {QStringLiteral("APELLIDO1_PAG"), QStringLiteral("1º Apellido Pag."), 1500},
        {QStringLiteral("APELLIDO2_PAG"), QStringLiteral("2º Apellido Pag."), 1500},
        {QStringLiteral("NOMBRE_PAG"), QStringLiteral("Nombre Pag."), 1300},
        {QStringLiteral("PAGADOR"), QStringLiteral("Pagador"), 3000},
        {QStringLiteral("NIF_PAG"), QStringLiteral("N.I.F."), 1300},
        {QStringLiteral("CODCONT_PAG"), QStringLiteral("Cód. Cont."), 1000},
        {QStringLiteral("DOMICILIO_PAG"), QStringLiteral("Domicilio"), 2500},
        {QStringLiteral("LOCALIDAD_PAG"), QStringLiteral("Localidad"), 1500},
        {QStringLiteral("MUNICIPIO_PAG"), QStringLiteral("MUNICIPIO_PAG"), 1200, oculta},
        {QStringLiteral("NOMBRE_MUNICIPIO"), QStringLiteral("Municipio"), 1500},
        {QStringLiteral("CP_PAG"), QStringLiteral("C.P."), 600},
        {QStringLiteral("PROVINCIA_PAG"), QStringLiteral("PROVINCIA_PAG"), 1200, oculta},
        {QStringLiteral("NOMBRE_PROVINCIA"), QStringLiteral("Provincia"), 1200},
        {QStringLiteral("TLF1_PAG"), QStringLiteral("Teléfono 1"), 1000},
        {QStringLiteral("TLF2_PAG"), QStringLiteral("Teléfono 2"), 1000},
        {QStringLiteral("EMAIL_PAG"), QStringLiteral("e-mail"), 1500},
        {QStringLiteral("MARCA1_PAG"), QStringLiteral("Marca"), 600},
        {QStringLiteral("OBSV1_PAG"), QStringLiteral("Observaciones"), 2500, oculta},
        {QStringLiteral("CuentaUsuarios"), QStringLiteral("Nº Usuarios"), 900},
    };
}

} // namespace

// The name filters are three boxes under "Pagador:", each tied to a name field of the payer.
// Opening a row loads "frmPagadores", checks for it as "frmPAGADORES", and passes the row's
// NIF_PAG through its NifPagador property as text, since claveNumerica is false. Deletion is gated
// by EsPosibleEliminarPagadorConUsuarios, the same check the payer window's navigator runs before
// deleting. Code 0 of the action list is the "<Elija Acción>" prompt.
frmPAGADORES_LISTADO::frmPAGADORES_LISTADO(QWidget* parent)
    : ListadoPersonas({.name = formName(),
                       .caption = QStringLiteral("Listado de Pagadores"),
                       .dataControl = QStringLiteral("DataPagadoresRS"),
                       .grid = QStringLiteral("DataGridPagadores"),
                       .pagina = QStringLiteral("&Pagadores"),
                       .singular = QStringLiteral("Pagador"),
                       .plural = QStringLiteral("Pagadores"),
                       .columnas = columnas(),
                       .nombres = {{QStringLiteral("Pagador:"),
                                    {{QStringLiteral("txtApellido1Pag"), QStringLiteral("APELLIDO1_PAG"),
                                      QStringLiteral("1º Apellido:"), true, false},
                                     {QStringLiteral("txtApellido2Pag"), QStringLiteral("APELLIDO2_PAG"),
                                      QStringLiteral("2º Apellido:"), true, false},
                                     {QStringLiteral("txtNombrePag"), QStringLiteral("NOMBRE_PAG"),
                                      QStringLiteral("Nombre:"), false, false}}}},
                       .etiquetaEstado = QStringLiteral("con Usuarios cuyo Estado sea:"),
                       .anchosFechas = QStringLiteral("0;53"),
                       .anchoListaFechas = 54,
                       .conFormaPagoYGrupo = false,
                       .consulta = consultaPagadores,
                       .ordenInicial = QStringLiteral("PAGADOR ASC"),
                       .ficha = QStringLiteral("frmPagadores"),
                       .fichaCargada = QStringLiteral("frmPAGADORES"),
                       .campoClave = QStringLiteral("NIF_PAG"),
                       .propiedadClave = QStringLiteral("NifPagador"),
                       .claveNumerica = false,
                       .campoNombre = QStringLiteral("PAGADOR"),
                       .tabla = QStringLiteral("PAGADORES"),
                       .puedeEliminar = EsPosibleEliminarPagadorConUsuarios,
                       .prefijoExportacion = shell::modExport::kPrefijoPagadores,
                       .textoExportado =
                           QStringLiteral("La exportación del Listado de Pagadores ha sido completada."),
                       .acciones = {{QStringLiteral("<Elija Acción>"), 0},
                                    {QStringLiteral("Exportar Pagadores a Excel"), 1},
                                    {QStringLiteral("Exportar Clientes a Excel (Alta)"), 2}}},
                      parent)
{
}

// Returns false for every code except 2. For code 2 it returns true whether or not anything was
// exported.
bool frmPAGADORES_LISTADO::otraAccion(int codigo)
{
    if (codigo != 2)
        return false;
    // A successful export shows nothing further.
    if (filas() > 0)
        ExportaPagadoresAExcelDeVorne(txtCOD_EMPRESA()->Text(), txtCOD_CTO()->Text(), ultimaConsulta().where,
                                      ultimaConsulta().filtro);
    return true;
}

} // namespace payers
