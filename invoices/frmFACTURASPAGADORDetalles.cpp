// The payer-invoice window's lower half and its ways out: the lines and
// totals with the line window, printing the invoice, and opening its payer
// or its service user.

#include "invoices/frmFACTURASPAGADOR.h"

#include "invoices/AbreDesdeFactura.h"
#include "invoices/ImprimeFacturaPagador.h"
#include "invoices/LineasFacturaPagador.h"

#include "app/AppTitle.h"
#include "forms/Libreria.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace invoices {

namespace {

namespace mb = platform::mb;
using platform::Variant;

// True for a null recordset, one not open, or zero rows; a count of −1 counts as having rows.
bool sinFilas(const std::shared_ptr<platform::db::Recordset>& rs)
{
    return !rs || rs->State() != platform::db::adStateOpen || rs->RecordCount() == 0;
}

// "12" gives 12. Empty, blank or non-numeric text gives 0.
qint32 entero(const QString& text)
{
    return platform::IsNumeric(Variant(text)) && !text.trimmed().isEmpty() ? platform::CLng(Variant(text)) : 0;
}

// Runs an action on a double-click in the watched editor.
class DobleClic : public QObject {
public:
    DobleClic(QObject* parent, std::function<void()> accion) : QObject(parent), accion_(std::move(accion)) {}

protected:
    // A double-click is consumed, so the editor never sees it; every other event passes on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            accion_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> accion_;
};

void alDobleClic(platform::controls::BoundTextBox& caja, std::function<void()> accion)
{
    // The filter goes on the inner line edit when there is one, since that is where the mouse
    // events arrive. The box owns the filter, so they are deleted together.
    QWidget* editor = caja.lineEdit() ? static_cast<QWidget*>(caja.lineEdit()) : &caja;
    editor->installEventFilter(new DobleClic(&caja, std::move(accion)));
}

} // namespace

void frmFACTURASPAGADOR::buildDetalles()
{
    // The line list works on the detail and totals recordsets inside PictureDetalles_.
    lineas_ = new LineasFacturaPagador(datDetallesRS_, datTotalesRS_, PictureDetalles_);
    layoutDetalles_->addWidget(lineas_);

    cmdImprimirFactura_ = new QPushButton(QStringLiteral(" Imprimir"), this);
    cmdImprimirFactura_->setObjectName(QStringLiteral("cmdImprimirFactura"));
    cmdImprimirFactura_->setToolTip(QStringLiteral("Visualiza/Imprime la factura"));
    cmdImprimirFactura_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    // Placed second in the footer bar.
    layoutPie_->insertWidget(1, cmdImprimirFactura_);

    connect(cmdImprimirFactura_, &QPushButton::clicked, this, [this] { cmdImprimirFactura_Click(); });
    connect(lineas_, &LineasFacturaPagador::refrescar, this, [this] { ActualizaForm(); });
    connect(lineas_, &LineasFacturaPagador::editarDetalles, this, [this](bool nuevo, bool enLinea) {
        QString concepto;
        QString descripcion;
        // Editing an existing line needs a current line; without one, no window opens.
        if (enLinea && !lineas_->lineaActual(concepto, descripcion))
            return;
        // The key comes from the header boxes, not from the recordset, and the user number comes
        // through entero, so an empty box gives 0.
        EditarDetalles(claveDeCampos(), entero(txtCOD_USU_->Text()), concepto, descripcion, nuevo);
    });
    // The line window saved what it saved: the grids and amounts follow.
    connect(lineas_, &LineasFacturaPagador::detallesCerrados, this, [this] {
        // Refreshed only while this window is visible.
        if (isVisible())
            Form_Activate();
    });
    // The user's view of the line grid, the design's kept as the default.
    shell::FForm::CargarConfiguracionGrid(*this, *lineas_->grdDataGridDETALLES(), true, false);

    alDobleClic(*txtPAGADOR_, [this] { EditaPagador(); });
    alDobleClic(*txtNIF_PAG_, [this] { EditaPagador(); });
    alDobleClic(*txtUSUARIO_, [this] { EditaUsuario(); });
}

