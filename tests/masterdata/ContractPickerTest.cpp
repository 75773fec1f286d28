// The contract picker over five contracts of one company in two states and
// a contract of a second company: the filters (typed text taken as it is),
// the position caption, and choosing the current contract through the main
// window by OK, a double click or Enter, or cancelling.

#include "masterdata/frmCONTRATOS_CONSULTA.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "shell/frmMain.h"
#include "tests/support/WindowHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace G = app::Globales;
using masterdata::frmCONTRATOS_CONSULTA;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kPicker = QStringLiteral("frmCONTRATOS_CONSULTA");

// The codes of the rows the picker shows, in order; it ends on the first.
QStringList shownCodes(frmCONTRATOS_CONSULTA& picker)
{
    QStringList codes;
    // Reads the codes from the recordset behind the picker rather than from the grid's cells, so
    // the list reflects the filtered data itself.
    auto rs = picker.DatPrimaryRs().Recordset();
    // With no rows the cursor is left alone and an empty list comes back, so MoveFirst is only
    // called when there is a row to move to.
    if (rs->RecordCount() == 0)
        return codes;
    rs->MoveFirst();
    while (!rs->isEOF()) {
        codes << platform::CStr(rs->value(QStringLiteral("COD_CTO")));
        rs->MoveNext();
    }
    // Returning to the first row puts the picker's position back where a fresh filter leaves it,
    // so the "1/n" caption checks still hold after this call.
    rs->MoveFirst();
    return codes;
}

class ContractPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TARVO_HOME is pointed at a fresh temporary directory for the whole test, and its
        // previous value is kept so TearDown can put it back for the tests that follow.
        ASSERT_TRUE(home_.isValid());
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home_.path().toUtf8());

        auto& db = harness.db();
        db.addClient({.nif = QStringLiteral("Q4700000J"), .name = QStringLiteral("DIPUTACIÓN DE ÁVILA")});
        // addContract({}) gives C0001 for the default company and client; C0012, C1200 and C0120
        // all hold "12", and C0120 belongs to company E02, so the number filter can show that
        // another company's rows stay out.
        db.addContract({});
        db.addContract({.code = QStringLiteral("C0012"), .object = QStringLiteral("AYUDA A DOMICILIO")});
        // The asterisk in "LOTE *2" and the apostrophe in "TALLER D'EMPLEO" let the filter cases
        // show that these characters are matched as plain text, not as pattern or quote
        // characters.
        db.addContract({.client = QStringLiteral("Q4700000J"), .code = QStringLiteral("C1200"),
                        .object = QStringLiteral("LOTE *2")});
        db.addContract({.client = QStringLiteral("Q4700000J"), .code = QStringLiteral("C2000"),
                        .object = QStringLiteral("TALLER D'EMPLEO")});
        db.addContract({.code = QStringLiteral("C3000"), .object = QStringLiteral("LIMPIEZA")});
        db.addCompany(QStringLiteral("E02"), QStringLiteral("OTRA EMPRESA, S.A."));
        db.addClient({.company = QStringLiteral("E02"), .nif = QStringLiteral("B12345674"),
                      .name = QStringLiteral("RESIDENCIA SOL")});
        db.addContract({.company = QStringLiteral("E02"), .client = QStringLiteral("B12345674"),
                        .code = QStringLiteral("C0120"), .object = QStringLiteral("LOTE 12")});
        // C0012 and C2000 are put in state B; C0001, C1200 and C3000 keep the state that the "A"
        // filter case finds.
        db.execute(QStringLiteral("UPDATE CONTRATOS SET ESTADO_CTO='B' WHERE COD_CTO IN ('C0012','C2000')"));
        harness.registerWindow<frmCONTRATOS_CONSULTA>();
    }

    void TearDown() override { qputenv("TARVO_HOME", previousHome_); }

    frmCONTRATOS_CONSULTA* open()
    {
        // The picker is opened for testsupport::kCompany only, which keeps E02's C0120 out of
        // every list below.
        return harness.open<frmCONTRATOS_CONSULTA>(kPicker, [](frmCONTRATOS_CONSULTA& picker) {
            picker.CodEmpresa = testsupport::kCompany;
        });
    }

    QTemporaryDir home_;
    QByteArray previousHome_;
    WindowHarness harness;
};

