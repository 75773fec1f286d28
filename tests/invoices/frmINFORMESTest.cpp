// The report launcher: its catalogue by group, the sort of its list, the
// hand-over of the chosen report to the window of its group, and the
// contract it offers.

#include "invoices/frmINFORMES.h"

#include "app/Globales.h"

#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "tests/support/WindowHarness.h"

#include <QDialog>
#include <QDynamicPropertyChangeEvent>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using invoices::frmINFORMES;

// The caption expected on every message box the launcher raises in these tests; each
// harness.expect checks it against the box's title.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// What a target window was given, as it was shown.
struct Entrega {
    QString ventana;
    QStringList variables; // "name=value" in the order they were set
    // Defaults to true so that a target which is never shown fails the EXPECT_FALSE checks instead
    // of passing them silently.
    bool lanzadorCargado = true;
    bool conDueno = true;
};

std::vector<Entrega>& entregas()
{
    static std::vector<Entrega> list;
    return list;
}

// A stand-in for the parameter windows: records what it is given and
// closes when shown, as a user who cancels.
class Destino : public QDialog {
public:
    // The empty entry must exist before the launcher sets any property, because event() writes
    // into entregas().back() from the first property change onwards.
    Destino() { entregas().push_back({}); }

protected:
    // Records dynamic properties in the order they are set, skipping the registry's own marks. On
    // Show it captures the window name, whether the launcher is still loaded and whether the
    // dialog has a parent, and then cancels.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
            // The registry's own marks are not the launcher's.
            if (!name.startsWith("platform_"))
                entregas().back().variables << QString::fromLatin1(name) + QLatin1Char('=') + property(name).toString();
        } else if (e->type() == QEvent::Show) {
            Entrega& entrega = entregas().back();
            entrega.ventana = objectName();
            entrega.lanzadorCargado = platform::isFormLoaded(QStringLiteral("frmINFORMES"));
            entrega.conDueno = parentWidget() != nullptr;
            // With a zero-delay timer, reject runs from the event loop after the show has finished
            // rather than inside the Show event, which is how a user who cancels would close it.
            QTimer::singleShot(0, this, &QDialog::reject);
        }
        return QDialog::event(e);
    }
};

const QStringList kDestinos = {QStringLiteral("frmFACTURACION_LISTA"), QStringLiteral("frmPAGADORES_PARAMINF"),
                               QStringLiteral("frmUSUARIOS_PARAMINF")};

class frmINFORMESTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        entregas().clear();
        harness.registerWindow<frmINFORMES>();
        for (const QString& nombre : kDestinos)
            platform::registerFormMakerAs<Destino>(nombre);
        // The first contract takes the harness's defaults, which the opening test expects to read
        // as C0001 and COMEDOR ESCOLAR. The second gives another code and object to switch to.
        harness.db().addContract({});
        harness.db().addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("AYUDA A DOMICILIO")});
    }
    void TearDown() override
    {
        for (const QString& nombre : kDestinos)
            platform::unregisterFormMaker(nombre);
    }
    // Returns one column of every top-level row in display order, so the filter and sort checks
    // can compare whole lists.
    QStringList columna(frmINFORMES& w, int column)
    {
        QStringList out;
        for (int i = 0; i < w.ListViewInformes()->topLevelItemCount(); ++i)
            out << w.ListViewInformes()->topLevelItem(i)->text(column);
        return out;
    }
    void elige(frmINFORMES& w, const QString& titulo)
    {
        // Matches exactly in column 1, the visible title. The assertion requires a single row, so
        // an ambiguous or missing title fails here rather than launching the wrong report.
        const auto found = w.ListViewInformes()->findItems(titulo, Qt::MatchExactly, 1);
        ASSERT_EQ(found.size(), 1);
        w.ListViewInformes()->setCurrentItem(found.front());
    }

    testsupport::WindowHarness harness;
};

