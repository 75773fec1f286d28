/*
 * Builds and runs a configurable list window of persons. It has a header with company, contract
 * and contract object; a filter frame built from the config's name boxes, combos and date range; a
 * grid bound to a read-only client data control; and a foot bar of edit, new, delete, list and
 * action buttons. formLoad fills the header and combos and runs the first query. cmdEjecutar_Click
 * validates the dates, asks the config for the SQL and filter, reopens the data control and keeps
 * the previous sort. Editing and adding open the configured record window through properties.
 * Activation requeries the list unless that record window, opened from the list, is still loaded.
 * Resizing clamps the size through medidaListado and moves the action group between the foot row
 * and a second row.
 */
#include "forms/ListadoPersonas.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "forms/ConsultasListado.h"
#include "forms/Libreria.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/OpenDocument.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "shell/modExport.h"
#include "tarvolib/clsFGen.h"
#include "forms/ListadoPersonasMedidas.h"
#include "forms/RecordFields.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {

namespace ctl = platform::controls;
namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;

const QString kTodos = QStringLiteral("T");
const QString kNinguna = QStringLiteral("N");
const QString kGrupoTodos = QStringLiteral("TODO");
const QString kFechaIncorrecta = QStringLiteral("Debe escribir una fecha de correcta.");

// The procedures whose error box ends " del Formulario X."; the others end
// " de Formulario X" without a point.
const QStringList kCierreDel = {QStringLiteral("Form_Activate"),   QStringLiteral("cmdBorrar_Click"),
                                QStringLiteral("CmdHacer_Click"),  QStringLiteral("CargaCombos"),
                                QStringLiteral("CargaOBJ_CTO"),    QStringLiteral("InicializaControles"),
                                QStringLiteral("ValidaDatos")};

// Null becomes an empty string through the library's Nz before the text conversion.
QString textoDe(const Variant& valor)
{
    return platform::CStr(app::Objetos::clsFGen().Nz(valor, Variant(QString())));
}

QString codigoDe(const ctl::FormsComboBox& combo)
{
    return platform::textOrEmpty(combo.Value());
}

QPushButton* boton(const QString& nombre, const QString& texto, const QString& ayuda, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    return b;
}

// The first column is bound (the code) and the second is shown (the text). The action combo
// reverses this after creation.
ctl::FormsComboBox* comboDosColumnas(const QString& nombre, QWidget* padre)
{
    auto* combo = new ctl::FormsComboBox(padre);
    combo->setObjectName(nombre);
    combo->setStyle(ctl::fmStyleDropDownList);
    combo->setColumnCount(2);
    combo->setBoundColumn(1);
    combo->setTextColumn(2);
    return combo;
}

// Room for the widest shown text of a list width in points, and the button.
void anchoDeLista(ctl::FormsComboBox& combo, double puntos)
{
    // Points become pixels at 96 per 72, plus 28 pixels for the drop button: a list width of 54
    // points gives 72 + 28 = 100 pixels.
    combo.setMinimumWidth(static_cast<int>(puntos * 96.0 / 72.0) + 28);
}

void llenaCombo(ctl::FormsComboBox& combo, const QString& anchos, double anchoLista,
                const std::vector<std::pair<QString, QString>>& filas, const QString& defecto)
{
    // Clearing first makes a refill replace the rows instead of appending. The default is set last
    // so that it can match a row of the new list.
    combo.Clear();
    combo.setColumnCount(2);
    combo.setColumnWidths(anchos);
    combo.setListWidth(anchoLista);
    anchoDeLista(combo, anchoLista);
    std::vector<std::vector<Variant>> lista;
    for (const auto& [codigo, texto] : filas)
        lista.push_back({Variant(codigo), Variant(texto)});
    combo.setList(std::move(lista));
    combo.setValue(Variant(defecto));
}

// A combo from a query on the shared connection: its rows, at most 12 shown
// at once, and its default.
void llenaComboDeSQL(ctl::FormsComboBox& combo, const QString& sql, const QString& anchos, double anchoLista,
                     const QString& defecto)
{
    combo.Clear();
    combo.setColumnCount(2);
    combo.setColumnWidths(anchos);
    combo.setListWidth(anchoLista);
    anchoDeLista(combo, anchoLista);
    combo.setTextColumn(2);
    // The recordset is closed and the default set with errors ignored, so a default missing from
    // the list leaves the combo unset instead of failing the load.
    auto rs = consultasListado::leeLista(sql);
    app::Objetos::clsFGen().cargaComboMSFormsDeRecordset(combo, *rs, 2);
    // An empty result gives zero list rows; more than 12 rows scroll.
    combo.setListRows(std::min(combo.ListCount(), 12));
    platform::ignoringErrors(platform::anyError, [&] { rs->Close(); });
    platform::ignoringErrors(platform::anyError, [&] { combo.setValue(Variant(defecto)); });
}

} // namespace