TEST_F(ContractPickerTest, FiltersKeepTheRowsThatHoldTheTypedTextAsItIs)
{
    frmCONTRATOS_CONSULTA* picker = open();
    ASSERT_NE(picker, nullptr);
    const QStringList all = {"C0001", "C0012", "C1200", "C2000", "C3000"};
    EXPECT_EQ(shownCodes(*picker), all);
    EXPECT_EQ(picker->cmb2Estado()->Text(), QStringLiteral("<TODOS>"));

    struct Case {
        const char* box;
        QString typed;
        QString state; // the combo's code
        QStringList rows;
    };
    // Each case sets one box and one state. For example, "12" with T finds C0012 and C1200 but not
    // E02's C0120, and "12" with B narrows this to C0012. "AVILA" without its accent finds
    // nothing, and "[" finds nothing either.
    const std::vector<Case> cases = {
        {"txtNumObra", "12", "T", {"C0012", "C1200"}},
        {"txtNumObra", "", "B", {"C0012", "C2000"}},
        {"txtNumObra", "", "A", {"C0001", "C1200", "C3000"}},
        {"txtNumObra", "", "T", all},
        {"txtNumObra", "12", "B", {"C0012"}},
        {"txtObjetoCTO", "'", "T", {"C2000"}},
        {"txtObjetoCTO", "D'E", "T", {"C2000"}},
        {"txtObjetoCTO", "*", "T", {"C1200"}},
        {"txtObjetoCTO", "O *", "T", {}},
        {"txtObjetoCTO", "[", "T", {}},
        {"txtCliente", "ÁVILA", "T", {"C1200", "C2000"}},
        {"txtCliente", "AVILA", "T", {}},
        {"txtCliente", "prueba", "T", {"C0001", "C0012", "C3000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(c.box), c.typed, c.state).toStdString());
        // All three boxes are emptied before each case, so only one text filter and the state are
        // active, and no case depends on the one before it.
        for (const char* box : {"txtNumObra", "txtObjetoCTO", "txtCliente"})
            harness.type(QLatin1String(box), QString());
        picker->cmb2Estado()->setValue(Variant(c.state));
        harness.type(QLatin1String(c.box), c.typed);
        EXPECT_EQ(shownCodes(*picker), c.rows);
        // The caption reads "1/n" when the filter leaves n rows and "0/0" when it leaves none.
        EXPECT_EQ(picker->positionLabel()->text(),
                  c.rows.isEmpty() ? QStringLiteral("0/0") : QStringLiteral("1/%1").arg(c.rows.size()));
    }
}

TEST_F(ContractPickerTest, TheCaptionShowsThePositionAndTheRowCount)
{
    frmCONTRATOS_CONSULTA* picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->positionLabel()->text(), QStringLiteral("1/5"));
    // setRow is zero-based: row 2 is the third contract in code order, C1200, so the caption
    // becomes "3/5" and the code label follows the grid.
    picker->grdDataGrid()->setRow(2);
    QApplication::processEvents();
    EXPECT_EQ(picker->positionLabel()->text(), QStringLiteral("3/5"));
    EXPECT_EQ(picker->lblCOD_CTO()->Caption(), QStringLiteral("C1200"));
    // No code holds "99", so the filter empties the list and the caption drops to "0/0".
    harness.type(QStringLiteral("txtNumObra"), QStringLiteral("99"));
    EXPECT_EQ(picker->positionLabel()->text(), QStringLiteral("0/0"));
}

TEST_F(ContractPickerTest, ObjectAndClientBoxesAreUpperCasedWhenTheSettingIsOn)
{
    // With MAY_APE on, the object and client boxes upper-case what is typed, including accented
    // letters ("ávila" becomes "ÁVILA"), while the number box keeps "c12".
    G::MAY_APE = true;
    frmCONTRATOS_CONSULTA* picker = open();
    ASSERT_NE(picker, nullptr);
    harness.type(QStringLiteral("txtObjetoCTO"), QStringLiteral("lote"));
    harness.type(QStringLiteral("txtCliente"), QStringLiteral("ávila"));
    harness.type(QStringLiteral("txtNumObra"), QStringLiteral("c12"));
    EXPECT_EQ(picker->txtObjetoCTO()->Text(), QStringLiteral("LOTE"));
    EXPECT_EQ(picker->txtCliente()->Text(), QStringLiteral("ÁVILA"));
    EXPECT_EQ(picker->txtNumObra()->Text(), QStringLiteral("c12"));
    // The three filters combine: only C1200 has an object holding LOTE and a client holding ÁVILA.
    // Because it is still found, "c12" in the number box matches the code C1200.
    EXPECT_EQ(shownCodes(*picker), QStringList({"C1200"}));
}

// Through the main window, as the user chooses the current contract.
class ContractChoiceTest : public ContractPickerTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the data and TARVO_HOME are in place before the main
        // window opens.
        ContractPickerTest::SetUp();
        harness.registerWindow<shell::frmMain>();
        main = harness.open<shell::frmMain>(QStringLiteral("frmMain"));
        ASSERT_NE(main, nullptr);
    }

    QString ini(const char* key)
    {
        // A key that was never written reads as "<ninguno>", which is how the cancel test tells
        // that nothing was stored.
        return platform::readIniValue(G::IniFilePath(), QStringLiteral("General"), QString::fromLatin1(key),
                                      QStringLiteral("<ninguno>"));
    }

    // Opens the picker from the main window; act runs in it and closes it.
    void choose(const std::function<void(frmCONTRATOS_CONSULTA&)>& act)
    {
        // SeleccionaContratoActual is expected to show this information box once during each
        // choice.
        harness.expect(QStringLiteral("Seleccione un Contrato..."), mb::Information, kTitle, mb::OK);
        // This is registered before the call because the picker appears during
        // SeleccionaContratoActual, and act has to run while it is up.
        harness.whenShown(kPicker, [&] {
            auto* picker = dynamic_cast<frmCONTRATOS_CONSULTA*>(platform::findForm(kPicker));
            ASSERT_NE(picker, nullptr);
            act(*picker);
        });
        main->SeleccionaContratoActual();
    }

    shell::frmMain* main = nullptr;
};

