// The contract window's grids keep no more decimals than a cell shows: a
// concept's price (two decimals) and a numbering counter (whole numbers)
// typed with more are refused with the grid's box for a text that is no
// number, once, by Tab and by "Guardar", the cell kept open for correction;
// what the cell shows is what is saved.

#include "masterdata/frmCONTRATOS.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/TabbedPages.h"
#include "regista/RegistaReg2.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using masterdata::frmCONTRATOS;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kEscriba = QStringLiteral("Escriba el dato correctamente");

class ContractGridDecimalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmCONTRATOS>();
        harness.db().addContract({});
        harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30, "
                                            "FORPAG_CTO = 'TR'"));
        harness.db().execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES (?1, ?2, 'G1', 'GRUPO UNO')"),
                             {Variant(testsupport::kCompany), Variant(testsupport::kContract)});
        harness.db().addConcept({.price = 9.5, .group = QStringLiteral("G1")});
        harness.db().execute(QStringLiteral("UPDATE CONCEPTOS SET DESCRIPCION_CONCEPTO = 'COMIDA DIARIA'"));
        harness.db().addCounter({.year = 2027, .lastNumber = 6, .lastUserNumber = 30});
        window = harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"), [](frmCONTRATOS& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.NifCliente = testsupport::kClient;
        });
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    QString stored(const QString& sql) { return platform::CStr(harness.db().scalar(sql)); }

    bool focusInGrid(DataGrid& grid) const
    {
        QWidget* now = QApplication::focusWidget();
        return now && (now == &grid || grid.isAncestorOf(now));
    }

    struct Case {
        int page;
        DataGrid* grid;
        int column;
        QString navigator;
        QString refused;   // typed, refused
        QString taken;     // typed, saved
        QString query;     // the stored value
        QString before;    // stored before
        QString after;     // stored after the save
        QString shown;     // the cell's text after the save
    };

    void run(const Case& c)
    {
        DataGrid& grid = *c.grid;
        // The saved row's cell chosen by a click, as the clerk does.
        window->SSTab1()->setTab(c.page);
        grid.SetFocus();
        grid.setCol(0);
        QApplication::processEvents();
        const QModelIndex cell = grid.model()->index(0, c.column);
        grid.scrollTo(cell);
        QApplication::processEvents();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QApplication::processEvents();
        ASSERT_EQ(grid.Col(), c.column);
        ASSERT_EQ(grid.cellEditor(), nullptr);

        // Tab: refused once, the cell open with what was typed.
        harness.expect(kEscriba, mb::Exclamation, kTitle, mb::OK);
        testsupport::typeAtOnce(c.refused + QLatin1Char('\t'));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        ASSERT_NE(grid.cellEditor(), nullptr);
        EXPECT_EQ(grid.cellEditor()->text(), c.refused);
        EXPECT_EQ(grid.Col(), c.column);
        EXPECT_TRUE(focusInGrid(grid));

        // "Guardar": the same box once, nothing saved, the cell as it was.
        harness.expect(kEscriba, mb::Exclamation, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(c.query), c.before);
        ASSERT_NE(grid.cellEditor(), nullptr);
        EXPECT_EQ(grid.cellEditor()->text(), c.refused);
        EXPECT_TRUE(focusInGrid(grid));

        // Corrected: saved, and shown as stored.
        grid.cellEditor()->selectAll();
        testsupport::typeAtOnce(c.taken + QLatin1Char('\t'));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(c.query), c.after);
        EXPECT_EQ(grid.model()->index(0, c.column).data(Qt::DisplayRole).toString(), c.shown);
    }

    WindowHarness harness;
    frmCONTRATOS* window = nullptr;
};

TEST_F(ContractGridDecimalsTest, AConceptsPriceTakesNoMoreDecimalsThanItShows)
{
    run({3, window->grdDataGridCONCEPTOS(), 4, QStringLiteral("NavegadorReg2Conceptos"), QStringLiteral("9,555"),
         QStringLiteral("9,75"), QStringLiteral("SELECT PRECIO_CONCEPTO FROM CONCEPTOS"), QStringLiteral("9,5"),
         QStringLiteral("9,75"), QStringLiteral("9,75 €")});
}

TEST_F(ContractGridDecimalsTest, ACounterTakesWholeNumbersOnly)
{
    run({1, window->grdDataGridNUMFACT(), 1, QStringLiteral("NavegadorReg2NumFact"), QStringLiteral("6,5"),
         QStringLiteral("7"), QStringLiteral("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT"), QStringLiteral("6"),
         QStringLiteral("7"), QStringLiteral("7")});
}

} // namespace