// Builds the whole window from config_ in one pass: header, filter frame, grid page and foot bar,
// then every connection. Nothing is read from the database here; formLoad does that once the
// window is loaded.
ListadoPersonas::ListadoPersonas(ListadoPersonasConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), link_(this, nullptr)
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);

    auto* cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("PictureCabecera"));
    txtEmpresa_ = new ctl::BoundTextBox(cabecera);
    txtEmpresa_->setObjectName(QStringLiteral("txtCOD_EMPRESA"));
    txtEmpresa_->setMaxLength(3);
    // The header boxes are read-only. formLoad writes CodEmpresa and CodContrato into them, and
    // each Change reloads the contract object.
    campos::makeReadOnly(*txtEmpresa_);
    txtContrato_ = new ctl::BoundTextBox(cabecera);
    txtContrato_->setObjectName(QStringLiteral("txtCOD_CTO"));
    txtContrato_->setMaxLength(5);
    campos::makeReadOnly(*txtContrato_);
    txtObjeto_ = new ctl::BoundTextBox(cabecera);
    txtObjeto_->setObjectName(QStringLiteral("txtObjContrato"));
    txtObjeto_->setMaxLength(60);
    campos::makeReadOnly(*txtObjeto_);
    auto* lineaCabecera = new QHBoxLayout;
    lineaCabecera->addWidget(new QLabel(QStringLiteral("Empresa:"), cabecera));
    lineaCabecera->addWidget(txtEmpresa_);
    lineaCabecera->addWidget(new QLabel(QStringLiteral("Contrato:"), cabecera));
    lineaCabecera->addWidget(txtContrato_);
    lineaCabecera->addWidget(txtObjeto_, 1);
    auto* marco = new QGroupBox(QStringLiteral("Filtro"), cabecera);
    marco->setObjectName(QStringLiteral("FrameFiltro"));
    construyeFiltros(marco);
    auto* capaCabecera = new QVBoxLayout(cabecera);
    capaCabecera->setContentsMargins(0, 0, 0, 0);
    capaCabecera->addLayout(lineaCabecera);
    capaCabecera->addWidget(marco);

    tab_ = new ctl::TabbedPages(this);
    tab_->setObjectName(QStringLiteral("SSTab1"));
    // The grid gives way, so that the header and the foot bar keep their
    // height at the least size.
    tab_->setMinimumHeight(80);
    QWidget* pagina = tab_->addPage(config_.pagina);
    grid_ = new ctl::DataGrid(pagina);
    grid_->setObjectName(config_.grid);
    auto* capaPagina = new QVBoxLayout(pagina);
    capaPagina->addWidget(grid_);
    // The columns are added before the grid is bound to dat_. The grid neither adds nor updates
    // rows, matching the read-only lock cmdEjecutar_Click sets.
    construyeColumnas();
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);
    grid_->setDataSource(&dat_);
    link_.setDataControl(&dat_);

    auto* base = new QWidget(this);
    base->setObjectName(QStringLiteral("PictureBase"));
    posicion_ = new QLabel(QStringLiteral("0/0"), base);
    // The position label carries the data control's name as its object name and shows
    // "position/count" written by ponPosicion.
    posicion_->setObjectName(config_.dataControl);
    posicion_->setFrameShape(QFrame::StyledPanel);
    posicion_->setAlignment(Qt::AlignCenter);
    posicion_->setMinimumWidth(90);
    const QString& s = config_.singular;
    auto* cmdEditar = boton(QStringLiteral("cmdEditar"), QStringLiteral(" Editar"),
                            QStringLiteral("Modificar el ") + s + QStringLiteral(" seleccionado"), base);
    auto* cmdNueva = boton(QStringLiteral("cmdNueva"), QStringLiteral(" Nuevo"),
                           QStringLiteral("Añade un nuevo ") + s, base);
    auto* cmdEliminar = boton(QStringLiteral("cmdEliminar"), QStringLiteral("Eliminar"),
                              QStringLiteral("Elimina el ") + s + QStringLiteral(" seleccionado"), base);
    auto* cmdImprimir = boton(QStringLiteral("cmdImprimir"), QStringLiteral("Listado"),
                              QStringLiteral("Imprime el Listado de ") + config_.plural, base);
    cmbAccion_ = comboDosColumnas(QStringLiteral("cmbAccion"), base);
    // The action list shows column 1 (the text) and binds column 2 (the code). The width "200;0"
    // hides the code, and CmdHacer_Click reads it by list index 1.
    cmbAccion_->setBoundColumn(2);
    cmbAccion_->setTextColumn(1);
    cmbAccion_->setColumnWidths(QStringLiteral("200;0"));
    cmbAccion_->setToolTip(QStringLiteral("Seleccione una acción..."));
    std::vector<std::vector<Variant>> acciones;
    for (const AccionListado& accion : config_.acciones)
        acciones.push_back({Variant(accion.texto), Variant(accion.codigo)});
    cmbAccion_->setList(std::move(acciones));
    // With no configured actions nothing is selected, and CmdHacer_Click then answers with the
    // choose-an-action box.
    if (!config_.acciones.empty())
        cmbAccion_->setListIndex(0);
    cmbAccion_->setMinimumWidth(200);
    auto* cmdHacer = boton(QStringLiteral("CmdHacer"), QStringLiteral("Hacer"),
                           QStringLiteral("Efectua la acción seleccionada"), base);
    cmdClose_ = boton(QStringLiteral("cmdClose"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"), base);
    // The action list, its label and its button move together.
    accion_ = new QWidget(base);
    accion_->setObjectName(QStringLiteral("PictureAccion"));
    auto* capaAccion = new QHBoxLayout(accion_);
    capaAccion->setContentsMargins(0, 0, 0, 0);
    auto* etiquetaAccion = new QLabel(QStringLiteral("Acción:"), accion_);
    etiquetaAccion->setObjectName(QStringLiteral("lblAccion"));
    capaAccion->addWidget(etiquetaAccion);
    cmbAccion_->setParent(accion_);
    capaAccion->addWidget(cmbAccion_);
    capaAccion->addSpacing(24);
    cmdHacer->setParent(accion_);
    capaAccion->addWidget(cmdHacer);
    filaBase_ = new QHBoxLayout;
    filaBase_->addWidget(posicion_);
    filaBase_->addWidget(cmdEditar);
    filaBase_->addWidget(cmdNueva);
    filaBase_->addWidget(cmdEliminar);
    filaBase_->addWidget(cmdImprimir);
    filaBase_->addSpacing(12);
    filaBase_->addWidget(accion_);
    filaBase_->addStretch(1);
    filaBase_->addWidget(cmdClose_);
    // The second row holds only a stretch until colocaAccion moves the action group into it.
    filaAccion_ = new QHBoxLayout;
    filaAccion_->addStretch(1);
    auto* capaBase = new QVBoxLayout(base);
    capaBase->setContentsMargins(0, 0, 0, 0);
    capaBase->addLayout(filaBase_);
    capaBase->addLayout(filaAccion_);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(cabecera);
    capa->addWidget(tab_, 1);
    capa->addWidget(base);
    // The minimum size is kept in twips and converted to pixels for the screen.
    setMinimumSize(platform::twipsToPixelsX(kAnchoMinimoListado), platform::twipsToPixelsY(kAltoMinimoListado));

    // Each change of either code reloads the contract object, so formLoad setting both texts runs
    // CargaOBJ_CTO twice.
    connect(txtEmpresa_, &ctl::BoundTextBox::Change, this, [this] { CargaOBJ_CTO(); });
    connect(txtContrato_, &ctl::BoundTextBox::Change, this, [this] { CargaOBJ_CTO(); });
    connect(cmdEditar, &QPushButton::clicked, this, [this] { CmdEditar_Click(); });
    connect(cmdNueva, &QPushButton::clicked, this, [this] { cmdNueva_Click(); });
    connect(cmdEliminar, &QPushButton::clicked, this, [this] { cmdEliminar_Click(); });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdHacer, &QPushButton::clicked, this, [this] { CmdHacer_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { platform::unloadForm(this); });

    using ctl::DataGrid;
    // A double-click edits the current row, like the Editar button.
    connect(grid_, &DataGrid::DblClick, this, [this] { CmdEditar_Click(); });
    connect(grid_, &DataGrid::HeadClick, this, [this](int columna) {
        platform::guarded(cierre(config_.grid + QStringLiteral("_HeadClick")), app::appTitle(),
                          [&] { shell::FForm::OrdenaDataGrid(columna, *grid_, dat_.Recordset(), 0, -1, 0); });
    });
    connect(grid_, &DataGrid::MouseMove, this, [this](int, int, double x, double y) {
        platform::guarded(cierre(config_.grid + QStringLiteral("_MouseMove")), app::appTitle(),
                          [&] { shell::FForm::GridToolTipTextdeCelda(*grid_, x, y); });
    });
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
    connect(grid_, &DataGrid::MouseUp, this,
            [this](int button, int shift, double x, double y) { gridMouseUp(button, shift, x, y); });
    // A row or column change only schedules a repaint of the grid widget, with errors ignored.
    connect(grid_, &DataGrid::RowColChange, this,
            [this](const Variant&, int) { platform::ignoringErrors(platform::anyError, [&] { grid_->update(); }); });
}

// Lays out one grid row per group of name boxes: the group label in column 0, then label and box
// pairs. Each box takes at most 35 characters and routes its key presses to the surname or the
// name uppercasing handler. cajas_ keeps each config entry with its box for filtros,
// InicializaControles and cajaNombre.
void ListadoPersonas::construyeFiltros(QWidget* marco)
{
    auto* capa = new QGridLayout(marco);
    int fila = 0;
    for (const GrupoCajasNombre& grupo : config_.nombres) {
        capa->addWidget(new QLabel(grupo.etiqueta, marco), fila, 0);
        int columna = 1;
        for (const CajaNombre& caja : grupo.cajas) {
            auto* texto = new ctl::BoundTextBox(marco);
            texto->setObjectName(caja.nombre);
            texto->setMaxLength(35);
            capa->addWidget(new QLabel(caja.etiqueta, marco), fila, columna++);
            capa->addWidget(texto, fila, columna++);
            connect(texto, &ctl::BoundTextBox::KeyPress, this,
                    caja.esApellido ? &app::FGenerales::MayusculasApellidos : &app::FGenerales::MayusculasNombre);
            cajas_.emplace_back(caja, texto);
        }
        ++fila;
    }

    auto* linea = new QHBoxLayout;
    cmbEstado_ = comboDosColumnas(QStringLiteral("cmbEstadoUsu"), marco);
    linea->addWidget(new QLabel(config_.etiquetaEstado, marco));
    linea->addWidget(cmbEstado_);
    linea->addSpacing(24);
    // The payment-form and group combos are created only with conFormaPagoYGrupo. filtros,
    // InicializaControles and CargaCombos test for them, or for the flag, before use.
    if (config_.conFormaPagoYGrupo) {
        cmbFormaPago_ = comboDosColumnas(QStringLiteral("cmbFormaPago"), marco);
        cmbGrupo_ = comboDosColumnas(QStringLiteral("cmbGrupo"), marco);
        linea->addWidget(new QLabel(QStringLiteral("Forma Pago:"), marco));
        linea->addWidget(cmbFormaPago_);
        linea->addSpacing(24);
        linea->addWidget(new QLabel(QStringLiteral("Grupo:"), marco));
        linea->addWidget(cmbGrupo_);
        linea->addSpacing(24);
    }
    cmbFechas_ = comboDosColumnas(QStringLiteral("cmbEstadoUsuFechas"), marco);
    dtpIni_ = new ctl::DatePicker(marco);
    dtpIni_->setObjectName(QStringLiteral("dtpFECHAINI"));
    dtpIni_->setTag(QStringLiteral("Fecha Inicial"));
    dtpFin_ = new ctl::DatePicker(marco);
    dtpFin_->setObjectName(QStringLiteral("dtpFECHAFIN"));
    dtpFin_->setTag(QStringLiteral("Fecha Final"));
    for (ctl::DatePicker* fecha : {dtpIni_, dtpFin_})
        fecha->setMinimumWidth(110);
    linea->addStretch(1);
    auto* lineaFechas = new QHBoxLayout;
    lineaFechas->addWidget(new QLabel(QStringLiteral("Fechas:"), marco));
    lineaFechas->addWidget(cmbFechas_);
    lineaFechas->addWidget(new QLabel(QStringLiteral("entre"), marco));
    lineaFechas->addWidget(dtpIni_);
    lineaFechas->addSpacing(24);
    lineaFechas->addWidget(dtpFin_);
    lineaFechas->addSpacing(24);
    lineaFechas->addStretch(1);
    auto* cmdEjecutar = boton(QStringLiteral("cmdEjecutar"), QStringLiteral("Ejecutar"),
                              QStringLiteral("Ejecuta la consulta..."), marco);
    auto* cmdBorrar = boton(QStringLiteral("cmdBorrar"), QStringLiteral("&Borrar"),
                            QStringLiteral("Borra todos los filtros..."), marco);
    lineaFechas->addWidget(cmdEjecutar);
    lineaFechas->addWidget(cmdBorrar);
    // The two lines sit below the name rows and span seven grid columns.
    capa->addLayout(linea, fila, 0, 1, 7);
    capa->addLayout(lineaFechas, fila + 1, 0, 1, 7);
    connect(cmdEjecutar, &QPushButton::clicked, this, [this] { cmdEjecutar_Click(); });
    connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
}

void ListadoPersonas::construyeColumnas()
{
    // Clearing first leaves the grid with only the configured columns, in the config's order.
    grid_->Columns().Clear();
    for (const ColumnaListado& c : config_.columnas) {
        ctl::DataGridColumn& columna = grid_->Columns().Add(c.campo, c.titulo, c.ancho);
        if (!c.formato.isEmpty())
            columna.setNumberFormat(c.formato);
        columna.setVisible(!c.oculta);
    }
}

// Procedures in kCierreDel, and any ending "_MouseMove", get the " del Formulario X." closing.
// Every other one, Form_Load for example, gets the "de" form without a point.
QString ListadoPersonas::cierre(const QString& procedimiento) const
{
    const platform::ErrorContext contexto{platform::OwnerKind::Form, config_.name};
    if (kCierreDel.contains(procedimiento) || procedimiento.endsWith(QLatin1String("_MouseMove")))
        return contexto.closing(procedimiento);
    return contexto.closing(procedimiento, platform::Article::De, false);
}

// A linear search over cajas_; null when no box has that object name.
platform::controls::BoundTextBox* ListadoPersonas::cajaNombre(const QString& nombre) const
{
    for (const auto& [caja, texto] : cajas_)
        if (caja.nombre == nombre)
            return texto;
    return nullptr;
}

// Runs once per load. cargada_ is set after the guarded block even if it failed, and only then do
// activations call Form_Activate.
void ListadoPersonas::formLoad()
{
    platform::guarded(cierre(QStringLiteral("Form_Load")), app::appTitle(), [this] {
        shell::FForm::CargaPosicionesIniciales(*this);
        shell::FForm::ColorDeFondoGridBloqueado(*grid_);
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        // The loaded size, in twips, is the reference medidaListado compares the next resize
        // against.
        ultimoTamano_ = QSize(platform::pixelsToTwipsX(width()), platform::pixelsToTwipsY(height()));
        // The shared data environment is opened only when it is not already open.
        if (app::DataEnv::TARVO().State() != db::adStateOpen)
            app::FBDatos::AbreTARVODataEnv(false);
        // Codes given by the opener are kept; only empty ones take the working company and
        // contract.
        if (CodEmpresa.isEmpty())
            CodEmpresa = app::Globales::EMPRESA;
        if (CodContrato.isEmpty())
            CodContrato = app::Globales::CONTRATO;
        txtEmpresa_->setText(CodEmpresa);
        txtContrato_->setText(CodContrato);
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        // The combos are filled before the first query, because filtros reads their codes.
        CargaCombos();
        cmdEjecutar_Click();
    });
    cargada_ = true;
}

void ListadoPersonas::CargaOBJ_CTO()
{
    platform::guarded(cierre(QStringLiteral("CargaOBJ_CTO")), app::appTitle(), [this] {
        // With either code blank, the object is cleared without asking the database.
        if (txtEmpresa_->Text().isEmpty() || txtContrato_->Text().isEmpty())
            txtObjeto_->setText(QString());
        else
            txtObjeto_->setText(app::FBDatos::OBJ_CTOdeContrato(txtEmpresa_->Text(), txtContrato_->Text()));
    });
}

void ListadoPersonas::CargaCombos()
{
    platform::guarded(cierre(QStringLiteral("CargaCombos")), app::appTitle(), [this] {
        // The widths "0;53" hide the code column. Each list starts at its all or none entry.
        llenaCombo(*cmbEstado_, QStringLiteral("0;53"), 54,
                   {{kTodos, QStringLiteral("<TODOS>")}, {QStringLiteral("A"), QStringLiteral("ALTA")},
                    {QStringLiteral("B"), QStringLiteral("BAJA")}},
                   kTodos);
        llenaCombo(*cmbFechas_, config_.anchosFechas, config_.anchoListaFechas,
                   {{kNinguna, QStringLiteral("<NINGUNA>")}, {QStringLiteral("A"), QStringLiteral("ALTA")},
                    {QStringLiteral("B"), QStringLiteral("BAJA")}},
                   kNinguna);
        // This return leaves only the lambda, skipping the two combos filled from the database.
        if (!config_.conFormaPagoYGrupo)
            return;
        llenaComboDeSQL(*cmbFormaPago_, consultasListado::formasPago(CodEmpresa), QStringLiteral("0;153"), 154,
                        kTodos);
        llenaComboDeSQL(*cmbGrupo_, consultasListado::gruposUsuario(CodEmpresa, CodContrato),
                        QStringLiteral("0;123"), 124, kGrupoTodos);
    });
}

// Gathers every name box with its field and its trim-and-uppercase flag, plus the combo codes. The
// payment and group codes are set only when those combos exist, and a date only when its picker
// holds one.
FiltrosListado ListadoPersonas::filtros() const
{
    FiltrosListado f;
    for (const auto& [caja, texto] : cajas_)
        f.nombres.push_back({caja.campo, texto->Text(), caja.recortaYMayusculas});
    f.estado = codigoDe(*cmbEstado_);
    f.fechas = codigoDe(*cmbFechas_);
    if (cmbFormaPago_)
        f.formaPago = codigoDe(*cmbFormaPago_);
    if (cmbGrupo_)
        f.grupo = codigoDe(*cmbGrupo_);
    if (dtpIni_->date())
        f.desde = *dtpIni_->date();
    if (dtpFin_->date())
        f.hasta = *dtpFin_->date();
    return f;
}

bool ListadoPersonas::ValidaDatos()
{
    // The result starts false, so an error or an empty date refuses the query.
    return platform::guarded(false, cierre(QStringLiteral("ValidaDatos")), app::appTitle(), [this](bool& valido) {
        // With no date filter chosen, the pickers are not checked at all.
        if (codigoDe(*cmbFechas_) == kNinguna || codigoDe(*cmbFechas_).isEmpty()) {
            valido = true;
            return;
        }
        // The first empty picker gets the box and the focus, and the query is refused.
        for (ctl::DatePicker* fecha : {dtpIni_, dtpFin_}) {
            if (fecha->isEmptyValue()) {
                platform::MsgBox(kFechaIncorrecta, mb::Exclamation, app::appTitle());
                fecha->setFocus();
                return;
            }
        }
        // The library's validators answer true on a failure.
        valido = !forms::fgen().FechaMayorIgualQue(*dtpFin_, *dtpIni_);
    });
}

void ListadoPersonas::cmdEjecutar_Click()
{
    platform::guarded(cierre(QStringLiteral("cmdEjecutar_Click")), app::appTitle(), [this] {
        if (!ValidaDatos())
            return;
        const ConsultaListado consulta = config_.consulta(CodEmpresa, CodContrato, filtros());
        // The order of the previous result stays; at first the configured one.
        QString orden = config_.ordenInicial;
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = dat_.Recordset();
            if (rs && rs->Sort().size() >= 2)
                orden = rs->Sort();
        });
        // The query is remembered before the data control is refreshed with it.
        ultima_ = consulta;
        dat_.setConnectionString(app::Globales::CadenaConexion);
        // A client-side static read-only cursor; the filter and the sort are set on the recordset
        // after Refresh opens it.
        dat_.setCommandType(db::adCmdText);
        dat_.setCursorLocation(db::adUseClient);
        dat_.setCursorType(db::adOpenStatic);
        dat_.setLockType(db::adLockReadOnly);
        dat_.setRecordSource(consulta.sql);
        dat_.Refresh();
        auto rs = dat_.Recordset();
        // The configured filter is applied first, then the kept order. The grid and the position
        // label are refreshed last.
        rs->setFilter(Variant(consulta.filtro));
        rs->setSort(orden);
        grid_->Refresh();
        ponPosicion();
    });
}

