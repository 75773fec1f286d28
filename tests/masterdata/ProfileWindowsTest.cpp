// The profile windows on a fixture database with scripted message boxes:
// the amounts read three ways (contract page, profiles window, picker), the
// concepto-line window's amount and checks, the profiles window's refusals
// and reloading, the picker's result, the relations that carry a profile's
// lines, and pictures of the two windows.

#include "masterdata/frmCONTRATOS.h"
#include "masterdata/frmPERFILES.h"
#include "masterdata/frmPERFILES_CONCEPTOS.h"
#include "masterdata/frmPERFILES_SELECCION.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/MoneyModel.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mb = platform::mb;
using masterdata::frmCONTRATOS;
using masterdata::frmPERFILES;
using masterdata::frmPERFILES_CONCEPTOS;
using masterdata::frmPERFILES_SELECCION;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

// The texts and title the windows show in message boxes, passed to harness.expect with the box's
// style and the answer it returns.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
// The empty-value text as the units box gives it: no field name stands between "dato" and "no".
const QString kEmpty = QStringLiteral("El dato  no puede quedar vacío.");

// The opener of the picker, as the service user's concepts window.
class UserConceptsStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodPerfil MEMBER CodPerfil)
public:
    QString CodPerfil;
};

// One line of a profile: the concept's code and its units.
struct Line {
    QString concepto;
    double units;
};

// Every test starts with the four profile windows registered and one contract in the fixture
// database.
class ProfileWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmCONTRATOS>();
        harness.registerWindow<frmPERFILES>();
        harness.registerWindow<frmPERFILES_CONCEPTOS>();
        harness.registerWindow<frmPERFILES_SELECCION>();
        harness.db().addContract({});
        harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30"));
    }

    // The concept's name is "CONCEPTO " plus its code, as the line window's description box shows
    // it. clientPrice defaults to 99, a value no test uses as a price, so an amount taken from it
    // would stand out.
    void concepto(const QString& code, double price, double clientPrice = 99)
    {
        harness.db().addConcept({.code = code, .name = QStringLiteral("CONCEPTO ") + code, .price = price,
                                 .clientPrice = clientPrice});
    }

    // Adds the profile, then each line under its code in the order given.
    void profile(const QString& code, const QString& name, const std::vector<Line>& lines)
    {
        harness.db().addProfile({.code = code, .name = name});
        for (const Line& line : lines)
            harness.db().addProfileConcept({.profile = code, .conceptCode = line.concepto, .units = line.units});
    }

    frmPERFILES* openProfiles(const QString& profile = {})
    {
        // The callback sets the window's properties before it loads. An empty profile shows all of
        // the contract's profiles; a code shows that profile only.
        return harness.open<frmPERFILES>(QStringLiteral("frmPERFILES"), [&](frmPERFILES& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.CodPerfil = profile;
        });
    }

    frmPERFILES_CONCEPTOS* openLines(const QString& profile, const QString& concepto = {})
    {
        // An empty concept opens on all of the profile's lines, and a code opens on that line
        // alone. A profile without lines opens on a new row.
        return harness.open<frmPERFILES_CONCEPTOS>(QStringLiteral("frmPERFILES_CONCEPTOS"),
                                                   [&](frmPERFILES_CONCEPTOS& w) {
                                                       w.CodEmpresa = testsupport::kCompany;
                                                       w.CodContrato = testsupport::kContract;
                                                       w.CodPerfil = profile;
                                                       w.CodConcepto = concepto;
                                                   });
    }

    frmPERFILES_SELECCION* openPicker()
    {
        return harness.open<frmPERFILES_SELECCION>(QStringLiteral("frmPERFILES_SELECCION"),
                                                   [&](frmPERFILES_SELECCION& w) {
                                                       w.CodEmpresa = testsupport::kCompany;
                                                       w.CodContrato = testsupport::kContract;
                                                   });
    }

    // Code and amount text of each row of the contract's profiles page, in
    // the grid's order.
    std::vector<std::pair<QString, QString>> contractAmounts()
    {
        std::vector<std::pair<QString, QString>> amounts;
        auto* window = harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
        // Empty when the contract window does not open, so contractAmount then gives "<no row>".
        if (!window)
            return amounts;
        DataGrid& grid = *window->grdDataGridPERFILES();
        auto rs = grid.Recordset();
        // Columns 2 and 4 of the profiles page hold the code and the amount. Each row's text is
        // read by bookmark, as the grid formats it.
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            amounts.emplace_back(grid.Columns(2).CellText(rs->Bookmark()), grid.Columns(4).CellText(rs->Bookmark()));
        // The window is unloaded before returning, so later opens in the test start from a fresh
        // load.
        platform::unloadForm(window);
        return amounts;
    }

    QString contractAmount(const QString& code)
    {
        for (const auto& [shown, amount] : contractAmounts())
            if (shown == code)
                return amount;
        // "<no row>" differs from any amount text, including the empty one that a profile without
        // lines shows on the page.
        return QStringLiteral("<no row>");
    }

    QString stored(const QString& sql) { return platform::CStr(harness.db().scalar(sql)); }

    WindowHarness harness;
};

