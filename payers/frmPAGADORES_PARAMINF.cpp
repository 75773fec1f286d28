/*
 * Launches one of two payer reports from the report name held in Informe. It reads the chosen
 * options once, gives the data environment command of that report its query or queries, and opens
 * and shows the report. The report with users also fills its page header from the first block. Any
 * other name, and any error, ends in a message box.
 */
#include "payers/frmPAGADORES_PARAMINF.h"

#include "forms/ConsultasInforme.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"
#include "platform/ValueText.h"

namespace payers {

namespace {

// Each report name is paired with the data environment command that feeds it.
const QString kGeneral = QStringLiteral("DRPagadoresListaGeneral");
const QString kConUsuarios = QStringLiteral("DRPagadoresConUsuarios");
const QString kComandoGeneral = QStringLiteral("CONS_INF_PAGADORES_GENERAL_Grouping");
const QString kComandoConUsuarios = QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping");

// The page header of the payers with users, from the first block.
void cabeceraContrato(platform::report::Report& report, platform::db::Recordset& rs)
{
    // For each field, the PageHeader label named "lbl" plus the field name gets that field's value
    // as its caption. For example, NOMBRE_EMPRESA fills lblNOMBRE_EMPRESA.
    for (const char* campo : {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "OBJ_CTO"}) {
        const QString nombre = QString::fromLatin1(campo);
        report.control(QStringLiteral("PageHeader"), QStringLiteral("lbl") + nombre).caption = platform::textOrEmpty(rs.value(nombre));
    }
}

} // namespace

frmPAGADORES_PARAMINF::frmPAGADORES_PARAMINF(QWidget* parent) : ParametrosInforme(formName(), parent) {}

void frmPAGADORES_PARAMINF::LanzaInforme()
{
    try {
        const forms::OpcionesInforme o = opciones();
        if (Informe == kGeneral) {
            // The general list needs a single query built from the options.
            app::DataEnv::setHierarchySource(kComandoGeneral, forms::consulta::pagadores(o));
            abreYMuestra(kComandoGeneral, kGeneral);
        } else if (Informe == kConUsuarios) {
            // The report with users takes a parent query of payers and a child query of their
            // users, both built from the same options.
            app::DataEnv::setHierarchySources(kComandoConUsuarios, forms::consulta::pagadoresConUsuarios(o),
                                              forms::consulta::usuariosDePagadores(o));
            abreYMuestra(kComandoConUsuarios, kConUsuarios, cabeceraContrato);
        } else {
            platform::MsgBox(QStringLiteral("No se encuentra el Informe"), platform::mb::OKOnly | platform::mb::Critical,
                             app::appTitle());
        }
    } catch (const std::exception& error) {
        // Whatever was thrown is turned into a VbError, so the message can show a number and a
        // description.
        const platform::VbError vb = platform::asVbError(error);
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + QStringLiteral("\r") + vb.description(),
                         platform::mb::OKOnly | platform::mb::Exclamation, app::appTitle());
    }
}

} // namespace payers
