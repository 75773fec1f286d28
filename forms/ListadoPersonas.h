#pragma once
// The list window of service users and of payers: the people of one
// company's contract in a read-only grid narrowed by filters, from which the
// user opens the record window on a row or on a new record, deletes a row
// and exports the grid to a spreadsheet through the action list.
// frmUSUARIOS_LISTADO and frmPAGADORES_LISTADO are its two configurations.
//
// - CodEmpresa and CodContrato (empty: the working state's) are read at
//   load and cleared at unload. Loading runs the first query.
// - Ejecutar runs the query: the date range (and, for payers, the users'
//   state) goes into the SQL, the rest into the recordset's Filter; the
//   order of the previous result stays (the configured one at first).
//   Borrar resets the controls and drops the Filter without running the SQL
//   again. The last query stays with the window (ultimaConsulta).
// - Every activation re-reads the rows, staying on the current one, unless
//   the record window opened from the list is loaded: it takes the focus.
// - Row counts are whole numbers of any size.

#include "platform/Forms.h"
#include "platform/db/DataControl.h"
#include "platform/db/RecordsetEvents.h"
#include "platform/controls/RecordsetLink.h"
#include "forms/CriteriosListado.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataGrid;
class DatePicker;
class FormsComboBox;
class TabbedPages;
} // namespace platform::controls

namespace platform {
class VbError;
}

namespace forms::consultasListado {
struct BorradoPersona;
}

namespace forms {

struct ColumnaListado {
    ColumnaListado(QString c, QString t, double a = 1200, bool o = false, QString f = {})
        : campo(std::move(c)), titulo(std::move(t)), ancho(a), oculta(o), formato(std::move(f))
    {
    }
    QString campo;
    QString titulo;
    double ancho; // twips
    bool oculta;
    QString formato;
};

struct CajaNombre {
    QString nombre; // txtApellido1 …
    QString campo;  // the field it narrows
    QString etiqueta;
    bool esApellido = true;           // key filter of surnames, else of names
    bool recortaYMayusculas = false;  // the user's first surname
};

struct GrupoCajasNombre {
    QString etiqueta; // "Usuario:", "Pagador:"
    std::vector<CajaNombre> cajas;
};

struct AccionListado {
    QString texto;
    int codigo = 0;
};

struct ListadoPersonasConfig {
    QString name;
    QString caption;
    QString dataControl; // its name, shown as the position caption
    QString grid;
    QString pagina;   // the tab page's caption
    QString singular; // "Usuario" / "Pagador"
    QString plural;   // "Usuarios" / "Pagadores"
    std::vector<ColumnaListado> columnas;
    std::vector<GrupoCajasNombre> nombres;
    QString etiquetaEstado;
    QString anchosFechas;
    double anchoListaFechas = 54;
    bool conFormaPagoYGrupo = false;
    std::function<ConsultaListado(const QString& empresa, const QString& contrato, const FiltrosListado&)> consulta;
    QString ordenInicial; // "USUARIO ASC"
    // The record window: the name it is opened by, the name it is loaded as,
    // the key field and the property that takes it.
    QString ficha;
    QString fichaCargada;
    QString campoClave;
    QString propiedadClave;
    bool claveNumerica = false;
    QString campoNombre; // the row's name in the delete question
    QString tabla;       // the table the delete removes from
    // Whether the row may be deleted (a refusal has shown its box).
    std::function<bool(const QString& empresa, const QString& contrato, const QString& clave)> puedeEliminar;
    QString prefijoExportacion;
    QString textoExportado;
    std::vector<AccionListado> acciones;
};

class ListadoPersonas : public QWidget, public platform::FormBase, private platform::db::RecordsetListener {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
public:
    QString CodEmpresa;
    QString CodContrato;

    // The buttons and events.
    void cmdEjecutar_Click();
    void cmdBorrar_Click();
    void CmdEditar_Click();
    void cmdNueva_Click();
    void cmdEliminar_Click();
    void cmdImprimir_Click();
    void CmdHacer_Click();
    void Form_Activate();
    // Re-reads the rows; unless eliminado, back to the row that was current.
    void ActualizaListado(bool eliminado);
    bool ValidaDatos();