TEST_F(ProfileWindowsTest, OneProfileReadsTheSameAmountOnTheContractInItsWindowAndInThePicker)
{
    struct Case {
        const char* name;
        double priceA, priceB;
        std::vector<Line> lines;
        QString tab, window, picker; // picker empty: not offered
    };
    // tab is the contract page's text, window is the profiles window's total and picker is the
    // picker's label after choosing P1: 2 × 10 + 1 × 5,5 = 25,50 and 2 × 10,5 + 1 × 3 = 24,00. A
    // profile without lines is listed on the page with an empty amount, totals 0,00 € in its
    // window and is not offered by the picker.
    const std::vector<Case> cases = {
        {"2 x 10,00 + 1 x 5,50", 10, 5.5, {{"A", 2}, {"B", 1}}, "25,50 €", "25,50 €", "25,50 €"},
        {"2 x 10,50 + 1 x 3,00", 10.5, 3, {{"A", 2}, {"B", 1}}, "24,00 €", "24,00 €", "24,00 €"},
        {"no lines", 10, 5.5, {}, "", "0,00 €", ""},
    };
    for (const Case& c : cases) {
        // Lines go first, then profiles, then concepts, so nothing is left pointing at a deleted
        // row. Each case starts from only A, B and P1.
        harness.db().execute(QStringLiteral("DELETE FROM PERFILES_CONCEPTOS"));
        harness.db().execute(QStringLiteral("DELETE FROM PERFILES"));
        harness.db().execute(QStringLiteral("DELETE FROM CONCEPTOS"));
        concepto(QStringLiteral("A"), c.priceA);
        concepto(QStringLiteral("B"), c.priceB);
        profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), c.lines);

        EXPECT_EQ(contractAmount(QStringLiteral("P1")), c.tab) << c.name;

        frmPERFILES* window = openProfiles();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->txtIMPTOT()->Text(), c.window) << c.name;
        // The profiles window's grid holds one row per line of P1.
        EXPECT_EQ(window->grdDataGridPC()->Recordset()->RecordCount(), static_cast<int>(c.lines.size())) << c.name;
        platform::unloadForm(window);

        frmPERFILES_SELECCION* picker = openPicker();
        ASSERT_NE(picker, nullptr) << c.name;
        // Before any choice, the picker's total reads 0,00 €.
        EXPECT_EQ(picker->lblTotal()->text(), "0,00 €");
        if (c.picker.isEmpty()) {
            EXPECT_EQ(picker->CmbF_PERFIL()->ListCount(), 0) << c.name;
        } else {
            // Setting the combo's value fills both the total and the description from the chosen
            // profile.
            picker->CmbF_PERFIL()->setValue(Variant(QStringLiteral("P1")));
            EXPECT_EQ(picker->lblTotal()->text(), c.picker) << c.name;
            EXPECT_EQ(picker->txtDESCRIPCION()->Text(), "PERFIL") << c.name;
        }
        platform::unloadForm(picker);
    }
}