// Key as typed in the header boxes; claveActual reads the same columns from the current record
// instead.
ClaveFacturaPagador frmFACTURASPAGADOR::claveDeCampos() const
{
    return {txtCOD_EMPRESA_->Text(),   txtCOD_CTO0_->Text(),       txtTFACT_FACTPAG_->Text(),
            txtANYO_FACTPAG_->Text(),  txtNUM_FACTPAG_->Text(),    txtLETRA_FACTPAG_->Text(),
            txtNUMFACTUSU_FACTPAG_->Text()};
}

ClaveFacturaPagador frmFACTURASPAGADOR::claveActual() const
{
    return {platform::textOrEmpty(valorActual(QStringLiteral("COD_EMPRESA"))),   platform::textOrEmpty(valorActual(QStringLiteral("COD_CTO"))),
            platform::textOrEmpty(valorActual(QStringLiteral("TFACT_FACTPAG"))), platform::textOrEmpty(valorActual(QStringLiteral("ANYO_FACTPAG"))),
            platform::textOrEmpty(valorActual(QStringLiteral("NUMFACT_FACTPAG"))),
            platform::textOrEmpty(valorActual(QStringLiteral("LETRA_FACTPAG"))),
            platform::textOrEmpty(valorActual(QStringLiteral("NUMFACTUSU_FACTPAG")))};
}

void frmFACTURASPAGADOR::EditarDetalles(const ClaveFacturaPagador& clave, qint32 codUsuario, const QString& concepto,
                                        const QString& descripcion, bool nuevo)
{
    errorContext().guarded("EditarDetalles", app::appTitle(), [&] {
        // With unsaved changes in this window, the line window is refused.
        if (refusesWhileChanged())
            return;
        lineas_->abreDetalles(*this, clave, codUsuario, concepto, descripcion, nuevo);
    });
}

void frmFACTURASPAGADOR::cmdImprimirFactura_Click()
{
    errorContext().guarded("cmdImprimirFactura_Click", app::appTitle(), [this] {
        // The check for no document is made before the unsaved-changes refusal, but its message
        // shows only after it.
        const bool sinDocumento = sinFilas(DatPrimaryRs().Recordset());
        if (refusesWhileChanged())
            return;
        if (sinDocumento) {
            platform::MsgBox(QStringLiteral("No existe un documento a imprimir."), mb::Exclamation, app::appTitle());
            return;
        }
        const QString tipo = platform::textOrEmpty(valorActual(QStringLiteral("TIPODOCUMENTOUSU_FACT")));
        // The document type goes through entero, so an empty or non-numeric value prints as type
        // 0.
        imprimeFacturaPagador(claveDeCampos(), entero(tipo));
    });
}

void frmFACTURASPAGADOR::EditaPagador()
{
    errorContext().guarded("EditaPagador", app::appTitle(), [this] {
        if (sinFilas(DatPrimaryRs().Recordset()) || refusesWhileChanged())
            return;
        // The payer window opens on the company, contract and the NIF shown in the box.
        abreVentanaDesdeFactura(kVentanaPagadoresAbierta, kVentanaPagadores,
                                {{QStringLiteral("CodEmpresa"), CodEmpresa},
                                 {QStringLiteral("CodContrato"), CodContrato},
                                 {QStringLiteral("NifPagador"), txtNIF_PAG_->Text()}});
    });
}

void frmFACTURASPAGADOR::EditaUsuario()
{
    errorContext().guarded("EditaUsuario", app::appTitle(), [this] {
        if (sinFilas(DatPrimaryRs().Recordset()) || refusesWhileChanged())
            return;
        // The user window opens on the company, contract and the user number from the box, 0 when
        // that box is not numeric.
        abreVentanaDesdeFactura(kVentanaUsuarios, kVentanaUsuarios,
                                {{QStringLiteral("CodEmpresa"), CodEmpresa},
                                 {QStringLiteral("CodContrato"), CodContrato},
                                 {QStringLiteral("CodUsuario"), entero(txtCOD_USU_->Text())}});
    });
}

} // namespace invoices