void ListadoPersonas::InicializaControles()
{
    platform::guarded(cierre(QStringLiteral("InicializaControles")), app::appTitle(), [this] {
        // Refilling the combos resets them to their defaults, the group included. The explicit
        // values below reset the rest.
        CargaCombos();
        for (const auto& entry : cajas_)
            entry.second->setText(QString());
        cmbEstado_->setValue(Variant(kTodos));
        if (cmbFormaPago_)
            platform::ignoringErrors(platform::anyError, [&] { cmbFormaPago_->setValue(Variant(kTodos)); });
        cmbFechas_->setValue(Variant(kNinguna));
        // An empty Variant clears each date picker.
        dtpIni_->setValue(Variant());
        dtpFin_->setValue(Variant());
    });
}

void ListadoPersonas::cmdBorrar_Click()
{
    platform::guarded(cierre(QStringLiteral("cmdBorrar_Click")), app::appTitle(), [this] {
        InicializaControles();
        // Only the recordset's filter is removed: the last query's SQL stays, so the grid shows
        // every row that query returned.
        if (auto rs = dat_.Recordset())
            rs->setFilter(Variant(QString()));
        grid_->Refresh();
        ponPosicion();
    });
}

std::int64_t ListadoPersonas::filas() const
{
    // Zero when there is no recordset, when it is not open, or when reading the count fails.
    std::int64_t n = 0;
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            n = rs->RecordCount();
    });
    return n;
}