TEST_F(ProfileWindowsTest, TheContractPageListsItsOwnProfilesByCodeAndThePickerByName)
{
    concepto(QStringLiteral("A"), 1);
    profile(QStringLiteral("Z1"), QStringLiteral("ALFA"), {{"A", 1}});
    profile(QStringLiteral("A1"), QStringLiteral("ZETA"), {{"A", 3}});
    harness.db().addContract({.code = QStringLiteral("C0002")});
    harness.db().addConcept({.contract = QStringLiteral("C0002"), .code = QStringLiteral("A")});
    harness.db().addProfile({.contract = QStringLiteral("C0002"), .code = QStringLiteral("OTRO")});

    // The page orders by code, so A1 comes before Z1. OTRO of contract C0002 is left out.
    const auto amounts = contractAmounts();
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0].first, "A1");
    EXPECT_EQ(amounts[1].first, "Z1");

    frmPERFILES_SELECCION* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The picker orders by name: ALFA (Z1) comes before ZETA (A1).
    ASSERT_EQ(picker->CmbF_PERFIL()->ListCount(), 2);
    EXPECT_EQ(platform::CStr(picker->CmbF_PERFIL()->List(0, 0)), "Z1");
    EXPECT_EQ(platform::CStr(picker->CmbF_PERFIL()->List(1, 0)), "A1");
}

TEST_F(ProfileWindowsTest, ThePickerWritesTheChosenCodeOnlyWhenAccepted)
{
    concepto(QStringLiteral("A"), 1);
    profile(QStringLiteral("P1"), QStringLiteral("NOMBRE"), {{"A", 1}});
    platform::registerFormMakerAs<UserConceptsStandIn>(QStringLiteral("frmUSUARIOS_CONCEPTOS"));
    auto* opener = dynamic_cast<UserConceptsStandIn*>(platform::formByName(QStringLiteral("frmUSUARIOS_CONCEPTOS")));
    ASSERT_NE(opener, nullptr);

    struct Case {
        const char* name;
        bool choose;
        const char* action; // "cmdOK", "cmdCancel", "frame"
        QString written;
    };
    // Only accepting with a profile chosen writes P1. Accepting without one shows "Elija un
    // Perfil..." and leaves the picker loaded; cancelling or closing the frame writes nothing.
    const std::vector<Case> cases = {
        {"accept without a choice", false, "cmdOK", ""},
        {"accept", true, "cmdOK", "P1"},
        {"cancel", true, "cmdCancel", ""},
        {"frame", true, "frame", ""},
    };
    for (const Case& c : cases) {
        // Cleared so that each case's write, or its absence, is seen on its own.
        opener->CodPerfil.clear();
        frmPERFILES_SELECCION* picker = openPicker();
        ASSERT_NE(picker, nullptr) << c.name;
        if (c.choose)
            picker->CmbF_PERFIL()->setValue(Variant(QStringLiteral("P1")));
        // "frame" closes the window directly rather than clicking a button.
        if (QLatin1String(c.action) == QLatin1String("frame")) {
            picker->close();
        } else {
            if (!c.choose)
                harness.expect(QStringLiteral("Elija un Perfil..."), mb::Information, kTitle, mb::OK);
            harness.click(QString::fromLatin1(c.action));
        }
        EXPECT_EQ(opener->CodPerfil, c.written) << c.name;
        // Only the refused accept is checked to leave the picker loaded, and it is unloaded here.
        if (!c.choose) {
            EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPERFILES_SELECCION"))) << c.name;
            platform::unloadForm(picker);
        }
        // Lets the queued events of the closed picker run before the next case opens another.
        QApplication::processEvents();
    }
    delete opener;
    platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS_CONCEPTOS"));
}

