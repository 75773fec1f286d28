/*
 * Builds the page layout of the payers-with-users report and the form that shows it.
 * pagadoresConUsuariosLayout nests three levels (the grouping, each payer, each user) and pushes
 * its sections in print order: report header, page header, an empty grouping header, the payer
 * header, one detail row per user, a payer footer counting users, a grouping footer counting
 * payers and users, then the page and report footers. Each helper in the unnamed namespace returns
 * one finished section built from the shared style helpers.
 */
#include "invoices/DRPagadoresConUsuarios.h"

#include "invoices/EstiloFacturas.h"
#include "invoices/EstiloListados.h"

namespace invoices {

using namespace platform::report;
using namespace invoices::estilo;

namespace {

// Every group and detail section below is named from one of these constants plus _Header, _Detail
// or _Footer, and l.levels lists the same constants, so renaming one keeps sections and levels in
// step.
const QString kContrato = QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping");
const QString kPagador = QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS");
const QString kUsuario = QStringLiteral("CONS_INF_USUARIOS_PARAPAGADORES");

// Column heading label with a fixed height of 210 in Arial Narrow, bold only when asked. It is
// used for both heading bands of the page header.
Control columna(const char* name, int left, int top, int width, const char* caption, bool negrita = false)
{
    return rptLabel(QString::fromUtf8(name), left, top, width, 210, QString::fromUtf8(caption))
        .withFont(arialNarrow(negrita));
}

Section cabeceraPagina()
{
    Section s = rptSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1470);
    s.add(rptLabel(QStringLiteral("lblNOMBRE_EMPRESA"), 0, 0, 3465, 345).withFont(arial(14.25, true)));
    s.add(tituloListado(QStringLiteral("Etiqueta1"), 4950, 5025, QStringLiteral("LISTADO GENERAL DE PAGADORES")));
    s.add(rptLine(QStringLiteral("Línea1"), 0, 360, 9990, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta9"), 0, 600, 600, 240, QStringLiteral("Cliente:")));
    s.add(rptLabel(QStringLiteral("lblNOMBRE_CLIENTE"), 570, 600, 3510, 240));
    s.add(rptLabel(QStringLiteral("Etiqueta5"), 4125, 600, 675, 240, QStringLiteral("Nº Obra:")));
    s.add(rptLabel(QStringLiteral("lblCOD_CTO"), 4830, 600, 705, 240));
    s.add(rptLabel(QStringLiteral("lblOBJ_CTO"), 5550, 600, 4440, 240));
    // The first grey band heads the payer columns. The second starts at 1099, indented to sit over
    // the user rows, whose fields start at 1123 and whose rule starts at 1140.
    s.add(rptBox(QStringLiteral("Forma1"), 0, 975, 9990, 225).filled(kGrisClaro));
    s.add(columna("Etiqueta2", 45, 975, 3150, "Pagador", true));
    s.add(columna("Etiqueta3", 3285, 975, 975, "N.I.F.").aligned(Alignment::Center));
    s.add(rptBox(QStringLiteral("Forma2"), 1099, 1200, 8891, 255).filled(kGrisClaro));
    s.add(columna("Etiqueta16", 1129, 1230, 3150, "Usuario", true));
    s.add(columna("Etiqueta17", 4292, 1215, 555, "Estado"));
    s.add(columna("Etiqueta18", 4858, 1215, 795, "Fecha Alta").aligned(Alignment::Center));
    s.add(columna("Etiqueta19", 5668, 1215, 795, "Fecha Baja").aligned(Alignment::Center));
    s.add(columna("Etiqueta10", 6445, 1215, 1569, "Forma de Pago"));
    s.add(columna("Etiqueta11", 7990, 1215, 1545, "Nº Cuenta Bancaria"));
    boxesAlFondo(s);
    return s;
}

Section cabeceraPagador()
{
    Section s = rptSection(SectionKind::GroupHeader, kPagador + QStringLiteral("_Header"), 255);
    s.add(rptField(QStringLiteral("txtPAGADOR"), 0, 0, 3180, 240, QStringLiteral("PAGADOR")).withFont(arialNarrow(true)));
    s.add(rptField(QStringLiteral("txtNIF_PAG"), 3210, 0, 1005, 240, QStringLiteral("NIF_PAG"))
              .withFont(arialNarrow())
              .aligned(Alignment::Right));
    s.add(rptLine(QStringLiteral("Línea2"), 0, 255, 9990, 0));
    return s;
}

Section usuario()
{
    Section s = rptSection(SectionKind::Detail, kUsuario + QStringLiteral("_Detail"), 240);
    // Each user row is kept whole on one page. The lambda fixes top 0, height 240 and Arial Narrow
    // for every field, so only the name, left, width and data field vary.
    s.keptTogether();
    const auto campo = [](const char* name, int left, int width, const char* field) {
        return rptField(QString::fromUtf8(name), left, 0, width, 240, QString::fromUtf8(field)).withFont(arialNarrow());
    };
    s.add(campo("Texto8", 1123, 3180, "USUARIO").bold());
    s.add(campo("Texto10", 4292, 555, "ESTADOUSU"));
    s.add(campo("Texto9", 4839, 765, "FALTA_USU").aligned(Alignment::Right).formatted(kFecha));
    s.add(campo("Texto11", 5649, 735, "FBAJAUSU").aligned(Alignment::Right).formatted(kFecha));
    s.add(campo("Texto5", 6415, 1569, "NOMBRE_FORPAGO"));
    s.add(campo("Texto6", 7990, 1944, "CCCPAG_USU"));
    // The underline starts at 1140 and is 8850 wide, so it ends at 9990, the layout width.
    s.add(rptLine(QStringLiteral("Línea3"), 1140, 240, 8850, 0));
    return s;
}

// Bold caption shared by both footers, 1361 wide at top 60. In piePagador it spans 2381 to 3742,
// exactly where its count starts.
Control textoCuenta(const char* name, int left, const char* caption)
{
    return rptLabel(QString::fromUtf8(name), left, 60, 1361, 255, QString::fromUtf8(caption)).bold();
}

Section piePagador()
{
    Section s = rptSection(SectionKind::GroupFooter, kPagador + QStringLiteral("_Footer"), 375);
    s.keptTogether();
    s.add(textoCuenta("Etiqueta12", 2381, "Nº de Usuarios:"));
    s.add(cuenta(QStringLiteral("Función2"), 3742, 60, 567, 255, QStringLiteral("USUARIO"), kUsuario));
    return s;
}

Section pieContrato()
{
    Section s = rptSection(SectionKind::GroupFooter, kContrato + QStringLiteral("_Footer"), 345);
    s.keptTogether();
    s.add(rptBox(QStringLiteral("Forma3"), 0, 45, 4410, 270));
    // The payers caption is widened to 1500, so it ends at 113+1500=1613, just before its count at
    // 1643. The box from 0 to 4410 also encloses the user count, which ends at 3742+567=4309.
    Control pagadores = textoCuenta("Etiqueta4", 113, "Nº de Pagadores:");
    pagadores.width = 1500;
    s.add(pagadores);
    s.add(cuenta(QStringLiteral("Función1"), 1643, 60, 511, 255, QStringLiteral("PAGADOR"), kPagador));
    s.add(textoCuenta("Etiqueta13", 2381, "Nº de Usuarios:"));
    s.add(cuenta(QStringLiteral("Función3"), 3742, 60, 567, 255, QStringLiteral("USUARIO"), kUsuario));
    return s;
}

} // namespace

Layout pagadoresConUsuariosLayout()
{
    Layout l;
    l.name = QStringLiteral("DRPagadoresConUsuarios");
    l.levels = {kContrato, kPagador, kUsuario};
    l.title = QStringLiteral("Relación de Pagadores con Usuarios");
    l.width = 9990;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 500;
    l.caption = QStringLiteral(" Relación de Pagadores con Usuarios");
    l.windowWidth = 11685;
    l.windowHeight = 6195;
    l.sections.push_back(rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader")));
    l.sections.push_back(cabeceraPagina());
    l.sections.push_back(rptSection(SectionKind::GroupHeader, kContrato + QStringLiteral("_Header")));
    l.sections.push_back(cabeceraPagador());
    l.sections.push_back(usuario());
    l.sections.push_back(piePagador());
    l.sections.push_back(pieContrato());
    l.sections.push_back(piePaginaListado(285, {"Etiqueta14", 4260, 30, 1440}, {"Etiqueta21", 6405, 45, 2655},
                                          {"Etiqueta22", 9105, 45, 840}));
    // keptTogether goes through back() because the result of piePaginaListado is pushed first. The
    // report footer below chains it on the temporary instead.
    l.sections.back().keptTogether();
    l.sections.push_back(rptSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter")).keptTogether());
    return l;
}

// The form gets a freshly built layout, with false as InformeLista's second argument, where both
// general lists pass true.
DRPagadoresConUsuarios::DRPagadoresConUsuarios() : InformeLista(pagadoresConUsuariosLayout(), false) {}

} // namespace invoices
