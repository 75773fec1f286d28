// The user and payer pickers over the people of one contract: the filters
// (typed text taken as it is, the numeric user code matched as text, the
// user state), OK on an empty list in each picker, Enter, and Cancel after
// moving.

#include "payers/frmPAGADORES_CONSULTA.h"
#include "users/frmUSUARIOS_CONSULTA.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace G = app::Globales;
using payers::frmPAGADORES_CONSULTA;
using platform::Variant;
using testsupport::WindowHarness;
using forms::ConsultaPersonas;
using users::frmUSUARIOS_CONSULTA;

namespace {

// Drives the user picker (frmUSUARIOS_CONSULTA) and the payer picker (frmPAGADORES_CONSULTA)
// through WindowHarness, on a fixture where each person is both a payer and a user of the default
// contract. Each window gets its company and contract before it loads. Filters are typed into its
// boxes, and shown() reads the resulting keys from the picker's primary recordset. The choice
// comes back through G::CodUsuarioSeleccionado and G::NifPagadorSeleccionado, which the tests read
// after OK, Enter or Cancel. Each expected box is queued with harness.expect before the click that
// raises it, under kTitle.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// Walks the picker's own recordset from its first row and rewinds it at the end. The grid is
// therefore left on its first row, not on the row it was on before.
QStringList shown(ConsultaPersonas& picker, const QString& field)
{
    QStringList keys;
    auto rs = picker.DatPrimaryRs().Recordset();
    // An empty recordset returns at once, without MoveFirst.
    if (rs->RecordCount() == 0)
        return keys;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        keys << platform::CStr(rs->value(field));
    rs->MoveFirst();
    return keys;
}

class ConsultaPersonasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        struct Person {
            int code;
            QString nif;
            QString surname;
            QString name;
            QString state;
        };
        // Each person tests one filter edge: a quote in O'NEILL, a literal asterisk in RUIZ*, and
        // state X, which is neither A nor B.
        const std::vector<Person> people = {
            {10012, "11111111H", "GARCÍA", "MARÍA", "A"},   {10020, "22222222J", "GARRIDO", "LUIS", "B"},
            {11200, "33333333P", "O'NEILL", "MARTA", "A"}, {10030, "44444444A", "RUIZ*", "ANA", "X"},
        };
        // Each person is added as a payer and as a user of that payer, with the same names, so
        // both pickers list the same four people.
        for (const Person& p : people) {
            db.addPayer({.nif = p.nif, .surname1 = p.surname, .name = p.name});
            db.addUser({.code = p.code, .payer = p.nif, .surname1 = p.surname, .name = p.name, .state = p.state});
        }
        // C0002 gets no people. The empty-list test opens both pickers on it.
        db.addContract({.code = QStringLiteral("C0002")});
        harness.registerWindow<frmUSUARIOS_CONSULTA>();
        harness.registerWindow<frmPAGADORES_CONSULTA>();
    }

    template <class W>
    W* open(const QString& contract = testsupport::kContract)
    {
        // The callback sets CodEmpresa and CodContrato before the window loads and runs its query.
        // Setting them afterwards would miss the first query.
        return harness.open<W>(W::formName(), [&](W& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = contract;
        });
    }

    WindowHarness harness;
};

TEST_F(ConsultaPersonasTest, FiltersKeepThePeopleThatHoldTheTypedText)
{
    auto* users = open<frmUSUARIOS_CONSULTA>();
    ASSERT_NE(users, nullptr);
    // The expected title starts with a space.
    EXPECT_EQ(users->windowTitle(), " Consulta de Usuarios");
    EXPECT_EQ(users->cmb2Estado()->Text(), "<TODOS>");
    struct Case {
        const char* box;
        QString typed;
        QString state;
        QStringList codes;
    };
    // Expected in the order the people were added, not sorted by code: 11200 comes before 10030.
    const QStringList all = {"10012", "10020", "11200", "10030"};
    // Matching is by containment. "12" matches 10012 at its end and 11200 in the middle. "'" and
    // "*" match only the surname that holds them, so neither acts as a wildcard nor breaks the
    // query.
    const std::vector<Case> cases = {
        {"txtApellido1", "GAR", "T", {"10012", "10020"}},
        {"txtNombre", "M", "T", {"10012", "11200"}},
        {"MkCOD_USU", "12", "T", {"10012", "11200"}},
        {"txtApellido1", "", "B", {"10020"}},
        {"txtApellido1", "", "A", {"10012", "11200"}},
        {"txtApellido1", "'", "T", {"11200"}},
        {"txtApellido1", "*", "T", {"10030"}},
        {"txtApellido1", "", "T", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(c.box), c.typed, c.state).toStdString());
        // All four boxes are emptied for each case, so one case's text cannot narrow the next.
        for (const char* box : {"MkCOD_USU", "txtApellido1", "txtApellido2", "txtNombre"})
            harness.type(QLatin1String(box), QString());
        // The state is set before the typing. "T" lets every state through, including X; "A" and
        // "B" keep only their own.
        users->cmb2Estado()->setValue(Variant(c.state));
        harness.type(QLatin1String(c.box), c.typed);
        EXPECT_EQ(shown(*users, QStringLiteral("COD_USU")), c.codes);
    }
    // GAR and M together.
    harness.type(QStringLiteral("txtApellido1"), QStringLiteral("GAR"));
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("M"));
    EXPECT_EQ(shown(*users, QStringLiteral("COD_USU")), QStringList({"10012"}));
    // A raw state shows as it is.
    harness.type(QStringLiteral("txtApellido1"), QStringLiteral("RUIZ"));
    harness.type(QStringLiteral("txtNombre"), QString());
    EXPECT_EQ(platform::CStr(users->DatPrimaryRs().Recordset()->value(QStringLiteral("ESTADO"))), "X");
    harness.click(QStringLiteral("cmdCancel"));
    // Lets the cancelled window finish closing before the payer picker opens.
    QApplication::processEvents();

    auto* payers = open<frmPAGADORES_CONSULTA>();
    ASSERT_NE(payers, nullptr);
    EXPECT_EQ(payers->windowTitle(), " Consulta de Pagadores");
    // The payer picker has no state combo, so its state field is left empty in every case.
    EXPECT_EQ(payers->cmb2Estado(), nullptr);
    const std::vector<Case> payerCases = {
        {"txtApellido1", "GAR", "", {"11111111H", "22222222J"}},
        {"MkNIF", "333", "", {"33333333P"}},
        {"txtApellido1", "'", "", {"33333333P"}},
        {"txtApellido1", "*", "", {"44444444A"}},
    };
    for (const Case& c : payerCases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(c.box), c.typed).toStdString());
        // The boxes emptied here differ from the user picker's: MkNIF takes the place of
        // MkCOD_USU.
        for (const char* box : {"MkNIF", "txtApellido1", "txtApellido2", "txtNombre"})
            harness.type(QLatin1String(box), QString());
        harness.type(QLatin1String(c.box), c.typed);
        EXPECT_EQ(shown(*payers, QStringLiteral("NIF_PAG")), c.codes);
    }
}