TEST_F(ProfileWindowsTest, TheLineWindowComputesTheAmountAndChecksTheUnits)
{
    concepto(QStringLiteral("A"), 10);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {});
    frmPERFILES_CONCEPTOS* window = openLines(QStringLiteral("P1"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Conceptos del Perfil");
    // A profile without lines opens on a new row that is already changed, with the units at 1,00.
    EXPECT_TRUE(window->rowChanged());
    EXPECT_EQ(window->txtNUNID_CONCEPTO()->Text(), "1,00");

    // Choosing A fills the description and the unit price from the concept.
    window->CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("A")));
    EXPECT_EQ(window->txtDESCRIPCION()->Text(), "CONCEPTO A");
    EXPECT_EQ(window->txtPRECUNID()->Text(), "10,00 €");
    // The typed point shows as the decimal comma, and the amount follows it: 2,5 × 10,00 = 25,00
    // €.
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("2.5"));
    EXPECT_EQ(window->txtNUNID_CONCEPTO()->Text(), "2,5");
    EXPECT_EQ(window->txtIMPORTE()->Text(), "25,00 €");

    struct Case {
        const char* name;
        QString units;
        QString message;
        QString amount = QStringLiteral("0,00 €");
    };
    const std::vector<Case> cases = {
        {"empty", "", kEmpty},
        {"a lone minus", "-", QStringLiteral("Escriba el dato correctamente.")},
        // An amount no line may reach is not shown.
        {"units whose amount passes 999.999.999,99 €", "100000000,01",
         QStringLiteral("Escriba el dato \"Nº Un.\" correctamente: con él, el importe de la línea pasaría de "
                        "999.999.999,99 €."),
         QString()},
    };
    for (const Case& c : cases) {
        harness.type(QStringLiteral("txtNUNID_CONCEPTO"), c.units);
        EXPECT_EQ(window->txtIMPORTE()->Text(), c.amount) << c.name;
        // The answer is scripted before ValidadoRegistro, which is where the box comes up.
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        EXPECT_FALSE(window->ValidadoRegistro()) << c.name;
        EXPECT_TRUE(window->txtNUNID_CONCEPTO()->hasFocus() || window->txtNUNID_CONCEPTO()->isAncestorOf(QApplication::focusWidget())) << c.name;
    }

    // Closing with the unsaved row shows kSaveFirst and keeps the window loaded.
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    window->close();
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPERFILES_CONCEPTOS")));

    // Valid units, then a save: the row is written with the window's profile and contract, and the
    // units read back as 2.5.
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("2,5"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(stored(QStringLiteral("SELECT NUNI_CONCEPTO || '/' || COD_PERFIL || '/' || COD_CTO FROM PERFILES_CONCEPTOS")),
              "2.5/P1/C0001");
    // With nothing pending, closing unloads the window.
    window->close();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPERFILES_CONCEPTOS")));
}

// A price and units of more decimals than the boxes show: the line window's
// amount is the line's exact amount rounded once, as the money model and
// the profiles window's row read it, not "1.234,57 €" × "3,33".
TEST_F(ProfileWindowsTest, TheLineWindowsAmountIsTheLinesExactAmountAsItsRowShowsIt)
{
    concepto(QStringLiteral("A"), 1234.5678);
    concepto(QStringLiteral("B"), 2.25);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 3.3333}, {"B", 0.333}});
    // The money model's amounts: 1234,5678 × 3,3333 = 4115,1848… gives 4.115,18 €, while the
    // boxes' 1.234,57 × 3,33 would give 4.111,12 €. Likewise 2,25 × 0,333 = 0,74925 gives 0,75 €,
    // while 2,25 × 0,33 would give 0,74 €.
    const QString expected[] = {
        moneymodel::euros(moneymodel::lineCents(QStringLiteral("1234,5678"), QStringLiteral("3,3333"))) + " €",
        moneymodel::euros(moneymodel::lineCents(QStringLiteral("2,25"), QStringLiteral("0,333"))) + " €"};
    ASSERT_EQ(expected[0], "4.115,18 €");
    ASSERT_EQ(expected[1], "0,75 €");

    frmPERFILES* profiles = openProfiles(QStringLiteral("P1"));
    ASSERT_NE(profiles, nullptr);
    DataGrid& grid = *profiles->grdDataGridPC();
    int total = -1;
    // The total column is found by its data field, not by its place.
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns(i).DataField() == QLatin1String("TOTAL_CONCEPTO"))
            total = i;
    ASSERT_GE(total, 0);
    auto rows = grid.Recordset();
    rows->MoveFirst();
    // The rows come in the order A then B, matching the expected array.
    for (const QString& amount : expected) {
        EXPECT_EQ(grid.Columns(total).CellText(rows->Bookmark()), amount);
        rows->MoveNext();
    }
    platform::unloadForm(profiles);

    frmPERFILES_CONCEPTOS* window = openLines(QStringLiteral("P1"));
    ASSERT_NE(window, nullptr);
    auto lines = window->DatPrimaryRs().Recordset();
    // The boxes round price and units to two decimals, yet the amount box shows the exact product
    // rounded once.
    EXPECT_EQ(window->txtPRECUNID()->Text(), "1.234,57 €");
    EXPECT_EQ(window->txtNUNID_CONCEPTO()->Text(), "3,33");
    EXPECT_EQ(window->txtIMPORTE()->Text(), expected[0]);
    // Moving the window's recordset on to B refreshes the bound boxes.
    lines->MoveNext();
    EXPECT_EQ(window->txtNUNID_CONCEPTO()->Text(), "0,33");
    EXPECT_EQ(window->txtIMPORTE()->Text(), expected[1]);
}