// Finds the configured record window by name and does nothing when there is none. A null key, as
// cmdNueva_Click passes, sets NuevoRegistro. Any other key goes into the property named by
// propiedadClave, as an int when claveNumerica is set. The window is shown inside the main
// window's area when there is one, otherwise modeless.
void ListadoPersonas::abreFicha(const QString& clave)
{
    QWidget* ficha = shell::ventanaPorNombre(config_.ficha);
    if (!ficha)
        return;
    ficha->setProperty("LlamadoDesdeListado", true);
    ficha->setProperty("CodEmpresa", CodEmpresa);
    ficha->setProperty("CodContrato", CodContrato);
    if (clave.isNull())
        ficha->setProperty("NuevoRegistro", true);
    else if (config_.claveNumerica)
        ficha->setProperty(config_.propiedadClave.toLatin1().constData(), QVariant(clave.toInt()));
    else
        ficha->setProperty(config_.propiedadClave.toLatin1().constData(), clave);
    if (platform::mdiArea())
        platform::showMdiChild(*ficha);
    else
        platform::showModeless(*ficha);
}

void ListadoPersonas::CmdEditar_Click()
{
    platform::guarded(cierre(QStringLiteral("CmdEditar_Click")), app::appTitle(), [this] {
        auto rs = dat_.Recordset();
        // With no rows, or no current row (position below 1), nothing opens.
        if (filas() < 1 || rs->AbsolutePosition() < 1)
            return;
        const QString clave = textoDe(rs->value(config_.campoClave));
        // A numeric key must read as a number, because abreFicha converts it with toInt; any other
        // key need only be non-empty.
        const bool valida = config_.claveNumerica ? (!clave.isEmpty() && platform::IsNumeric(Variant(clave)))
                                                  : !clave.isEmpty();
        if (valida)
            abreFicha(clave);
    });
}

