/*
 * Test doubles for four invoice reports: builds cut-down layouts for the payer, second payer,
 * client and list reports and registers form makers that create them under the report names. An
 * InformesPrueba object swaps these makers in when built and installs an application event filter,
 * Grabador. Grabador captures each report window the moment it is shown (title, margins,
 * orientation, label captions, recordset filter and sort, mouse pointer, status bar text and
 * rendered document) into a shared list, then closes it. The destructor unloads and unregisters
 * the four names. Function-local statics hold the records, a one-shot creation error number, a
 * one-shot refresh fault and an optional hook for real reports; every instance shares them.
 */
#include "tests/support/InformesPrueba.h"

#include "app/DataEnv.h"

#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace pruebas {

using namespace platform::report;

namespace {

// Created on first use and shared by every InformesPrueba object and every report window.
std::vector<Mostrado>& registro()
{
    static std::vector<Mostrado> mostrados;
    return mostrados;
}

// Error number the next report raises in initialize; zero means none.
int& falloAlCrear()
{
    static int numero = 0;
    return numero;
}

// When true, the next report gets a field bound to a column named NO_EXISTE.
bool& falloAlRefrescar()
{
    static bool falla = false;
    return falla;
}

// Commands the layouts take their data from; both payer reports share kFacturas.
const QString kFacturas = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
const QString kClientes = QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping");
const QString kLista = QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR");

const QColor kGris(0xC0, 0xC0, 0xC0);
const QColor kGrisClaro(0xE0, 0xE0, 0xE0);
const QColor kGranate(0x80, 0x00, 0x00);

// Set by usaInformesReales; it outlives any InformesPrueba object until it is replaced.
std::function<void()>& informesReales()
{
    static std::function<void()> registra;
    return registra;
}

// A layout window bound to its command.
class InformePrueba : public Report {
public:
    // Keeps the command so initialize can bind it as the data source.
    InformePrueba(Layout layout, QString comando) : Report(std::move(layout)), comando_(std::move(comando)) {}

protected:
    void initialize() override
    {
        // std::exchange reads and resets in one step, so only the next report created throws and
        // later ones build normally.
        if (const int numero = std::exchange(falloAlCrear(), 0))
            throw platform::VbError(numero);
        // The same one-shot pattern: this report alone gets the extra NO_EXISTE field in each
        // Detail section.
        if (std::exchange(falloAlRefrescar(), false)) {
            for (Section& section : layout().sections)
                if (section.kind == SectionKind::Detail)
                    section.add(rptField(QStringLiteral("txtNO_EXISTE"), 0, 0, 500, 200, QStringLiteral("NO_EXISTE")));
        }
        // Every report except the list is forced to portrait; the list keeps the landscape its
        // layout sets.
        if (name() != QLatin1String("DRFacturasPagadorLista"))
            setOrientation(Orientation::Portrait);
        // Copied to a local so the lambda captures the string by value instead of this.
        const QString comando = comando_;
        // The data source is a callable, so the hierarchy for the command is fetched each time it
        // runs, not here.
        setDataSource([comando] { return app::DataEnv::hierarchy(comando); });
    }

private:
    QString comando_;
};

// Records every report window as it is shown, then closes it.
class Grabador : public QObject {
public:
    // Once installed it sees every event of the application; only Show events of top-level Report
    // windows are recorded, and returning false lets every event go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* report = dynamic_cast<Report*>(watched); report && report->isWindow())
                graba(*report);
        return false;
    }

private:
    // Reads the window's state at the moment it is shown, before any later change.
    static void graba(Report& report)
    {
        Mostrado m;
        m.informe = report.name();
        m.titulo = report.windowTitle();
        m.margenIzquierdo = report.leftMargin();
        m.margenSuperior = report.topMargin();
        m.margenDerecho = report.rightMargin();
        m.margenInferior = report.bottomMargin();
        m.orientacion = report.orientation();
        // Only Label controls are collected, keyed "section/control", for example
        // "PieDePagina/lblPIE".
        for (const Section& section : report.layout().sections)
            for (const Control& control : section.controls)
                if (control.kind == ControlKind::Label)
                    m.etiquetas[section.name + QLatin1Char('/') + control.name] = control.caption;
        // The recordset is looked up by the layout's data member; its filter is recorded only when
        // it is a string, and any other type records an empty string.
        platform::db::Recordset& rs = app::DataEnv::rs(report.layout().dataMember());
        const platform::Variant filter = rs.Filter();
        m.filtro = filter.type() == platform::VarType::String ? filter.stringValue() : QString();
        m.orden = rs.Sort();
        // The pointer in force while the report is shown, so a test can see whether a wait cursor
        // was still on.
        m.puntero = platform::WaitCursor::mousePointer();
        // The text is read from the "General" label of frmMain only when both exist; otherwise
        // barraEstado keeps its default.
        if (QWidget* principal = platform::findForm(QStringLiteral("frmMain")))
            if (auto* mensaje = principal->findChild<QLabel*>(QStringLiteral("General")))
                m.barraEstado = mensaje->text();
        m.documento = report.document();
        registro().push_back(std::move(m));
        // A zero-delay timer closes the window after the Show event returns, not from inside the
        // filter.
        QTimer::singleShot(0, &report, &QDialog::close);
    }
};