// A new line saved with no concept chosen: the box names the concept, the
// focus goes to it and nothing is written.
TEST_F(ProfileWindowsTest, ALineWithoutAConceptIsRefusedNamingIt)
{
    concepto(QStringLiteral("A"), 10);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {});
    frmPERFILES_CONCEPTOS* window = openLines(QStringLiteral("P1"));
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("2"));
    // The message names the concept field, and the save neither writes the row nor drops it.
    harness.expect(QStringLiteral("El dato  \"Concepto\" no puede quedar vacío."), mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the combo itself or on a widget inside it.
    EXPECT_TRUE(focus && (focus == window->CmbF_COD_CONCEPTO() || window->CmbF_COD_CONCEPTO()->isAncestorOf(focus)));
    EXPECT_TRUE(window->rowChanged());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM PERFILES_CONCEPTOS")), "0");
}

TEST_F(ProfileWindowsTest, WithoutAContractTheProfileWindowsDoNotOpen)
{
    // A harness of its own with the contract cleared, so the windows open with no contract to
    // take.
    WindowHarness::Options options;
    options.contract.clear();
    WindowHarness h(options);
    h.registerWindow<frmPERFILES>();
    h.registerWindow<frmPERFILES_CONCEPTOS>();
    const QString cannot = QStringLiteral("No es posible abrir el formulario en este momento.");
    // With only the company set, each window refuses to open: the box comes up, open gives null
    // and no form stays loaded.
    for (const QString& name : {QStringLiteral("frmPERFILES"), QStringLiteral("frmPERFILES_CONCEPTOS")}) {
        h.expect(cannot, mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(h.open(name, [](QWidget& w) { w.setProperty("CodEmpresa", testsupport::kCompany); }), nullptr)
            << name.toStdString();
        EXPECT_FALSE(platform::isFormLoaded(name)) << name.toStdString();
    }
}

TEST_F(ProfileWindowsTest, TheProfilesWindowRefusesLineEditsWhileTheProfileIsChanged)
{
    concepto(QStringLiteral("A"), 10);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 2}});
    frmPERFILES* window = openProfiles();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Perfiles");

    // An edited name leaves the profile changed, so editing its lines is refused with kSaveFirst.
    harness.type(QStringLiteral("txtNOMBRE_PERFIL"), QStringLiteral("OTRO"));
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdEditarConceptos"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPERFILES_CONCEPTOS")));

    DataGrid& grid = *window->grdDataGridPC();
    bool cancel = false;
    harness.expect(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en "
                                  "el registro principal."),
                   mb::Exclamation, kTitle, mb::OK);
    // Column 5 is the units column. A cell edit started while the profile is changed is stopped
    // through the cancel flag, after the main-record message.
    emit grid.BeforeColEdit(5, 0, cancel);
    EXPECT_TRUE(cancel);

    // No profile at all: nothing to edit lines of.
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Undoing the change shows its own box. Then every profile is deleted and the window is
    // reopened.
    window->deshacerCambios();
    harness.db().execute(QStringLiteral("DELETE FROM PERFILES"));
    platform::unloadForm(window);
    QApplication::processEvents();
    window = openProfiles();
    ASSERT_NE(window, nullptr);
    // With no profile, the total reads 0,00 €, and editing lines is refused with a Critical box
    // asking for an active record.
    EXPECT_EQ(window->txtIMPTOT()->Text(), "0,00 €");
    harness.expect(QStringLiteral("No es posible realizar la operación.\r\rSe necesita al menos un registro activo."),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdEditarConceptos"));
}

