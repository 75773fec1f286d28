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

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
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

// The billing-run window open on 2013's run, as after generating it.
frmFACTURACION* openOn2013(WindowHarness& harness)
{
    return harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.CodEmpresa = testsupport::kCompany;
        f.CodContrato = testsupport::kContract;
        f.AnyoFacturacion = QStringLiteral("13");
        f.NumFacturacion = QStringLiteral("0001");
    });
}

// Each way the list hands on runs, with the run window open on another run:
// that window is closed and the chosen runs are shown.
TEST_F(frmFACTURACION_LISTATest, WithTheRunWindowOpenOnAnotherRunTheChosenRunsAreShown)
{
    harness.registerWindow<frmFACTURACION>();
    area.show();
    struct Case {
        const char* way;
        bool todas;
        bool doubleClick;
        int records;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"\"Seleccionada\", \"Editar\"", false, false, 1, testsupport::kContract + "FACT110002"},
        {"a double click on the row", true, true, 1, testsupport::kContract + "FACT110002"},
        {"\"Todas\", \"Editar\"", true, false, 2, testsupport::kContract + "FACT110001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        frmFACTURACION* before = openOn2013(harness);
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(before->lblNumFact()->text(), testsupport::kContract + "FACT130001");
        frmFACTURACION_LISTA* w = open();
        ASSERT_NE(w, nullptr);
        chooseYear(*w, "2011");
        w->OptSel(c.todas ? 0 : 1)->setChecked(true);
        platform::controls::DataGrid& grid = *w->grdDataGridFACTURACION();
        int shownColumn = 0;
        while (grid.isColumnHidden(shownColumn))
            ++shownColumn;
        const QPoint secondRow = grid.visualRect(grid.model()->index(1, shownColumn)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, secondRow);
        if (c.doubleClick)
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, secondRow);
        else
            ASSERT_TRUE(harness.click("CmdEditar"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
        auto* run = platform::findForm<frmFACTURACION>();
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->isVisible());
        EXPECT_EQ(run->datPrimaryRS().Recordset()->RecordCount(), c.records);
        EXPECT_EQ(run->lblNumFact()->text(), c.shown);
        platform::unloadForm(run);
        QApplication::processEvents();
    }
}

// The open run window holds an unsaved change: Cancel to its question keeps
// it on its run, with the change, and the user is told the chosen run was
// not opened; No discards the change and the chosen run is shown.
TEST_F(frmFACTURACION_LISTATest, AnOpenRunWindowThatKeepsItsChangesIsNotReplacedAndTheUserIsTold)
{
    harness.registerWindow<frmFACTURACION>();
    const QString saveQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");
    frmFACTURACION* before = openOn2013(harness);
    ASSERT_NE(before, nullptr);
    harness.type("txtOBSV1", "Revisar");

    const auto editSecondOf2011 = [&] {
        frmFACTURACION_LISTA* w = open();
        ASSERT_NE(w, nullptr);
        chooseYear(*w, "2011");
        w->OptSel(1)->setChecked(true);
        w->datFacturacionListaRS().Recordset()->MoveLast();
        ASSERT_TRUE(harness.click("CmdEditar"));
        QApplication::processEvents();
    };
    harness.expect(saveQuestion, mb::YesNoCancel + mb::Question, "Guardar cambios...", mb::Cancel);
    harness.expect(QStringLiteral("No se ha abierto la facturación elegida: la ventana \"FACTURACIÓN\" sigue abierta "
                                  "con otra facturación.\r\rCiérrela y vuelva a elegir la facturación."),
                   mb::Exclamation, kTitle, mb::OK);
    editSecondOf2011();
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION_LISTA"));
    ASSERT_EQ(platform::findForm<frmFACTURACION>(), before);
    EXPECT_EQ(before->lblNumFact()->text(), testsupport::kContract + "FACT130001");
    EXPECT_TRUE(before->rowChanged());

    harness.expect(saveQuestion, mb::YesNoCancel + mb::Question, "Guardar cambios...", mb::No);
    harness.expect("¡Cambios deshechos por el usuario!", mb::Information, kTitle, mb::OK);
    editSecondOf2011();
    auto* run = platform::findForm<frmFACTURACION>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->lblNumFact()->text(), testsupport::kContract + "FACT110002");
    EXPECT_EQ(harness.db().count("FACTURACION", "OBSV1_FACT IS NULL"), 4);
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
