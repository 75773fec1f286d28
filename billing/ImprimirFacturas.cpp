/*
 * Prints billing documents: by document kind (invoice, proforma, client invoice, invoice list or
 * collections list) it picks a data command, a report layout and a default sort. It then opens the
 * command on TARVO, filters and sorts its rows, and shows the layout modally. The helpers in the
 * unnamed namespace fill labels, the company footer and the contract's margins on the layout.
 * DescargaSiNoMostrado is armed once the layout is fetched and disarmed just before it is shown,
 * so a layout that fails between the two is unloaded. Every adjustment of the layout tolerates
 * error 401, so one failed step does not stop the rest.
 */
#include "billing/ImprimirFacturas.h"

#include "billing/LecturaFacturasImpresion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"

#include "tarvolib/clsCSQL.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Hierarchy.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <QPointer>

#include <cstdint>
#include <optional>

namespace billing {

namespace {

using platform::Variant;
using platform::report::Report;

// The document kinds ImprimirFacturas accepts; any other kind prints nothing.
const QString kFactura = QStringLiteral("factura");
const QString kProforma = QStringLiteral("factura_proforma");
// A reference, so the client kind always matches the billing module's own constant.
const QString& kCliente = kTipoFacturaCliente;
const QString kRelacion = QStringLiteral("relacion");
const QString kCobros = QStringLiteral("recibos-relacion");

const QString kInformeFacturas = QStringLiteral("DRFacturasPagador");
const QString kInformeFacturas2 = QStringLiteral("DRFacturasPagador2");
const QString kInformeClientes = QStringLiteral("DRFacturasCliente");
const QString kInformeLista = QStringLiteral("DRFacturasPagadorLista");

const QString kComandoFacturas = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
const QString kComandoClientes = QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping");
const QString kComandoLista = QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR");

// Invoices sort by year, then number, letter and per-user number.
const QString kOrdenFacturas = QStringLiteral("ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG");
const QString kOrdenClientes = QStringLiteral("ANYO_FACTCLI, NUMFACT_FACTCLI");

// Sum of the left and right margins of the second invoice layout.
constexpr std::int32_t kAnchoMargenes = 1500;

// A step on a layout that fails with 401 (a window shown modelessly while a
// modal one is up) lets the procedure go on with the next step.
constexpr std::int32_t kVentanaModal = platform::vberr::NonModalWhileModal;

// Looks the layout up among the application's forms; a form with that name that is not a Report is
// treated like a missing one (ObjectRequired, naming it).
Report& informe(const QString& nombre)
{
    auto* report = dynamic_cast<Report*>(platform::formByName(nombre));
    if (!report)
        throw platform::runtimeError(platform::vberr::ObjectRequired, nombre);
    return *report;
}

void setCaption(Report& report, const QString& seccion, const QString& etiqueta, const QString& caption)
{
    report.control(seccion, etiqueta).caption = caption;
}

// Footer text and mercantile-registry entry of the company.
void pieEmpresa(Report& report, const QString& empresa)
{
    // The company code goes in as a quoted text literal, so the criterion stays valid whatever
    // characters the code holds.
    const QString criterio = QStringLiteral("COD_EMPRESA=") + platform::db::textLiteral(empresa);
    const QString vista = QStringLiteral("CONS_INF_EMPRESA_ENCPIE");
    setCaption(report, QStringLiteral("PieDePagina"), QStringLiteral("lblPie"),
               platform::textOrEmpty(app::FBDatos::DLookup(QStringLiteral("PIE"), vista, criterio)));
    setCaption(report, QStringLiteral("PieDePagina"), QStringLiteral("lblRegistro"),
               platform::textOrEmpty(app::FBDatos::DLookup(QStringLiteral("REGMERC_EMPRESA"), vista, criterio)));
}

// The contract's margins; left and right add up to 1500 twips.
void margenesContrato(Report& report, const QString& empresa, const QString& contrato)
{
    std::int32_t superior = 0;
    std::int32_t izquierdo = 0;
    // The layout's current top and left margins are passed along with the contract and the second
    // layout's name; the outputs land in superior and izquierdo.
    app::FBDatos::CargaMargenesInformeDeContrato(kInformeFacturas2, empresa, contrato, superior, izquierdo,
                                                 report.topMargin(), report.leftMargin());
    report.setTopMargin(superior);
    report.setLeftMargin(izquierdo);
    // The right margin takes what is left of 1500: a left margin of 600 gives 900, and one of 1800
    // gives 0 rather than a negative margin.
    report.setRightMargin(kAnchoMargenes - izquierdo > 0 ? kAnchoMargenes - izquierdo : 0);
}

// The run header of the list, from the first row of the filtered list.
void cabeceraFacturacion(Report& report, platform::db::Recordset& rs)
{
    const QString seccion = QStringLiteral("ReportHeader");
    // Each label takes the named field of the recordset's current row, as text, empty when the
    // value is empty.
    auto campo = [&rs](const char* name) { return platform::textOrEmpty(rs.value(QString::fromLatin1(name))); };
    // The postal code and the locality share one label, joined by " - ".
    const QString cpLocalidad = campo("CP_EMPRESA") + QStringLiteral(" - ") + campo("LOCALIDAD_EMPRESA");
    const std::pair<const char*, QString> etiquetas[] = {
        {"lblNOMBRE_EMPRESA", campo("NOMBRE_EMPRESA")},
        {"lblCIF_Empresa", campo("CIF_Empresa")},
        {"lblDOMICILIO_EMPRESA", campo("DOMICILIO_EMPRESA")},
        {"lblLOCALIDAD_EMPRESA", cpLocalidad},
        {"lblCP_Y_PROVINCIA", campo("PROV_EMPRESA")},
        {"lblTFNOS_EMPR", campo("TFNOS_EMPR")},
        {"lblNOMBRE_CLIENTE", campo("NOMBRE_CLIENTE")},
        {"lblCOD_CTO", campo("COD_CTO")},
        {"lblDESCRIPCION_FACT", campo("DESCRIPCION_FACT")},
        {"lblPERIODOFACT", campo("PERIODOFACT")},
        {"lblFECINI_FACT", campo("FECINI_FACT")},
        {"lblFECFIN_FACT", campo("FECFIN_FACT")},
    };
    for (const auto& [etiqueta, valor] : etiquetas)
        setCaption(report, seccion, QString::fromLatin1(etiqueta), valor);
}

// Unloads a layout that was prepared but not shown, so that its next
// showing starts again from its design.
class DescargaSiNoMostrado {
public:
    // QPointer drops to null if the form is destroyed elsewhere, so the destructor never unloads a
    // form that is already gone.
    void prepara(Report& report) { report_ = &report; }
    void mostrado() { report_ = nullptr; }
    ~DescargaSiNoMostrado()
    {
        if (report_)
            platform::unloadForm(report_.data());
    }

private:
    QPointer<Report> report_;
};

} // namespace

// All five parameters are in and out: each empty one is filled with its default, and the caller
// sees the value used.
void ImprimirFacturas(QString& tipo, QString& empresa, QString& contrato, QString& criterio, QString& orden)
{
    const QString closing =
        platform::procedureClosing(QStringLiteral("ImprimirFacturas"), platform::OwnerKind::Module,
                                   QStringLiteral("Facturacion"));
    // Declared outside the guarded block so that its destructor runs after guarded has handled any
    // error, unloading a layout left half-prepared.
    DescargaSiNoMostrado descarga;
    platform::guarded(closing, app::appTitle(), [&] {
        // The hourglass is restored before any message or window, and otherwise when the block
        // ends.
        platform::WaitCursor espera;

        if (tipo.isEmpty())
            tipo = kFactura;
        if (empresa.isEmpty())
            empresa = app::Globales::EMPRESA;
        if (contrato.isEmpty())
            contrato = app::Globales::CONTRATO;
        if (criterio.isEmpty())
            criterio = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);

        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        // A closed connection is opened here; an open one is used as it is.
        if (tarvo.State() == platform::db::adStateClosed)
            tarvo.Open();

        QString comando;
        QString nombreInforme;
        bool ordena = true;
        // Invoices and proformas use the same message without the final full stop.
        QString sinFacturas = QStringLiteral("No existe ninguna factura para imprimir.");
        if (tipo == kFactura || tipo == kProforma) {
            comando = kComandoFacturas;
            nombreInforme = kInformeFacturas;
            if (tipo == kFactura) {
                const Variant elegido = app::FBDatos::DLookup(
                    QStringLiteral("INFDETFACT_CTO"), QStringLiteral("CONTRATOS"),
                    app::FBDatos::CriterioEmpresaContrato(empresa, contrato));
                // Only the second layout is chosen by name; every other value
                // prints with the first.
                if (platform::textOrEmpty(elegido) == kInformeFacturas2)
                    nombreInforme = kInformeFacturas2;
            }
            if (orden.isEmpty())
                orden = kOrdenFacturas;
            sinFacturas = QStringLiteral("No existe ninguna factura para imprimir");
        } else if (tipo == kCliente) {
            comando = kComandoClientes;
            nombreInforme = kInformeClientes;
            if (orden.isEmpty())
                orden = kOrdenClientes;
        } else if (tipo == kRelacion || tipo == kCobros) {
            comando = kComandoLista;
            nombreInforme = kInformeLista;
            // List kinds keep the command's own order; orden is still filled in for the caller but
            // is not applied.
            ordena = false;
            if (orden.isEmpty())
                orden = kOrdenFacturas;
        } else {
            // An unknown kind returns at once, with no message and nothing shown.
            return;
        }

        // Only invoices and proformas create this reader, from the criterion; it lives until the
        // printing block ends.
        std::optional<LecturaFacturasImpresion> lectura;
        if (comando == kComandoFacturas)
            lectura.emplace(criterio);
        // When the command cannot be opened the printing stops here with no message of its own.
        if (!app::FBDatos::AbreComandoPorNombreTARVODataEnv(comando, 100, 90, 50, 210))
            return;
        platform::db::Recordset& rs = app::DataEnv::rs(comando);
        // The filter is applied before the sort and before counting, so the count is that of the
        // documents to print.
        rs.setFilter(Variant(criterio));
        if (ordena)
            rs.setSort(orden);
        // With no rows the layout is never fetched, so nothing needs unloading.
        if (rs.RecordCount() == 0) {
            espera.restore();
            platform::MsgBox(sinFacturas, platform::mb::OKOnly | platform::mb::Exclamation, app::appTitle());
            return;
        }

        Report& report = informe(nombreInforme);
        descarga.prepara(report);
        // The data source is a function that fetches the command's hierarchy when the layout asks
        // for it, not a snapshot taken now.
        platform::ignoringErrors({kVentanaModal},
                                 [&] { report.setDataSource([comando] { return app::DataEnv::hierarchy(comando); }); });

        const QString cabeceraFactura = QStringLiteral("CONS_INF_FACTURASPAGADOR_Header");
        // The first invoice layout gets the company footer; the second gets the contract's margins
        // instead.
        if (tipo == kFactura) {
            if (nombreInforme == kInformeFacturas2)
                platform::ignoringErrors({kVentanaModal}, [&] { margenesContrato(report, empresa, contrato); });
            else
                platform::ignoringErrors({kVentanaModal}, [&] { pieEmpresa(report, empresa); });
        } else if (tipo == kProforma) {
            // The proforma reuses the invoice layout, renaming its heading, number and total
            // labels.
            platform::ignoringErrors({kVentanaModal}, [&] {
                setCaption(report, cabeceraFactura, QStringLiteral("lbNombreDocumento"),
                           QStringLiteral("FACTURA PROFORMA"));
            });
            platform::ignoringErrors({kVentanaModal}, [&] {
                setCaption(report, cabeceraFactura, QStringLiteral("lblNUMFACTUR"), QStringLiteral("NÚMERO: "));
            });
            platform::ignoringErrors({kVentanaModal}, [&] {
                setCaption(report, QStringLiteral("CONS_INF_FACTURASPAGADOR_Footer"), QStringLiteral("lblTOTAL"),
                           QStringLiteral("Total "));
            });
            platform::ignoringErrors({kVentanaModal}, [&] { pieEmpresa(report, empresa); });
        } else if (tipo == kCliente) {
            platform::ignoringErrors({kVentanaModal}, [&] { pieEmpresa(report, empresa); });
        } else if (tipo == kRelacion) {
            // The list takes its header from the rows the filter kept.
            platform::ignoringErrors({kVentanaModal},
                                     [&] { report.setOrientation(platform::report::Orientation::Portrait); });
            platform::ignoringErrors({kVentanaModal}, [&] { cabeceraFacturacion(report, rs); });
        } else {
            platform::ignoringErrors({kVentanaModal},
                                     [&] { report.setOrientation(platform::report::Orientation::Portrait); });
            platform::ignoringErrors({kVentanaModal},
                                     [&] { report.setCaption(QStringLiteral(" Facturación: Relación de Cobros")); });
            platform::ignoringErrors({kVentanaModal}, [&] {
                setCaption(report, QStringLiteral("ReportHeader"), QStringLiteral("lblTituloInforme"),
                           QStringLiteral("RELACIÓN DE COBROS"));
            });
            platform::ignoringErrors({kVentanaModal}, [&] { cabeceraFacturacion(report, rs); });
            platform::ignoringErrors({kVentanaModal}, [&] {
                setCaption(report, QStringLiteral("PageHeader"), QStringLiteral("lblNumeroDocumento"),
                           QStringLiteral("Número"));
            });
        }

        // The layout is refreshed after every caption change, so the shown report carries them.
        platform::ignoringErrors({kVentanaModal}, [&] { report.refresh(); });
        espera.restore();
        // Disarmed before showing, so a layout that reached showModal is never unloaded by the
        // destructor, even if showing fails with 401.
        descarga.mostrado();
        platform::ignoringErrors({kVentanaModal}, [&] { report.showModal(); });
    });
}

} // namespace billing