// The units the clerk types into a line are stored once the clerk goes on
// from the grid (a field of the profile clicked) or closes the window: the
// grid holds one line here, so its row is never left by moving to another,
// and what it shows must not be thrown away unsaid.
TEST_F(ProfileWindowsTest, TheUnitsTypedIntoALineAreStoredWhenTheClerkGoesOnOrCloses)
{
    // FieldClicked stores the edit by moving the focus to the profile's name; WindowClosed stores
    // it by closing with the edit pending. The two routes type different numbers, so the stored
    // value shows that each route wrote its own edit.
    enum class Then { FieldClicked, WindowClosed };
    const struct {
        const char* route;
        Then then;
        const char* typed;
        double stored;
    } cases[] = {{"a field clicked", Then::FieldClicked, "2", 2}, {"the window closed", Then::WindowClosed, "3", 3}};
    concepto(QStringLiteral("A"), 10);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        frmPERFILES* window = openProfiles();
        ASSERT_NE(window, nullptr);
        DataGrid& grid = *window->grdDataGridPC();
        ASSERT_TRUE(testsupport::focusAsClerk(grid));
        // Column 5 takes the units, and the typed number leaves the grid changed but not yet
        // stored.
        grid.setCol(5);
        testsupport::typeQueued(QString::fromLatin1(c.typed));
        ASSERT_TRUE(grid.DataChanged());
        if (c.then == Then::FieldClicked) {
            ASSERT_TRUE(testsupport::focusAsClerk(*window->txtNOMBRE_PERFIL()));
            // The value is stored as soon as the focus leaves the grid, before the window closes.
            EXPECT_EQ(platform::CDbl(harness.db().scalar(QStringLiteral("SELECT NUNI_CONCEPTO FROM PERFILES_CONCEPTOS"))),
                      c.stored);
            EXPECT_FALSE(grid.DataChanged());
            EXPECT_FALSE(window->rowChanged());
            // The line's total and the profile's, at 10,00 € a unit.
            QApplication::processEvents();
            EXPECT_EQ(window->txtIMPTOT()->Text(), "20,00 €");
            EXPECT_EQ(grid.Columns(7).Text(), "20,00 €");
            EXPECT_EQ(QApplication::focusWidget(), window->txtNOMBRE_PERFIL()->lineEdit());
        }
        // Closing stores any pending edit without a message box, as the empty box list shows.
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPERFILES")));
        EXPECT_TRUE(harness.prompts().messageBoxes().empty());
        EXPECT_EQ(platform::CDbl(harness.db().scalar(QStringLiteral("SELECT NUNI_CONCEPTO FROM PERFILES_CONCEPTOS"))),
                  c.stored);
    }
}

// The units of line after line typed at once, Tab or Return after each:
// the key passes over the columns shown read only (price, total, code and
// name of the next line) to the next line's units, where the next number
// is stored. No number lands in a cell that drops it.
TEST_F(ProfileWindowsTest, UnitsTypedLineAfterLineGoEachIntoItsLine)
{
    concepto(QStringLiteral("A"), 10);
    concepto(QStringLiteral("B"), 1);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 1}, {"B", 1}});
    for (const QChar between : {QLatin1Char('\t'), QLatin1Char('\n')}) {
        SCOPED_TRACE(between == QLatin1Char('\t') ? "Tab" : "Return");
        frmPERFILES* window = openProfiles();
        ASSERT_NE(window, nullptr);
        DataGrid& grid = *window->grdDataGridPC();
        ASSERT_TRUE(testsupport::focusAsClerk(grid));
        grid.setRow(0);
        grid.setCol(5);
        // Typed at once: 4, a separator, 5, a separator. Each number lands in its own line's
        // units, A then B, with no box.
        testsupport::typeAtOnce(QStringLiteral("4") + between + QStringLiteral("5") + between);
        // group_concat runs over the lines ordered by code, and the stored reals read back as 4.0
        // and 5.0.
        EXPECT_EQ(platform::CStr(harness.db().scalar(QStringLiteral(
                      "SELECT group_concat(COD_CONCEPTO || '=' || NUNI_CONCEPTO, ' ') FROM "
                      "(SELECT * FROM PERFILES_CONCEPTOS ORDER BY COD_CONCEPTO)"))),
                  "A=4.0 B=5.0");
        EXPECT_TRUE(harness.prompts().messageBoxes().empty());
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        // Units are reset to 1 so the Return pass starts as the Tab pass did.
        harness.db().execute(QStringLiteral("UPDATE PERFILES_CONCEPTOS SET NUNI_CONCEPTO = 1"));
    }
}