TEST_F(frmINFORMESTest, OpensOnTheCurrentContractWithEveryReport)
{
    frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Informes"));
    EXPECT_EQ(w->txtCOD_EMPRESA()->Text(), QStringLiteral("E01"));
    EXPECT_EQ(w->DCmCOD_CTO()->Text(), QStringLiteral("C0001"));
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), QStringLiteral("COMEDOR ESCOLAR"));
    EXPECT_EQ(w->ListGrupo()->currentItem()->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(columna(*w, 1), QStringList({"Facturas Pagador", "Relación de Facturas de Pagador",
                                           "Relación de Pagadores General", "Relación de Pagadores con Usuarios",
                                           "Relación de Usuarios General", "Facturas Cliente"}));
    // Column 2 holds the report names handed over as Informe; the header check below shows that it
    // is hidden from the user.
    EXPECT_EQ(columna(*w, 2), QStringList({"DRFacturasPagador", "DRFacturasPagadorLista", "DRPagadoresListaGeneral",
                                           "DRPagadoresConUsuarios", "DRUsuariosListaGeneral", "DRFacturasCliente"}));
    const QTreeWidgetItem* header = w->ListViewInformes()->headerItem();
    EXPECT_EQ(QStringList({header->text(0), header->text(1), header->text(2)}),
              QStringList({"Grupo", "Título del Informe", "frm"}));
    EXPECT_TRUE(w->ListViewInformes()->isColumnHidden(2));
    EXPECT_FALSE(w->ListViewInformes()->topLevelItem(0)->icon(0).isNull());

    // Another contract shows its object at once.
    w->DCmCOD_CTO()->setBoundText(QStringLiteral("C0002"));
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), QStringLiteral("AYUDA A DOMICILIO"));
    harness.picture(QStringLiteral("frmINFORMES.png"));
}

TEST_F(frmINFORMESTest, GroupsFilterTheListAndColumnClicksFlipTheOneDirection)
{
    frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"));
    ASSERT_NE(w, nullptr);
    const std::pair<int, int> grupos[] = {{1, 3}, {2, 2}, {3, 1}, {0, 6}};
    for (const auto& [fila, filas] : grupos) {
        SCOPED_TRACE(fila);
        w->ListGrupo()->setCurrentRow(fila);
        EXPECT_EQ(w->ListViewInformes()->topLevelItemCount(), filas);
    }
    w->ListGrupo()->setCurrentRow(1);
    EXPECT_EQ(columna(*w, 1), QStringList({"Facturas Pagador", "Relación de Facturas de Pagador", "Facturas Cliente"}));

    w->ListGrupo()->setCurrentRow(0);
    // There is one sort direction shared by all columns. The first click on the title sorts
    // descending (Relación de Usuarios General … Facturas Cliente), and the second flips it to
    // ascending. The click on column 0 then flips it again, so the groups come out descending from
    // Usuarios to Facturación.
    w->ListViewInformes_ColumnClick(1);
    EXPECT_EQ(columna(*w, 1).first(), QStringLiteral("Relación de Usuarios General"));
    EXPECT_EQ(columna(*w, 1).last(), QStringLiteral("Facturas Cliente"));
    w->ListViewInformes_ColumnClick(1);
    EXPECT_EQ(columna(*w, 1).first(), QStringLiteral("Facturas Cliente"));
    w->ListViewInformes_ColumnClick(0);
    EXPECT_EQ(columna(*w, 0).first(), QStringLiteral("Usuarios"));
    EXPECT_EQ(columna(*w, 0).last(), QStringLiteral("Facturación"));
}