// Each subclass binds one layout to its command, so a form maker can build it without arguments.
class FacturasPagadorPrueba : public InformePrueba {
public:
    FacturasPagadorPrueba() : InformePrueba(facturasPagadorPrueba(QStringLiteral("DRFacturasPagador")), kFacturas) {}
};

class FacturasPagador2Prueba : public InformePrueba {
public:
    FacturasPagador2Prueba() : InformePrueba(facturasPagadorPrueba(QStringLiteral("DRFacturasPagador2")), kFacturas) {}
};

class FacturasClientePrueba : public InformePrueba {
public:
    FacturasClientePrueba() : InformePrueba(facturasClientePrueba(), kClientes) {}
};

class FacturasListaPrueba : public InformePrueba {
public:
    FacturasListaPrueba() : InformePrueba(facturasListaPrueba(), kLista) {}
};

// The order matters: usaSustituto pairs each index with one subclass.
const QStringList kNombres = {QStringLiteral("DRFacturasPagador"), QStringLiteral("DRFacturasPagador2"),
                              QStringLiteral("DRFacturasCliente"), QStringLiteral("DRFacturasPagadorLista")};

} // namespace

// Keys are compared case-insensitively with "section/name" and the first match wins; a missing
// label gives "<no existe>" instead of an empty string, so an absent control cannot pass for an
// empty caption.
QString Mostrado::etiqueta(const QString& seccion, const QString& nombre) const
{
    for (const auto& [clave, caption] : etiquetas)
        if (clave.compare(seccion + QLatin1Char('/') + nombre, Qt::CaseInsensitive) == 0)
            return caption;
    return QStringLiteral("<no existe>");
}

// One entry per item the document finds for the control, in the order find returns them, with the
// page dropped.
QStringList Mostrado::textos(const QString& control) const
{
    QStringList result;
    for (const auto& [page, item] : documento.find(control))
        result << item->text();
    return result;
}