TEST_F(ProfileWindowsTest, AfterTheLineWindowTheProfilesWindowShowsTheReloadedLinesInItsSort)
{
    concepto(QStringLiteral("A"), 10);
    concepto(QStringLiteral("B"), 1);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 2}, {"B", 3}});
    frmPERFILES* window = openProfiles();
    ASSERT_NE(window, nullptr);
    DataGrid& grid = *window->grdDataGridPC();
    // A descending sort set on the grid, which must survive the reload.
    grid.Recordset()->setSort(QStringLiteral("COD_CONCEPTO DESC"));

    // Runs once the line window is shown: it opens on A, sets its units to 4, saves and closes.
    harness.whenShown(QStringLiteral("frmPERFILES_CONCEPTOS"), [&] {
        auto* lines = platform::findForm(QStringLiteral("frmPERFILES_CONCEPTOS"));
        harness.adopt(lines);
        auto* w = dynamic_cast<frmPERFILES_CONCEPTOS*>(lines);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CmbF_COD_CONCEPTO()->Text(), "A");
        harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("4"));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("CmdEditarConceptos"));
    // The activation that follows the modal window reloads the lines.
    window->activateWindow();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    // 4 × 10,00 + 3 × 1,00 = 43,00 €. The sort is kept, so column 3, the concept code, shows B
    // first.
    EXPECT_EQ(window->txtIMPTOT()->Text(), "43,00 €");
    EXPECT_EQ(grid.Recordset()->Sort(), "COD_CONCEPTO DESC");
    EXPECT_EQ(grid.Columns(3).Text(), "B");
}

TEST_F(ProfileWindowsTest, ARecodedProfileTakesItsLinesAlongAndADeletedOneRemovesThem)
{
    concepto(QStringLiteral("A"), 10);
    concepto(QStringLiteral("B"), 1);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 2}, {"B", 3}});
    // Its users follow it; a user of another profile and one without stay.
    for (int user = 10001; user <= 10014; ++user)
        harness.db().addUser({.code = user, .profile = QStringLiteral("P1")});
    harness.db().addUser({.code = 10015, .profile = QStringLiteral("P3")});
    harness.db().addUser({.code = 10016});
    frmPERFILES* window = openProfiles();
    ASSERT_NE(window, nullptr);

    // Recoding P1 as P2 and saving moves both lines and all 14 users to P2. The P3 user and the
    // user without a profile are left as they were.
    harness.type(QStringLiteral("txtCOD_PERFIL"), QStringLiteral("P2"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(COD_PERFIL) FROM PERFILES_CONCEPTOS")), "P2,P2");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM USUARIOS WHERE PERFIL_USU = 'P2'")), "14");
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(COALESCE(PERFIL_USU, '-')) FROM USUARIOS "
                                    "WHERE COD_USU > 10014 ORDER BY COD_USU")),
              "P3,-");

    // Deleting the profile, answered Yes, leaves no line behind.
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Question + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM PERFILES_CONCEPTOS")), "0");
}