TEST_F(frmINFORMESTest, EmitirHandsEachReportToItsGroupsWindowAndCloses)
{
    struct Case {
        const char* titulo;
        const char* ventana;
        const char* grupo;
        const char* informe;
    };
    // Each row gives a title, the window that must receive it, and the group and hidden report
    // name it must be given.
    const Case cases[] = {
        {"Facturas Pagador", "frmFACTURACION_LISTA", "Facturación", "DRFacturasPagador"},
        {"Relación de Facturas de Pagador", "frmFACTURACION_LISTA", "Facturación", "DRFacturasPagadorLista"},
        {"Relación de Pagadores General", "frmPAGADORES_PARAMINF", "Pagadores", "DRPagadoresListaGeneral"},
        {"Relación de Pagadores con Usuarios", "frmPAGADORES_PARAMINF", "Pagadores", "DRPagadoresConUsuarios"},
        {"Relación de Usuarios General", "frmUSUARIOS_PARAMINF", "Usuarios", "DRUsuariosListaGeneral"},
        {"Facturas Cliente", "frmFACTURACION_LISTA", "Facturación", "DRFacturasCliente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        entregas().clear();
        // A fresh launcher is opened for each case, because each launch closes it.
        frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"));
        ASSERT_NE(w, nullptr);
        // C0002 is chosen so that CodContrato shows the combo's current value rather than the
        // default contract.
        w->DCmCOD_CTO()->setBoundText(QStringLiteral("C0002"));
        elige(*w, QString::fromUtf8(c.titulo));
        harness.click(QStringLiteral("OKButton"));
        ASSERT_EQ(entregas().size(), 1u);
        const Entrega& e = entregas().front();
        EXPECT_EQ(e.ventana, QString::fromLatin1(c.ventana));
        // These are the five dynamic properties, in the exact order they were set before the
        // target was shown.
        EXPECT_EQ(e.variables, QStringList({QStringLiteral("CodEmpresa=E01"), QStringLiteral("CodContrato=C0002"),
                                            QStringLiteral("GrupoInforme=") + QString::fromUtf8(c.grupo),
                                            QStringLiteral("Informe=") + QString::fromLatin1(c.informe),
                                            QStringLiteral("TituloInforme=") + QString::fromUtf8(c.titulo)}));
        // When the target appears, the launcher is already unloaded and the target has no parent
        // widget.
        EXPECT_FALSE(e.lanzadorCargado);
        EXPECT_FALSE(e.conDueno);
        // Cancelled, the target leaves no launcher behind.
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmINFORMES")));
    }
}

TEST_F(frmINFORMESTest, ADoubleClickLaunchesAndNoRowOpensNothing)
{
    frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"));
    ASSERT_NE(w, nullptr);
    // %1 is filled with the handler's name. With no row chosen, both the OK button and a
    // double-click raise this critical box and do nothing else.
    const QString box = QStringLiteral("Error 424\r (Se requiere un objeto) en procedimiento %1 del Formulario frmINFORMES.");
    w->ListViewInformes()->clearSelection();
    harness.expect(box.arg(QStringLiteral("OKButton_Click")), mb::OKOnly | mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    harness.expect(box.arg(QStringLiteral("ListViewInformes_DblClick")), mb::OKOnly | mb::Critical, kTitle, mb::OK);
    w->ListViewInformes_DblClick();
    // After the error the launcher stays loaded, and no Destino was ever constructed.
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmINFORMES")));
    EXPECT_TRUE(entregas().empty());

    elige(*w, QStringLiteral("Relación de Usuarios General"));
    w->ListViewInformes_DblClick();
    ASSERT_EQ(entregas().size(), 1u);
    EXPECT_EQ(entregas().front().ventana, QStringLiteral("frmUSUARIOS_PARAMINF"));
}

TEST_F(frmINFORMESTest, ACompanyWithoutContractLeavesNoneChosen)
{
    // The initialiser sets only the company, so no contract is preselected and the combo and
    // object stay empty.
    frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"), [](frmINFORMES& f) {
        f.CodEmpresa = QStringLiteral("E01");
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtCOD_EMPRESA()->Text(), QStringLiteral("E01"));
    EXPECT_EQ(w->DCmCOD_CTO()->Text(), QString());
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), QString());
    elige(*w, QStringLiteral("Relación de Pagadores General"));
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(entregas().size(), 1u);
    // The launch still hands CodContrato over, with an empty value.
    EXPECT_TRUE(entregas().front().variables.contains(QStringLiteral("CodContrato=")));
}

TEST_F(frmINFORMESTest, AMissingTargetWindowIsReportedAsNotAvailable)
{
    // Without a maker for the billing window, launching one of its reports shows the "not
    // available" information box. The launcher still unloads afterwards.
    platform::unregisterFormMaker(QStringLiteral("frmFACTURACION_LISTA"));
    frmINFORMES* w = harness.open<frmINFORMES>(QStringLiteral("frmINFORMES"));
    ASSERT_NE(w, nullptr);
    elige(*w, QStringLiteral("Facturas Cliente"));
    harness.expect(QStringLiteral("La ventana frmFACTURACION_LISTA no está disponible en esta versión."),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmINFORMES")));
}

} // namespace