void ListadoPersonas::cmdNueva_Click()
{
    platform::guarded(cierre(QStringLiteral("cmdNueva_Click")), app::appTitle(), [this] { abreFicha(QString()); });
}

void ListadoPersonas::cmdEliminar_Click()
{
    platform::guarded(cierre(QStringLiteral("cmdEliminar_Click")), app::appTitle(), [this] {
        auto rs = dat_.Recordset();
        if (filas() < 1 || rs->AbsolutePosition() < 1)
            return;
        const QString pregunta = QStringLiteral("¿Desea eliminar el ") + config_.singular
                                 + QStringLiteral(" seleccionado: ") + textoDe(rs->value(config_.campoNombre))
                                 + QLatin1Char('?');
        // DefaultButton2 makes No the default, and any answer but Yes cancels.
        if (platform::MsgBox(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) != mb::Yes)
            return;
        const QString clave = textoDe(rs->value(config_.campoClave));
        // The config's own check can veto the deletion, given the header's company and contract
        // and the row's key.
        if (!config_.puedeEliminar(txtEmpresa_->Text(), txtContrato_->Text(), clave))
            return;

        const consultasListado::BorradoPersona borrado{config_.tabla, config_.campoClave, config_.claveNumerica};
        // eliminaPersona returns the error of a failed deletion and nothing on success.
        if (const auto fallo = consultasListado::eliminaPersona(borrado, CodEmpresa, CodContrato, clave)) {
            eliminacionFallida(*fallo, borrado, clave);
            return;
        }
        // The deleted row is gone, so the requery does not try to restore the old position.
        ActualizaListado(true);
        platform::MsgBox(QStringLiteral("El Registro ha sido eliminado de la Base de Datos."), mb::Information,
                         app::appTitle());
    });
}

