// The service-user window's concepts and invoices pages, tied to its rows.

#include "users/frmUSUARIOS.h"

#include "users/PaginaConceptosUsuario.h"

#include "app/AppTitle.h"
#include "billing/ConsultaFacturasPersona.h"
#include "forms/PaginaFacturas.h"
#include "platform/Conversions.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"

#include <QPushButton>

namespace users {

namespace db = platform::db;
using platform::Variant;

namespace {

// Adds the fixed-concepts and invoices pages to the window's tab set and gives each a host of
// callbacks over the primary recordset: whether there are rows, the current row's key, and whether
// it has changes. The window's signals ask the pages to refilter concepts, retotal them after the
// on-account amount changes, and refilter invoices. kPaginaConceptos and kPaginaFacturas are the
// tab indexes passed to followPage for each page's controls, so they must match the positions
// these pages take in SSTab1.
constexpr int kPaginaConceptos = 2;
constexpr int kPaginaFacturas = 3;

// Trims the value and converts it to a number, giving 0 when it is empty or not numeric. For
// example " 42 " gives 42 and "4a" gives 0.
std::int32_t codigo(const Variant& value)
{
    const QString text = platform::textOrEmpty(value).trimmed();
    return text.isEmpty() || !platform::IsNumeric(Variant(text)) ? 0 : platform::CLng(Variant(text));
}

} // namespace

void frmUSUARIOS::instalaPaginas()
{
    platform::controls::TabbedPages* tab = SSTab1();
    paginaConceptos_ = new PaginaConceptosUsuario;
    tab->addTab(paginaConceptos_, QStringLiteral(" C&onceptos Fijos"));
    paginaFacturas_ = new forms::PaginaFacturas(forms::TitularFacturas::Usuario, [](const forms::ClaveTitular& key) {
        return billing::facturas::consultaFacturasUsuario(key.company, key.contract, key.user);
    });
    tab->addTab(paginaFacturas_, QStringLiteral("&Facturas"));

    const auto hayFilas = [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // True only for an open recordset that holds at least one record.
        return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
    };
    // Reads the recordset's current record without checking it, so it relies on an open recordset
    // positioned on a row.
    const auto filaActual = [this] {
        const auto rs = DatPrimaryRs().Recordset();
        return forms::ClaveTitular{platform::textOrEmpty(rs->value(QStringLiteral("COD_EMPRESA"))),
                                   platform::textOrEmpty(rs->value(QStringLiteral("COD_CTO"))),
                                   codigo(rs->value(QStringLiteral("COD_USU"))), QString()};
    };
    const auto filaModificada = [this] { return rowChanged(); };

    paginaConceptos_->setAnfitrion(
        {hayFilas, [this] { return hasCurrentRow(); }, filaActual,
         [this] { return DatPrimaryRs().Recordset()->value(QStringLiteral("ACUENTAIMP_USU")); },
         [this] { return txtACUENTAIMP_FACTPAG_->Text(); }, filaModificada, errorContext()});
    paginaConceptos_->colocaACuenta(PictureACuenta_);
    // The invoices page gets two keys: one from the recordset row and one built from the window's
    // code boxes.
    paginaFacturas_->setAnfitrion(
        {hayFilas, filaActual,
         [this] {
             return forms::ClaveTitular{txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(),
                                        codigo(Variant(txtCOD_USU_->Text())), QString()};
         },
         filaModificada, [this] { return LlamadoDesdeFacturas; }, this, errorContext()});

    connect(this, &frmUSUARIOS::conceptosPorFiltrar, paginaConceptos_, [this] { paginaConceptos_->FiltraConceptos(); });
    connect(this, &frmUSUARIOS::importeACuentaCambiado, paginaConceptos_,
            [this] { paginaConceptos_->TotalConceptos(false); });
    connect(this, &frmUSUARIOS::facturasPorFiltrar, paginaFacturas_,
            [this](bool mantener) { paginaFacturas_->FiltraFacturas(FacturasCargadas, mantener); });
    // Once the load button is clicked, FacturasCargadas stays true and is passed to each later
    // FiltraFacturas.
    connect(paginaFacturas_->cmdCargarFacturas(), &QPushButton::clicked, this, [this] { FacturasCargadas = true; });

    for (QWidget* control : std::initializer_list<QWidget*>{paginaConceptos_->CmdEditarConceptos(),
                                                            paginaConceptos_->cmdRefrescarConceptos(),
                                                            paginaConceptos_->grdDataGridCONCEPTOS()})
        followPage(*control, kPaginaConceptos);
    for (QWidget* control : std::initializer_list<QWidget*>{paginaFacturas_->CmdEditarFacturas(),
                                                            paginaFacturas_->cmdCargarFacturas(),
                                                            paginaFacturas_->grdDataGridFACTURAS()})
        followPage(*control, kPaginaFacturas);
}

// Both grids are created in instalaPaginas, so this must run after it.
void frmUSUARIOS::cargaVistasPaginas()
{
    shell::FForm::CargarConfiguracionGrid(*this, *paginaConceptos_->grdDataGridCONCEPTOS(), true, false);
    shell::FForm::CargarConfiguracionGrid(*this, *paginaFacturas_->grdDataGridFACTURAS(), true, false);
}

} // namespace users