    // The query of the last run (empty before the first).
    const ConsultaListado& ultimaConsulta() const { return ultima_; }
    // The list's row count (0 without a recordset).
    std::int64_t filas() const;
    // What the filter controls hold now.
    FiltrosListado filtros() const;

    platform::db::DataControl& datos() { return dat_; }
    platform::controls::DataGrid* grid() const { return grid_; }
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtEmpresa_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtContrato_; }
    platform::controls::BoundTextBox* txtObjContrato() const { return txtObjeto_; }
    platform::controls::BoundTextBox* cajaNombre(const QString& nombre) const;
    platform::controls::FormsComboBox* cmbEstadoUsu() const { return cmbEstado_; }
    platform::controls::FormsComboBox* cmbEstadoUsuFechas() const { return cmbFechas_; }
    platform::controls::FormsComboBox* cmbFormaPago() const { return cmbFormaPago_; }
    platform::controls::FormsComboBox* cmbGrupo() const { return cmbGrupo_; }
    platform::controls::FormsComboBox* cmbAccion() const { return cmbAccion_; }
    platform::controls::DatePicker* dtpFECHAINI() const { return dtpIni_; }
    platform::controls::DatePicker* dtpFECHAFIN() const { return dtpFin_; }
    QLabel* posicion() const { return posicion_; }

protected:
    explicit ListadoPersonas(ListadoPersonasConfig config, QWidget* parent = nullptr);

    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Actions beyond 0 and 1; false for a code the window does not know.
    virtual bool otraAccion(int codigo);
    // Unloading: what the configuration keeps beyond the shared state.
    virtual void olvidaContexto() {}

    // " de Formulario X" (no point) or " del Formulario X." as the procedure
    // is reported.
    QString cierre(const QString& procedimiento) const;

private:
    void MoveComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                      platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;

    void construyeFiltros(QWidget* marco);
    void construyeColumnas();
    void CargaCombos();
    void InicializaControles();
    void CargaOBJ_CTO();
    void ponPosicion();
    void exporta();
    void abreFicha(const QString& clave);
    // The box of a delete that failed: a database failure's own, the
    // invoices' when an invoice names the person, else the error's report.
    void eliminacionFallida(const platform::VbError& fallo, const consultasListado::BorradoPersona& borrado,
                            const QString& clave);
    void gridMouseUp(int button, int shift, double x, double y);
    // The action list beside the buttons when the width allows, else on a
    // row of its own below them.
    void colocaAccion();
    // The window, or its frame in the main window, at least as large as its
    // parts need.
    void cabeEntero();

    ListadoPersonasConfig config_;
    platform::db::DataControl dat_;
    platform::controls::RecordsetLink link_;
    ConsultaListado ultima_;
    bool cargada_ = false;
    bool marcoVigilado_ = false;
    QSize ultimoTamano_; // twips

    platform::controls::BoundTextBox* txtEmpresa_ = nullptr;
    platform::controls::BoundTextBox* txtContrato_ = nullptr;
    platform::controls::BoundTextBox* txtObjeto_ = nullptr;
    std::vector<std::pair<CajaNombre, platform::controls::BoundTextBox*>> cajas_;
    platform::controls::FormsComboBox* cmbEstado_ = nullptr;
    platform::controls::FormsComboBox* cmbFechas_ = nullptr;
    platform::controls::FormsComboBox* cmbFormaPago_ = nullptr;
    platform::controls::FormsComboBox* cmbGrupo_ = nullptr;
    platform::controls::DatePicker* dtpIni_ = nullptr;
    platform::controls::DatePicker* dtpFin_ = nullptr;
    platform::controls::TabbedPages* tab_ = nullptr;
    platform::controls::DataGrid* grid_ = nullptr;
    platform::controls::FormsComboBox* cmbAccion_ = nullptr;
    QLabel* posicion_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QWidget* accion_ = nullptr;
    QHBoxLayout* filaBase_ = nullptr;
    QHBoxLayout* filaAccion_ = nullptr;
};

} // namespace forms
