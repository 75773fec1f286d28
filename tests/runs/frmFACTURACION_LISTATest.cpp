// The list of billing runs offscreen on a fixture database: its year combo,
// the runs it lists, what it hands to the billing-run window, its refusals
// and report mode. Pictures of both modes are saved for a person to look at.

#include "runs/frmFACTURACION_LISTA.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "runs/frmFACTURACION.h"
#include "tests/support/WindowHarness.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using runs::frmFACTURACION;
using runs::frmFACTURACION_LISTA;
using testsupport::WindowHarness;

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kCannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");

// A billing-run window that finds no run and unloads itself.
class RunWindowThatCloses : public QWidget, public platform::FormBase {
public:
    static QString formName() { return QStringLiteral("frmFACTURACION"); }
    explicit RunWindowThatCloses(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void formLoad() override { platform::unloadForm(this); }
};

QStringList entries(const platform::controls::FormsComboBox& combo)
{
    QStringList list;
    for (int i = 0; i < combo.ListCount(); ++i)
        list << platform::CStr(combo.List(i, 0));
    return list;
}

class frmFACTURACION_LISTATest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMdiArea(&area);
        harness.registerWindow<frmFACTURACION_LISTA>();
        // Runs of 2010, 2011 (two) and 2013 of the working contract.
        harness.db().addRun({.year = "10", .periodYear = 2010, .start = "2010-01-01", .end = "2010-01-31"});
        harness.db().addRun({.year = "11", .periodYear = 2011, .start = "2011-01-01", .end = "2011-01-31"});
        harness.db().addRun({.year = "11", .number = "0002", .periodYear = 2011, .month = 2,
                             .start = "2011-02-01", .end = "2011-02-28"});
        harness.db().addRun({.year = "13", .periodYear = 2013, .start = "2013-01-01", .end = "2013-01-31"});
    }

    frmFACTURACION_LISTA* open(const std::function<void(frmFACTURACION_LISTA&)>& prepare = {})
    {
        return harness.open<frmFACTURACION_LISTA>("frmFACTURACION_LISTA", prepare);
    }
    static int rows(frmFACTURACION_LISTA& w) { return w.datFacturacionListaRS().Recordset()->RecordCount(); }
    static void chooseYear(frmFACTURACION_LISTA& w, const QString& year)
    {
        w.CmbAño()->setText(year);
        w.FiltraFacturacion();
    }

    void TearDown() override { platform::setMdiArea(nullptr); }

    QMdiArea area;
    WindowHarness harness;
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 6, 15), QTime(10, 0))};
};

TEST_F(frmFACTURACION_LISTATest, OpensOnTheWorkingContractWithTheCurrentYearAmongTheBilledOnes)
{
    frmFACTURACION_LISTA* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Listado de Facturación");
    EXPECT_EQ(w->txtCOD_EMPRESA()->Text(), testsupport::kCompany);
    EXPECT_EQ(w->DCmCODCTO()->BoundText(), testsupport::kContract);
    EXPECT_EQ(entries(*w->CmbAño()), (QStringList{"<Todos>", "2010", "2011", "2012", "2013"}));
    EXPECT_EQ(w->CmbAño()->Text(), "2012");
    EXPECT_EQ(rows(*w), 0);
    EXPECT_TRUE(w->FrameEditar()->isVisible());
    EXPECT_FALSE(w->FrameImprimir()->isVisible());
    EXPECT_FALSE(w->DCmCODCTO()->Locked());

    chooseYear(*w, "2011");
    EXPECT_EQ(rows(*w), 2);
    chooseYear(*w, "<Todos>");
    EXPECT_EQ(rows(*w), 4);
    EXPECT_FALSE(harness.picture("frmFACTURACION_LISTA-edicion.png").isEmpty());
}