// Only the name "DRFacturasPagador2" changes the layout: width 9960 instead of 9990, with the
// company fields and page footer labels hidden; any other name builds the first layout under that
// name.
Layout facturasPagadorPrueba(const QString& nombre)
{
    const bool segundo = nombre == QLatin1String("DRFacturasPagador2");
    // The company fields read from the top grouping level instead of their section's own level.
    const QString nivel1 = kFacturas;
    Layout l;
    l.name = nombre;
    // Levels run from the outermost grouping down to the detail lines, and the section names are
    // built from them.
    l.levels = {kFacturas, QStringLiteral("CONS_INF_FACTURASPAGADOR"), QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO"),
                QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES")};
    l.title = QStringLiteral("Facturas de Pagador");
    l.width = segundo ? 9960 : 9990;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 750;
    l.caption = QStringLiteral(" Factura de Pagador");

    Section cabecera = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASPAGADOR_Header"), 2400);
    cabecera.add(rptLabel(QStringLiteral("lbNombreDocumento"), 6980, 0, 3000, 345, QStringLiteral("FACTURA"))
                     .withFont(fontSpec(QStringLiteral("Arial Black"), 12, false, true))
                     .aligned(Alignment::Center)
                     .filled(kGris)
                     .framed());
    Control empresa = rptField(QStringLiteral("txtNOMBRE_EMPRESA"), 0, 15, 5505, 330, QStringLiteral("NOMBRE_EMPRESA"),
                               nivel1);
    empresa.withFont(fontSpec(QStringLiteral("Arial"), 12, true));
    Control cif = rptField(QStringLiteral("txtCIF_EMPRESA"), 360, 400, 1725, 230, QStringLiteral("CIF_EMPRESA"), nivel1);
    Control domicilio =
        rptField(QStringLiteral("txtDOMICILIO_EMPRESA"), 0, 630, 5055, 225, QStringLiteral("DOMICILIO_EMPRESA"), nivel1);
    if (segundo) {
        empresa.hidden();
        cif.hidden();
        domicilio.hidden();
    }
    cabecera.add(empresa).add(cif).add(domicilio);
    cabecera.add(rptLine(QStringLiteral("Línea1"), 0, 345, 9987, 0));
    cabecera.add(rptBox(QStringLiteral("Forma3"), 5190, 1000, 4695, 900, BoxShape::RoundedRectangle).framed(kGranate));
    cabecera.add(rptLabel(QStringLiteral("Etiqueta6"), 5430, 900, 1290, 255, QStringLiteral("PAGADOR"))
                     .aligned(Alignment::Center)
                     .filled(kGrisClaro)
                     .framed(kGranate));
    cabecera.add(rptField(QStringLiteral("txtPAGADOR"), 5295, 1200, 4530, 240, QStringLiteral("PAGADOR")).bold());
    cabecera.add(rptField(QStringLiteral("txtNIF_PAG"), 5295, 1450, 2025, 240, QStringLiteral("NIF_PAG")));
    cabecera.add(rptLabel(QStringLiteral("lblNUMFACTUR"), 135, 1200, 1110, 255, QStringLiteral("Nº FACTURA:")));
    cabecera.add(rptField(QStringLiteral("txtNUMFACTUR"), 1335, 1200, 2250, 255, QStringLiteral("NUMFACTUR")));
    cabecera.add(rptLabel(QStringLiteral("Etiqueta5"), 135, 1500, 1110, 255, QStringLiteral("FECHA:")));
    cabecera.add(rptField(QStringLiteral("txtFECEMI_FACTPAG"), 1335, 1500, 1275, 255, QStringLiteral("FECEMI_FACTPAG"))
                     .formatted(QStringLiteral("dd/mm/yyyy")));
    cabecera.add(rptField(QStringLiteral("txtDESCRIPCION_FACT"), 90, 2000, 5775, 240, QStringLiteral("DESCRIPCION_FACT")));
    cabecera.add(rptField(QStringLiteral("txtAÑOP_FACT"), 7875, 2000, 1815, 240, QStringLiteral("PERIODOFACT")));

    Section usuario =
        rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASPAGADOR_GroupUSUARIO_Header"), 270);
    usuario.add(rptLabel(QStringLiteral("Etiqueta14"), 1575, 10, 960, 240, QStringLiteral("USUARIO/A:")));
    usuario.add(rptField(QStringLiteral("Texto1"), 2550, 10, 5070, 240, QStringLiteral("USUARIO")));

    Section detalle = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES_Detail"), 260);
    detalle.add(rptField(QStringLiteral("txtCOD_CONCEPTO"), 75, 30, 750, 230, QStringLiteral("COD_CONCEPTO")));
    detalle.add(rptField(QStringLiteral("txtNUNID_FACTPAGDET"), 825, 30, 570, 230, QStringLiteral("NUNID_FACTPAGDET"))
                    .aligned(Alignment::Right)
                    .formatted(QStringLiteral("#,##0.00")));
    detalle.add(rptField(QStringLiteral("txtDESCRIPCION_FACTPAGDET"), 1575, 30, 6045, 230,
                         QStringLiteral("DESCRIPCION_FACTPAGDET")));
    detalle.add(rptField(QStringLiteral("txtIMPORTE"), 8655, 30, 1230, 230, QStringLiteral("IMPORTE"))
                    .aligned(Alignment::Right)
                    .formatted(QStringLiteral("#,##0.000 €")));

    Section subtotal =
        rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO_Footer"), 375);
    subtotal.add(rptLabel(QStringLiteral("Etiqueta9"), 7095, 40, 1410, 240, QStringLiteral("Subtotal Usuario:"))
                     .aligned(Alignment::Right));
    subtotal.add(rptField(QStringLiteral("txtST_IMPORTE"), 8580, 40, 1305, 240, QStringLiteral("ST_IMPORTE"))
                     .bold()
                     .aligned(Alignment::Right)
                     .formatted(QStringLiteral("#,##0.000 €")));

    Section pie = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADOR_Footer"), 1000);
    // The page breaks after each invoice footer, so every invoice starts on a new page.
    pie.breaking(PageBreak::After);
    pie.add(rptBox(QStringLiteral("Forma6"), 7170, 0, 2760, 960));
    pie.add(rptLabel(QStringLiteral("lblTOTAL"), 7215, 640, 1530, 300, QStringLiteral("Total Factura:"))
                .withFont(fontSpec(QStringLiteral("Arial"), 11.25, true)));
    // Sums ST_TOTAL over the USUARIO group for the invoice total, shown with two decimals while
    // the line amounts use three.
    pie.add(rptFunction(QStringLiteral("Función3"), 8715, 640, 1170, 300, FunctionKind::Sum, QStringLiteral("ST_TOTAL"),
                        QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO"))
                .withFont(fontSpec(QStringLiteral("Arial"), 11.25, true))
                .aligned(Alignment::Right)
                .formatted(QStringLiteral("#,##0.00 €")));

    Section piePagina = rptSection(SectionKind::PageFooter, QStringLiteral("PieDePagina"), 795);
    // The page footer labels get no caption here.
    Control lblPie = rptLabel(QStringLiteral("lblPIE"), 0, 0, 9960, 270);
    lblPie.withFont(fontSpec(QStringLiteral("Arial"), 6.75, true)).aligned(Alignment::Center);
    Control lblRegistro = rptLabel(QStringLiteral("lblRegistro"), 0, 285, 9960, 255);
    lblRegistro.withFont(fontSpec(QStringLiteral("Arial"), 6.75)).aligned(Alignment::Center);
    if (segundo) {
        lblPie.hidden();
        lblRegistro.hidden();
    }
    piePagina.add(lblPie).add(lblRegistro);

    // Sections are pushed in print order: hidden page and grouping headers, invoice header, user
    // header, details, user subtotal, invoice footer, hidden grouping footer, page footer.
    l.sections.push_back(rptSection(SectionKind::PageHeader, QStringLiteral("Sección1")).hidden());
    l.sections.push_back(
        rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping_Header")).hidden());
    l.sections.push_back(cabecera);
    l.sections.push_back(usuario);
    l.sections.push_back(detalle);
    l.sections.push_back(subtotal);
    l.sections.push_back(pie);
    l.sections.push_back(
        rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping_Footer")).hidden());
    l.sections.push_back(piePagina);
    return l;
}

Layout facturasClientePrueba()
{
    Layout l;
    l.name = QStringLiteral("DRFacturasCliente");
    // Only two levels: the grouping and the invoices.
    l.levels = {kClientes, QStringLiteral("CONS_INF_FACTURASCLIENTE")};
    l.title = QStringLiteral("Facturas de Clientes");
    l.width = 9990;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 750;
    l.caption = QStringLiteral(" Factura de Clientes");
    Section cabecera = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping_Header"), 400);
    cabecera.add(rptField(QStringLiteral("txtNOMBRE_EMPRESA"), 0, 0, 5505, 330, QStringLiteral("NOMBRE_EMPRESA")));
    Section detalle = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACTURASCLIENTE_Detail"), 300);
    detalle.add(rptField(QStringLiteral("txtNUMFACTUR"), 0, 0, 2250, 255, QStringLiteral("NUMFACTUR")));
    Section pie = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping_Footer"), 100);
    Section piePagina = rptSection(SectionKind::PageFooter, QStringLiteral("PieDePagina"), 795);
    piePagina.add(rptLabel(QStringLiteral("lblPIE"), 0, 0, 9960, 270).aligned(Alignment::Center));
    piePagina.add(rptLabel(QStringLiteral("lblRegistro"), 0, 285, 9960, 255).aligned(Alignment::Center));
    // Four sections, none of them hidden.
    l.sections = {cabecera, detalle, pie, piePagina};
    return l;
}

Layout facturasListaPrueba()
{
    Layout l;
    l.name = QStringLiteral("DRFacturasPagadorLista");
    l.levels = {kLista, QStringLiteral("CONS_INF_FACT_FACTURPAG")};
    l.title = QStringLiteral("Relación de Facturas");
    l.width = 9990;
    l.leftMargin = 800;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 750;
    // This landscape setting survives because initialize skips this report by name.
    l.orientation = Orientation::Landscape;
    l.caption = QStringLiteral(" Facturación: Relación de Facturas de Pagador");

    Section cabecera = rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1800);
    cabecera.add(rptLabel(QStringLiteral("lblTituloInforme"), 5000, 0, 4000, 345, QStringLiteral("RELACIÓN DE FACTURAS"))
                     .bold());
    // Twelve labels without captions, laid out in two columns of six.
    const char* const etiquetas[] = {"lblNOMBRE_EMPRESA", "lblCIF_Empresa",     "lblDOMICILIO_EMPRESA",
                                     "lblLOCALIDAD_EMPRESA", "lblCP_Y_PROVINCIA", "lblTFNOS_EMPR",
                                     "lblNOMBRE_CLIENTE", "lblCOD_CTO",         "lblDESCRIPCION_FACT",
                                     "lblPERIODOFACT",    "lblFECINI_FACT",     "lblFECFIN_FACT"};
    int fila = 0;
    for (const char* nombre : etiquetas) {
        // Example: fila 7 goes to column 5000 at 400 + (7 % 6) × 230 = 630; fila 0 goes to column
        // 0 at 400.
        const int columna = fila < 6 ? 0 : 5000;
        cabecera.add(rptLabel(QString::fromLatin1(nombre), columna, 400 + (fila % 6) * 230, 4800, 225));
        ++fila;
    }
    Section cabeceraPagina = rptSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    cabeceraPagina.add(rptLabel(QStringLiteral("lblNumeroDocumento"), 0, 0, 2000, 255, QStringLiteral("Nº Factura")));
    cabeceraPagina.add(rptLabel(QStringLiteral("lblPagador"), 2100, 0, 4000, 255, QStringLiteral("Pagador")));
    Section grupo = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR_Header"), 300);
    grupo.add(rptField(QStringLiteral("txtNUM_FACT"), 0, 0, 2000, 255, QStringLiteral("NUM_FACT")));
    Section detalle = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACT_FACTURPAG_Detail"), 260);
    detalle.add(rptField(QStringLiteral("txtNUMFACTUR"), 0, 0, 2000, 255, QStringLiteral("NUMFACTUR")));
    detalle.add(rptField(QStringLiteral("txtPAGADOR"), 2100, 0, 4000, 255, QStringLiteral("PAGADOR")));
    Section pie = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR_Footer"), 100);
    Section piePagina = rptSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
    piePagina.add(rptLabel(QStringLiteral("lblPagina"), 0, 0, 9990, 255, QStringLiteral("Pag. %p de %P"))
                      .aligned(Alignment::Right));
    l.sections = {cabecera, cabeceraPagina, grupo, detalle, pie, piePagina};
    return l;
}

// Any open form of that name is unloaded first, so the next load builds it from the new maker; a
// name outside kNombres is only unloaded.
void InformesPrueba::usaSustituto(const QString& nombre)
{
    platform::unloadForm(platform::findForm(nombre));
    if (nombre == kNombres[0])
        platform::registerFormMakerAs<FacturasPagadorPrueba>(kNombres[0]);
    else if (nombre == kNombres[1])
        platform::registerFormMakerAs<FacturasPagador2Prueba>(kNombres[1]);
    else if (nombre == kNombres[2])
        platform::registerFormMakerAs<FacturasClientePrueba>(kNombres[2]);
    else if (nombre == kNombres[3])
        platform::registerFormMakerAs<FacturasListaPrueba>(kNombres[3]);
}

// Shared state is reset first, then the makers are replaced, then the hook runs, so whatever the
// hook registers is done last.
InformesPrueba::InformesPrueba()
{
    registro().clear();
    falloAlCrear() = 0;
    falloAlRefrescar() = false;
    for (const QString& nombre : kNombres)
        usaSustituto(nombre);
    if (informesReales())
        informesReales()();
    // Recording starts only after the makers are in place.
    grabador_ = std::make_unique<Grabador>();
    qApp->installEventFilter(grabador_.get());
}

// All four names are unregistered and no earlier maker is put back.
InformesPrueba::~InformesPrueba()
{
    for (const QString& nombre : kNombres) {
        platform::unloadForm(platform::findForm(nombre));
        platform::unregisterFormMaker(nombre);
    }
    // Neither the hook nor the failure flags are reset here; the next constructor resets the
    // flags, and the hook stays.
    registro().clear();
}

// The reference stays valid, but its contents are cleared by the next constructor or by the
// destructor.
const std::vector<Mostrado>& InformesPrueba::mostrados() const
{
    return registro();
}

// Stored in a static, so it applies to every later InformesPrueba until it is replaced.
void InformesPrueba::usaInformesReales(std::function<void()> registra)
{
    informesReales() = std::move(registra);
}

// Only the next initialize throws; passing 0 cancels a pending failure.
void InformesPrueba::fallaAlCrear(int numero)
{
    falloAlCrear() = numero;
}

// One-shot: only the next report built gets the NO_EXISTE field.
void InformesPrueba::fallaAlRefrescar()
{
    falloAlRefrescar() = true;
}

} // namespace pruebas