TEST_F(ProfileWindowsTest, TheContextChoosesTheProfilesAndTheLinesShown)
{
    concepto(QStringLiteral("A"), 1);
    concepto(QStringLiteral("B"), 2);
    profile(QStringLiteral("P1"), QStringLiteral("UNO"), {{"A", 1}, {"B", 1}});
    profile(QStringLiteral("P2"), QStringLiteral("DOS"), {});

    // Company and contract empty: the working state's.
    auto* all = harness.open<frmPERFILES>(QStringLiteral("frmPERFILES"));
    ASSERT_NE(all, nullptr);
    // With no context, the window shows both profiles and takes the working contract C0001.
    EXPECT_EQ(all->DatPrimaryRs().Recordset()->RecordCount(), 2);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtCOD_CTO"))->Text(), "C0001");
    platform::unloadForm(all);
    QApplication::processEvents();

    // A code limits the window to that profile; P2 has no lines, so its total is 0,00 €.
    frmPERFILES* one = openProfiles(QStringLiteral("P2"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(one->txtCOD_PERFIL()->Text(), "P2");
    EXPECT_EQ(one->txtIMPTOT()->Text(), "0,00 €");
    platform::unloadForm(one);
    QApplication::processEvents();

    struct Case {
        QString concepto;
        int lines;
        QString shown;
    };
    // An empty concept opens on both lines, starting at A; B opens on B alone. Existing lines open
    // unchanged.
    for (const Case& c : {Case{QString(), 2, QStringLiteral("A")}, Case{QStringLiteral("B"), 1, QStringLiteral("B")}}) {
        frmPERFILES_CONCEPTOS* lines = openLines(QStringLiteral("P1"), c.concepto);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->DatPrimaryRs().Recordset()->RecordCount(), c.lines) << c.concepto.toStdString();
        EXPECT_EQ(lines->CmbF_COD_CONCEPTO()->Text(), c.shown) << c.concepto.toStdString();
        EXPECT_FALSE(lines->rowChanged());
        platform::unloadForm(lines);
        QApplication::processEvents();
    }
}

TEST_F(ProfileWindowsTest, ADoubleClickOnAContractsProfileOpensThatProfile)
{
    concepto(QStringLiteral("A"), 1);
    profile(QStringLiteral("P1"), QStringLiteral("UNO"), {{"A", 1}});
    profile(QStringLiteral("P2"), QStringLiteral("DOS"), {{"A", 2}});
    auto* window = harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(window, nullptr);
    DataGrid& grid = *window->grdDataGridPERFILES();
    // The last row by code is P2, and the double click opens the profiles window on that profile
    // alone.
    grid.Recordset()->MoveLast();
    QString shown;
    int count = 0;
    // Reads the opened window once it is shown, then closes it.
    harness.whenShown(QStringLiteral("frmPERFILES"), [&] {
        auto* perfiles = dynamic_cast<frmPERFILES*>(platform::findForm(QStringLiteral("frmPERFILES")));
        ASSERT_NE(perfiles, nullptr);
        shown = perfiles->txtCOD_PERFIL()->Text();
        count = perfiles->DatPrimaryRs().Recordset()->RecordCount();
        perfiles->close();
    });
    emit grid.DblClick();
    EXPECT_EQ(shown, "P2");
    EXPECT_EQ(count, 1);
}

// A profile's only line deleted from the line window opened by "Editar
// Conceptos": the question and «¡El registro ha sido eliminado!», no other
// box; back in the profiles window the grid is empty and the total 0.
TEST_F(ProfileWindowsTest, TheOnlyLineDeletedLeavesTheProfileWithNoLineAndNoErrorBox)
{
    concepto(QStringLiteral("A"), 10);
    profile(QStringLiteral("P1"), QStringLiteral("PERFIL"), {{"A", 2}});
    frmPERFILES* window = openProfiles();
    ASSERT_NE(window, nullptr);
    // The boxes are collected inside the callback, before the line window closes.
    QStringList boxes;
    harness.whenShown(QStringLiteral("frmPERFILES_CONCEPTOS"), [&] {
        harness.adopt(platform::findForm(QStringLiteral("frmPERFILES_CONCEPTOS")));
        harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Question + mb::DefaultButton2,
                       kTitle, mb::Yes);
        harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
        for (const auto& box : harness.prompts().messageBoxes())
            boxes << box.text;
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("CmdEditarConceptos"));
    // Exactly the two scripted boxes came up, and both answers were used.
    EXPECT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM PERFILES_CONCEPTOS")), "0");
    // Back in the profiles window, which reads its lines again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    // Reloading an empty set of lines leaves the grid empty and the total at 0,00 €, and adds no
    // box.
    EXPECT_EQ(window->grdDataGridPC()->Recordset()->RecordCount(), 0);
    EXPECT_EQ(window->txtIMPTOT()->Text(), "0,00 €");
    EXPECT_EQ(harness.prompts().messageBoxes().size(), 2u);
}

TEST_F(ProfileWindowsTest, PicturesOfTheProfilesAndLineWindows)
{
    concepto(QStringLiteral("A"), 10);
    concepto(QStringLiteral("B"), 5.5);
    profile(QStringLiteral("P1"), QStringLiteral("COMEDOR COMPLETO"), {{"A", 2}, {"B", 1}});
    // Each picture must not be empty. The profiles window stays open while the line window's
    // picture is taken.
    ASSERT_NE(openProfiles(), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmPERFILES.png")).isEmpty());
    ASSERT_NE(openLines(QStringLiteral("P1")), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmPERFILES_CONCEPTOS.png")).isEmpty());
}

} // namespace

#include "ProfileWindowsTest.moc"