// Chooses the box for a failed deletion in order. A database-wide failure gets its own box first.
// Then a person with invoices gets a plain explanation. Any other error gets the full error
// report.
void ListadoPersonas::eliminacionFallida(const platform::VbError& fallo,
                                         const consultasListado::BorradoPersona& borrado, const QString& clave)
{
    // The database as a whole (full disk, a folder that takes no new file,
    // another desk writing): its own plain box.
    if (platform::showDatabaseFailure(fallo, app::appTitle(), QStringLiteral("No se ha eliminado el registro.")))
        return;
    if (consultasListado::tieneFacturas(borrado, CodEmpresa, CodContrato, clave)) {
        platform::MsgBox(QStringLiteral("No ha sido posible eliminar el registro.\rPara eliminar un ") + config_.singular
                             + QStringLiteral(" asegúrese de que no existe ninguna Factura asignada a este ")
                             + config_.singular + QLatin1Char('.'),
                         mb::Critical, app::appTitle());
        return;
    }
    platform::showErrorReport(fallo, cierre(QStringLiteral("cmdEliminar_Click")), app::appTitle());
}

void ListadoPersonas::cmdImprimir_Click()
{
    platform::guarded(cierre(QStringLiteral("cmdImprimir_Click")), app::appTitle(), [this] {
        // What the button should print is not settled: it stops at the copy.
        if (dat_.RecordSource().isEmpty() || !dat_.Recordset())
            return;
        auto copia = dat_.Recordset()->Clone();
        if (copia->RecordCount() == 0)
            return;
    });
}