TEST_F(ConsultaPersonasTest, OkOnAnEmptyListDependsOnThePicker)
{
    auto* users = open<frmUSUARIOS_CONSULTA>(QStringLiteral("C0002"));
    ASSERT_NE(users, nullptr);
    // The position label reads 0/0 on an empty list.
    EXPECT_EQ(users->positionLabel()->text(), "0/0");
    // OK with no row shows this box, keeps the user picker loaded and leaves the chosen code at 0.
    harness.expect(QStringLiteral("Seleccione un Usuario..."), mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdOK"));
    EXPECT_TRUE(platform::isFormLoaded(frmUSUARIOS_CONSULTA::formName()));
    EXPECT_EQ(G::CodUsuarioSeleccionado, 0);
    harness.click(QStringLiteral("cmdCancel"));
    QApplication::processEvents();

    // A NIF is set beforehand to show that opening the payer picker clears it.
    G::NifPagadorSeleccionado = QStringLiteral("99999999R");
    auto* payers = open<frmPAGADORES_CONSULTA>(QStringLiteral("C0002"));
    ASSERT_NE(payers, nullptr);
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
    // On the empty payer list, OK asks nothing and closes the window, and the NIF stays empty.
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(frmPAGADORES_CONSULTA::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
}

TEST_F(ConsultaPersonasTest, OkAndEnterHandTheRowBackCancelNothing)
{
    auto* users = open<frmUSUARIOS_CONSULTA>();
    ASSERT_NE(users, nullptr);
    // setRow is zero-based and the label one-based, so row 2 of the four reads 3/4.
    users->grdDataGrid()->setRow(2);
    QApplication::processEvents();
    EXPECT_EQ(users->positionLabel()->text(), "3/4");
    harness.click(QStringLiteral("cmdCancel"));
    QApplication::processEvents();
    // Cancel after moving hands nothing back: the code stays 0.
    EXPECT_EQ(G::CodUsuarioSeleccionado, 0);

    users = open<frmUSUARIOS_CONSULTA>();
    ASSERT_NE(users, nullptr);
    // LUIS leaves one row, and Enter in the name box chooses it: 10020.
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("LUIS"));
    QTest::keyClick(users->txtNombre()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(G::CodUsuarioSeleccionado, 10020);

    auto* payers = open<frmPAGADORES_CONSULTA>();
    ASSERT_NE(payers, nullptr);
    payers->grdDataGrid()->setRow(1);
    QApplication::processEvents();
    harness.click(QStringLiteral("cmdCancel"));
    QApplication::processEvents();
    EXPECT_EQ(G::NifPagadorSeleccionado, "");

    payers = open<frmPAGADORES_CONSULTA>();
    ASSERT_NE(payers, nullptr);
    // A reopened picker starts with its boxes empty. Row 1 in the fixture's order is 22222222J.
    EXPECT_TRUE(payers->txtApellido1()->Text().isEmpty());
    payers->grdDataGrid()->setRow(1);
    QApplication::processEvents();
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_EQ(G::NifPagadorSeleccionado, "22222222J");
}

TEST(ConsultaPersonasPicture, ThePayerPicker)
{
    WindowHarness harness;
    harness.db().addPayer({});
    harness.registerWindow<frmPAGADORES_CONSULTA>();
    // Uses the untyped overload, which sets the context as Qt properties by name. The test only
    // checks that a non-empty picture comes back for that file name.
    ASSERT_NE(harness.open(frmPAGADORES_CONSULTA::formName(), [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    }), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmPAGADORES_CONSULTA.png")).isEmpty());
}

} // namespace
