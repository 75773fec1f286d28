#pragma once
// The report launcher " Informes": the catalogue of reports by group, the
// company and the contract to report on, and "&Emitir", which closes the
// launcher and hands the chosen report to the window of its group
// (frmFACTURACION_LISTA, frmPAGADORES_PARAMINF or frmUSUARIOS_PARAMINF,
// opened by name): it sets the target's properties CodEmpresa,
// CodContrato, GrupoInforme, Informe and TituloInforme, in this order, and
// shows it modally without an owner (the billing-run list hidden first).
//
// CodEmpresa and CodContrato may be set before showing; when both are
// empty the launcher takes the current company and contract.

#include "invoices/CatalogoInformes.h"

#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;
class QTreeWidget;

namespace platform::controls {
class BoundTextBox;
class DataCombo;
} // namespace platform::controls

namespace invoices {

class frmINFORMES : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmINFORMES"); }

    explicit frmINFORMES(QWidget* parent = nullptr);
    ~frmINFORMES() override;

    QString CodEmpresa;
    QString CodContrato;

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCodEmpresa_; }
    platform::controls::DataCombo* DCmCOD_CTO() const { return dcmCodCto_; }
    platform::controls::BoundTextBox* txtOBJ_CTO() const { return txtObjCto_; }
    QListWidget* ListGrupo() const { return listGrupo_; }
    QTreeWidget* ListViewInformes() const { return listView_; }
    QPushButton* OKButton() const { return okButton_; }
    QPushButton* cmdClose() const { return cmdClose_; }

    // Closes the launcher and opens the group's window (see above).
    void LanzaInforme(const QString& grupo, const QString& objeto, const QString& titulo, const QString& empresa,
                      const QString& contrato);

public slots:
    void OKButton_Click();
    void ListViewInformes_DblClick();
    void ListViewInformes_ColumnClick(int column);
    void cmdClose_Click();

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CargaListaGrupo(const QString& grupo);
    void ObjetoDeCto();
    void Emite(const char* procedure);

    platform::controls::BoundTextBox* txtCodEmpresa_;
    platform::db::DataControl datContratos_;
    platform::controls::DataCombo* dcmCodCto_;
    platform::controls::BoundTextBox* txtObjCto_;
    QListWidget* listGrupo_;
    QTreeWidget* listView_;
    QPushButton* okButton_;
    QPushButton* cmdClose_;
    OrdenLista orden_;
};

} // namespace invoices