void ListadoPersonas::CmdHacer_Click()
{
    platform::guarded(cierre(QStringLiteral("CmdHacer_Click")), app::appTitle(), [this] {
        int codigo = 0;
        // With nothing selected, the first row is read. An empty list leaves code 0, which asks
        // for a valid action.
        const int fila = cmbAccion_->ListIndex() >= 0 ? cmbAccion_->ListIndex() : 0;
        if (cmbAccion_->ListCount() > 0)
            codigo = platform::CInt(cmbAccion_->List(fila, 1));
        switch (codigo) {
        case 0:
            platform::MsgBox(QStringLiteral("Elija una acción válida"), mb::Exclamation, app::appTitle());
            cmbAccion_->setFocus();
            break;
        case 1:
            exporta();
            break;
        default:
            // otraAccion as defined here answers false, so any code other than 0 and 1 shows the
            // unknown-action box.
            if (!otraAccion(codigo))
                platform::MsgBox(QStringLiteral("¡Acción desconocida!"), mb::Critical, app::appTitle());
            break;
        }
    });
}

bool ListadoPersonas::otraAccion(int)
{
    return false;
}

void ListadoPersonas::exporta()
{
    // With no rows there is nothing to export. An empty file name from ExportaGridAExcel means the
    // export failed.
    if (filas() < 1)
        return;
    const QString fichero = shell::modExport::ExportaGridAExcel(*grid_, txtEmpresa_->Text(), txtContrato_->Text(),
                                                                config_.prefijoExportacion, QString(), true);
    if (fichero.isEmpty()) {
        platform::MsgBox(QStringLiteral("No ha sido posible realizar la exportación a excel."), mb::Exclamation,
                         app::appTitle());
        return;
    }
    if (platform::MsgBox(config_.textoExportado + QStringLiteral("\r¿Desea abrir el fichero generado?"),
                         mb::YesNo + mb::Question, app::appTitle())
        == mb::Yes)
        platform::openWithAssociatedProgram(fichero);
}

// Requeries the open recordset and redraws the grid. After a deletion the position is not
// restored. Otherwise the old absolute position is restored when it is still within the count,
// with errors ignored.
void ListadoPersonas::ActualizaListado(bool eliminado)
{
    platform::guarded(cierre(QStringLiteral("ActualizaListado")), app::appTitle(), [&] {
        auto rs = dat_.Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        const int posicion = rs->AbsolutePosition();
        rs->Requery();
        platform::ignoringErrors(platform::anyError, [&] {
            if (!eliminado && posicion > 0 && posicion <= rs->RecordCount())
                rs->setAbsolutePosition(posicion);
        });
        grid_->Refresh();
        ponPosicion();
    });
}

// While the configured record window is loaded and was opened from this list, activation brings it
// to the front instead of requerying. In every other case the list is requeried, keeping its row.
void ListadoPersonas::Form_Activate()
{
    platform::guarded(cierre(QStringLiteral("Form_Activate")), app::appTitle(), [this] {
        if (shell::FForm::FormularioAbierto(config_.fichaCargada)) {
            QWidget* ficha = platform::findForm(config_.fichaCargada);
            if (ficha && ficha->property("LlamadoDesdeListado").toBool()) {
                platform::bringToFront(*ficha);
                return;
            }
        }
        ActualizaListado(false);
    });
}

void ListadoPersonas::MoveComplete(db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&,
                                   db::Recordset&)
{
    // Every move of the recordset updates the position label.
    ponPosicion();
}

void ListadoPersonas::ponPosicion()
{
    platform::guarded(cierre(config_.dataControl + QStringLiteral("_MoveComplete")), app::appTitle(), [this] {
        // The caption is reset to "0/0" first, so a missing recordset or an error leaves that
        // text.
        dat_.setCaption(QStringLiteral("0/0"));
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = dat_.Recordset();
            if (!rs)
                return;
            // A negative position (off a row) counts as 0: the third of 40 rows reads "3/40", and
            // off a row it reads "0/40".
            const int posicion = std::max(0, rs->AbsolutePosition());
            dat_.setCaption(QString::number(posicion) + QLatin1Char('/') + QString::number(rs->RecordCount()));
        });
        posicion_->setText(dat_.Caption());
    });
}