TEST_F(frmFACTURACION_LISTATest, ASecondCompanysRunsOfTheSameContractCodeAreNotListed)
{
    harness.db().addCompany(QStringLiteral("E02"));
    harness.db().addRun({.company = "E02", .year = "11", .number = "0009", .periodYear = 2011,
                         .start = "2011-01-01", .end = "2011-01-31"});
    frmFACTURACION_LISTA* w = open();
    ASSERT_NE(w, nullptr);
    chooseYear(*w, "<Todos>");
    EXPECT_EQ(rows(*w), 4);
    const auto rs = w->datFacturacionListaRS().Recordset();
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        EXPECT_EQ(platform::CStr(rs->value(QStringLiteral("COD_EMPRESA"))), testsupport::kCompany);
}

TEST_F(frmFACTURACION_LISTATest, AllRunsWithEveryYearOpenTheRunWindowWithoutYearOrNumber)
{
    harness.registerWindow<frmFACTURACION>();
    frmFACTURACION_LISTA* w = open();
    ASSERT_NE(w, nullptr);
    chooseYear(*w, "<Todos>");
    ASSERT_TRUE(w->OptSel(0)->isChecked());
    ASSERT_TRUE(harness.click("CmdEditar"));
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
    auto* run = platform::findForm<frmFACTURACION>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(run->CodContrato, testsupport::kContract);
    EXPECT_EQ(run->AnyoPeriodo, "");
    EXPECT_EQ(run->AnyoFacturacion, "");
    EXPECT_EQ(run->NumFacturacion, "");
    EXPECT_EQ(run->datPrimaryRS().Recordset()->RecordCount(), 4);
}

TEST_F(frmFACTURACION_LISTATest, ARunWindowThatClosesItselfIsReportedAndNoListIsLeft)
{
    harness.registerWindow<RunWindowThatCloses>();
    frmFACTURACION_LISTA* w = open();
    ASSERT_NE(w, nullptr);
    chooseYear(*w, "2011");
    w->OptSel(1)->setChecked(true);
    harness.expect(QStringLiteral("No se encuentran facturas a editar"), mb::Exclamation, kTitle, mb::OK);
    ASSERT_TRUE(harness.click("CmdEditar"));
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION"));
}

TEST(frmFACTURACION_LISTARefusal, WithoutACompanyAndContractTheListDoesNotOpen)
{
    struct Case {
        const char* name;
        QString workingContract;
        QString company;
        QString contract;
        QString report;
    };
    const std::vector<Case> cases = {
        {"edit mode, no working contract", "", "", "", ""},
        {"report mode, empty contract", testsupport::kContract, testsupport::kCompany, "", "DRFacturasPagador"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness harness({.contract = c.workingContract});
        harness.registerWindow<frmFACTURACION_LISTA>();
        harness.expect(kCannotOpen, mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(harness.open("frmFACTURACION_LISTA",
                               [&](QWidget& w) {
                                   w.setProperty("CodEmpresa", c.company);
                                   w.setProperty("CodContrato", c.contract);
                                   w.setProperty("Informe", c.report);
                               }),
                  nullptr);
        EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
    }
}

TEST_F(frmFACTURACION_LISTATest, ReportModeLocksTheContractAndRefusesAnotherGroupsLayout)
{
    frmFACTURACION_LISTA* w = open([](frmFACTURACION_LISTA& f) {
        f.CodEmpresa = testsupport::kCompany;
        f.CodContrato = testsupport::kContract;
        f.GrupoInforme = QStringLiteral("Facturación");
        f.Informe = QStringLiteral("DRUsuariosListaGeneral");
        f.TituloInforme = QStringLiteral("Listado General de Usuarios");
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Informe: Listado General de Usuarios");
    EXPECT_EQ(w->lblInforme()->text(), "Listado General de Usuarios");
    EXPECT_TRUE(w->FrameImprimir()->isVisible());
    EXPECT_FALSE(w->FrameEditar()->isVisible());
    EXPECT_TRUE(w->DCmCODCTO()->Locked());
    chooseYear(*w, "2011");
    EXPECT_FALSE(harness.picture("frmFACTURACION_LISTA-informe.png").isEmpty());
    harness.expect(QStringLiteral("No se encuentra el Informe"), mb::Critical, kTitle, mb::OK);
    ASSERT_TRUE(harness.click("cmdImprimir"));
    EXPECT_TRUE(platform::isFormLoaded("frmFACTURACION_LISTA"));
}

} // namespace