TEST_F(ContractChoiceTest, OkDoubleClickAndEnterMakeTheRowTheCurrentContract)
{
    struct Case {
        const char* how;
        std::function<void(frmCONTRATOS_CONSULTA&)> act;
    };
    const std::vector<Case> cases = {
        {"OK", [&](frmCONTRATOS_CONSULTA&) { harness.click(QStringLiteral("cmdOK")); }},
        {"doble clic",
         [](frmCONTRATOS_CONSULTA& picker) {
             auto* grid = picker.grdDataGrid();
             const QRect cell = grid->visualRect(grid->model()->index(0, 1));
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         }},
        {"Intro", [](frmCONTRATOS_CONSULTA& picker) {
             QTest::keyClick(picker.txtCliente()->lineEdit(), Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // G::CONTRATO is reset on every round, so finding C2000 afterwards proves that this
        // round's way of choosing worked, not an earlier round.
        G::CONTRATO = testsupport::kContract;
        choose([&](frmCONTRATOS_CONSULTA& picker) {
            EXPECT_EQ(picker.CodEmpresa, testsupport::kCompany);
            EXPECT_EQ(picker.cmb2Estado()->Text(), QStringLiteral("<TODOS>"));
            EXPECT_TRUE(picker.txtCliente()->Text().isEmpty());
            harness.type(QStringLiteral("txtCliente"), QStringLiteral("ÁVILA"));
            picker.cmb2Estado()->setValue(Variant(QStringLiteral("B")));
            // The client text and state B leave exactly C2000, a contract of Q4700000J, so each
            // way of choosing picks that row.
            ASSERT_EQ(shownCodes(picker), QStringList({"C2000"}));
            c.act(picker);
        });
        // A choice updates the current contract and client globals, writes both to the General
        // section of the ini file, leaves CodContratoSeleccionado empty and unloads the picker.
        EXPECT_EQ(G::CONTRATO, QStringLiteral("C2000"));
        EXPECT_EQ(G::CLIENTE, QStringLiteral("Q4700000J"));
        EXPECT_EQ(ini("CONTRATO"), QStringLiteral("C2000"));
        EXPECT_EQ(ini("CLIENTE"), QStringLiteral("Q4700000J"));
        EXPECT_EQ(G::CodContratoSeleccionado, QString());
        EXPECT_FALSE(platform::isFormLoaded(kPicker));
    }
}

TEST_F(ContractChoiceTest, CancelAndTheFrameChangeNothing)
{
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "marco" : "Cancelar");
        choose([&](frmCONTRATOS_CONSULTA& picker) {
            // The grid is moved to the fourth row (C2000) before leaving, so the check below shows
            // that a row being current is not enough to choose it.
            picker.grdDataGrid()->setRow(3);
            if (byFrame)
                picker.close();
            else
                harness.click(QStringLiteral("cmdCancel"));
        });
        // The globals keep testsupport's contract and client, and no CONTRATO key is written.
        EXPECT_EQ(G::CONTRATO, testsupport::kContract);
        EXPECT_EQ(G::CLIENTE, testsupport::kClient);
        EXPECT_EQ(ini("CONTRATO"), QStringLiteral("<ninguno>"));
        EXPECT_EQ(G::CodContratoSeleccionado, QString());
    }
}

// The closing texts of the picker's error boxes.
class PickerClosings : public frmCONTRATOS_CONSULTA {
public:
    using forms::PickerWindow::closing;
};

TEST(ContractPickerErrors, MostProceduresSayDeFormularioTheGridAndDataControlDel)
{
    // PickerClosings brings the protected closing text of forms::PickerWindow into public view, so
    // it can be checked without opening the window.
    PickerClosings picker;
    for (const char* procedure : {"Form_Load", "Form_Activate", "Form_Unload", "cmdOK_Click", "FiltraDatos",
                                  "grdDataGrid_MouseUp"}) {
        SCOPED_TRACE(procedure);
        EXPECT_EQ(picker.closing(QLatin1String(procedure)),
                  QStringLiteral(") en procedimiento %1 de Formulario frmCONTRATOS_CONSULTA.").arg(QLatin1String(procedure)));
    }
    // These two procedures say "del Formulario" instead of "de Formulario".
    for (const char* procedure : {"grdDataGrid_RowColChange", "datPrimaryRS_MoveComplete"}) {
        SCOPED_TRACE(procedure);
        EXPECT_EQ(picker.closing(QLatin1String(procedure)),
                  QStringLiteral(") en procedimiento %1 del Formulario frmCONTRATOS_CONSULTA.").arg(QLatin1String(procedure)));
    }
}

TEST(ContractPickerPicture, SavesAPictureOfThePickerOnTheDemoData)
{
    // A harness on the demo data for company SAB, so the picture shows a filled list; the record
    // count check keeps an empty grid from passing.
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB")});
    demo.registerWindow<frmCONTRATOS_CONSULTA>();
    auto* picker = demo.open<frmCONTRATOS_CONSULTA>(
        kPicker, [](frmCONTRATOS_CONSULTA& window) { window.CodEmpresa = QStringLiteral("SAB"); });
    ASSERT_NE(picker, nullptr);
    EXPECT_GT(picker->DatPrimaryRs().Recordset()->RecordCount(), 0);
    EXPECT_FALSE(demo.picture(QStringLiteral("frmCONTRATOS_CONSULTA.png")).isEmpty());
}

} // namespace