void ListadoPersonas::gridMouseUp(int button, int shift, double x, double y)
{
    platform::guarded(cierre(config_.grid + QStringLiteral("_MouseUp")), app::appTitle(),
                      [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, grid_); });
}

// Outside the main window's area, each activation after load schedules Form_Activate for the next
// event loop turn, so the activation finishes first.
bool ListadoPersonas::event(QEvent* event)
{
    // Inside the main window's area only the sub-window's activation is the
    // list's own (showEvent()).
    if (event->type() == QEvent::WindowActivate && cargada_ && !qobject_cast<QMdiSubWindow*>(parentWidget()))
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    return QWidget::event(event);
}

void ListadoPersonas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The frame is watched once. The check runs on every show, but marcoVigilado_ stops a second
    // connection.
    if (!marco || marcoVigilado_)
        return;
    marcoVigilado_ = true;
    connect(marco, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
        // Only a change from inactive to active counts, so other state changes of the frame do not
        // requery the list.
        if (cargada_ && ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive))
            QTimer::singleShot(0, this, [this] { Form_Activate(); });
    });
}

void ListadoPersonas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    platform::guarded(cierre(QStringLiteral("Form_Resize")), app::appTitle(), [this] {
        const QSize ahora(platform::pixelsToTwipsX(width()), platform::pixelsToTwipsY(height()));
        // When medidaListado allows a size other than the current one, the window resizes and
        // returns without storing it. That nested resize then stores the accepted size. The pixel
        // comparison stops a loop when the twip size rounds back to the same pixels.
        const QSize medida = medidaListado(ahora, ultimoTamano_);
        const QSize pixeles(platform::twipsToPixelsX(medida.width()), platform::twipsToPixelsY(medida.height()));
        if (medida != ahora && pixeles != size()) {
            resize(pixeles);
            return;
        }
        ultimoTamano_ = medida;
    });
    // The action group is placed again after every resize, the nested one included.
    colocaAccion();
}

void ListadoPersonas::colocaAccion()
{
    const bool enLaFila = filaBase_->indexOf(accion_) >= 0;
    const int espacio = std::max(0, filaBase_->spacing());
    // The width a single row needs is its size hint, plus, when the group sits in the second row,
    // the 12-pixel spacing, the row's spacing and the group's width.
    const int fila = filaBase_->sizeHint().width() + (enLaFila ? 0 : 12 + espacio + accion_->sizeHint().width());
    const QMargins margenes = layout()->contentsMargins();
    const bool cabe = fila <= width() - margenes.left() - margenes.right();
    // Nothing moves unless whether the group fits has changed.
    if (cabe == enLaFila)
        return;
    if (cabe) {
        filaAccion_->removeWidget(accion_);
        // The spacing and the group go back before the stretch that precedes cmdClose_, restoring
        // the order the constructor built.
        filaBase_->insertSpacing(filaBase_->indexOf(cmdClose_) - 1, 12);
        filaBase_->insertWidget(filaBase_->indexOf(cmdClose_) - 1, accion_);
    } else {
        const int donde = filaBase_->indexOf(accion_);
        filaBase_->removeWidget(accion_);
        // The item just before the group is the 12-pixel spacing added with it, and it is removed
        // with it.
        delete filaBase_->takeAt(donde - 1); // its spacing
        filaAccion_->insertWidget(0, accion_);
    }
    // The bar's height changed: the window lays its parts out again, no
    // shorter than they now need, growing (its frame in the main window
    // with it) where it must.
    accion_->parentWidget()->layout()->activate();
    accion_->parentWidget()->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    // The minimum height is the configured minimum or what the layout now needs, whichever is
    // larger.
    setMinimumHeight(std::max(platform::twipsToPixelsY(kAltoMinimoListado), layout()->minimumSize().height()));
    // Once placed (a frame gets the size the window had when last closed).
    QTimer::singleShot(0, this, [this] { cabeEntero(); });
}

// Only grows. Inside the main window's area the frame grows to its minimum size hint; otherwise
// the window grows to its own minimum height.
void ListadoPersonas::cabeEntero()
{
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const QSize minimo = marco->minimumSizeHint();
        if (marco->width() < minimo.width() || marco->height() < minimo.height())
            marco->resize(marco->size().expandedTo(minimo));
    } else if (height() < minimumHeight()) {
        resize(width(), minimumHeight());
    }
}

void ListadoPersonas::closeEvent(QCloseEvent* event)
{
    platform::guarded(cierre(QStringLiteral("Form_Unload")), app::appTitle(), [this] {
        // The codes are cleared so the next load takes the working company and contract again. The
        // close is accepted even if this cleanup fails.
        CodEmpresa.clear();
        CodContrato.clear();
        ultima_ = {};
        olvidaContexto();
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = dat_.Recordset();
            if (rs && rs->State() == db::adStateOpen)
                rs->Close();
        });
        shell::FForm::GuardaPosicionesIniciales(*this);
    });
    // Activations no longer call Form_Activate once the window is closing.
    cargada_ = false;
    event->accept();
}

} // namespace forms
