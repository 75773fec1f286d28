// The user search through the navigator of a stand-in service-user window
// on a USUARIOS fixture: one kind of search at a time, the code box's
// digits and its refusal, a find by code, NIF and surname, and typed text
// that cannot break the criterion.

#include "users/frmBUSCAUSUARIO.h"

#include "forms/RecordFields.h"
#include "forms/RecordWindow.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::controls::BoundTextBox;
using testsupport::WindowHarness;
using users::frmBUSCAUSUARIO;

namespace {

// Caption of each box these tests expect.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Name of the search form. It is used to find the form and to link the host navigator's search to
// it.
const QString kSearch = QStringLiteral("frmBUSCAUSUARIO");
// Refusal for a code box whose text is not a whole number that fits.
const QString kWrongNumber = QStringLiteral("Escriba un número correcto.");

// Stands in for the service-user window: its users by surname, the code
// shown, the navigator searching through frmBUSCAUSUARIO.
class UsuariosSustituto : public forms::RecordWindow {
    Q_OBJECT
public:
    // Builds a text box bound to COD_USU and lays it out above the record navigator. These are the
    // only host controls the tests use.
    UsuariosSustituto() : RecordWindow(formName())
    {
        code = forms::campos::textBox(this, QStringLiteral("txtCOD_USU"), 9);
        bindField(*code, QStringLiteral("COD_USU"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(code);
        layout->addWidget(NavegadorReg1());
    }
    // The host registers and opens under frmUSUARIOS.
    static QString formName() { return QStringLiteral("frmUSUARIOS"); }

    // Every row passes validation and new rows get no defaults, so the host adds no checks of its
    // own to the search.
    bool ValidadoRegistro() override { return true; }
    void ValoresPorDefecto() override {}

    BoundTextBox* code = nullptr;

protected:
    void formLoad() override
    {
        // Sorted by first surname, then code: ALONSO 10001, GARCÍA 10002, RUIZ 10003. The host
        // therefore opens on 10001.
        loadRecordSource(QStringLiteral("SELECT * FROM USUARIOS ORDER BY APELLIDO1_USU, COD_USU"));
        NavegadorReg1()->setAllowBuscar(true);
        // Links the navigator's search button, just enabled, to frmBUSCAUSUARIO.
        forms::buscaCon(*NavegadorReg1(), kSearch);
        NavegadorReg1()->ControlesNav();
    }
};

// One payer and three users. Only 10003 gets a NIF, for the find by NIF.
class frmBUSCAUSUARIOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addPayer({});
        db.addUser({.code = 10001, .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("ANA")});
        db.addUser({.code = 10002, .surname1 = QStringLiteral("GARCÍA"), .name = QStringLiteral("LUIS")});
        db.addUser({.code = 10003, .surname1 = QStringLiteral("RUIZ"), .name = QStringLiteral("EVA")});
        db.execute(QStringLiteral("UPDATE USUARIOS SET NIF_USU='33333333P' WHERE COD_USU=10003"));
        harness.registerWindow<frmBUSCAUSUARIO>();
        harness.registerWindow<UsuariosSustituto>();
        host = harness.open<UsuariosSustituto>(UsuariosSustituto::formName());
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(host->code->Text(), "10001");
    }

    // Null when findForm gives no form, or a form that is not a frmBUSCAUSUARIO.
    frmBUSCAUSUARIO* search() { return dynamic_cast<frmBUSCAUSUARIO*>(platform::findForm(kSearch)); }

    // Runs act inside the search window opened by the host's navigator.
    void inSearch(const std::function<void(frmBUSCAUSUARIO&)>& act)
    {
        // Registered before the click on the navigator's search button. act runs inside the shown
        // window, which is closed afterwards only if it is still loaded and visible, because a
        // successful find closes it by itself.
        harness.whenShown(kSearch, [&] {
            frmBUSCAUSUARIO* s = search();
            ASSERT_NE(s, nullptr);
            act(*s);
            if (platform::isFormLoaded(kSearch) && s->isVisible())
                harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
        // Lets events queued by the search or its closing run before the test checks the host.
        QApplication::processEvents();
    }

    WindowHarness harness;
    UsuariosSustituto* host = nullptr;
};

TEST_F(frmBUSCAUSUARIOTest, OneKindOfSearchAtATimeAndTheCodeBoxTakesDigitsOnly)
{
    inSearch([&](frmBUSCAUSUARIO& s) {
        EXPECT_EQ(s.windowTitle(), " Buscar Usuario/a...");
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("GAR"));
        harness.type(QStringLiteral("txtNOMBRE"), QStringLiteral("LU"));
        // Non-digits are dropped: "12,5-x." keeps only 125.
        harness.type(QStringLiteral("txtCOD_USU"), QStringLiteral("12,5-x."));
        EXPECT_EQ(s.txtCOD_USU()->Text(), "125");
        // Typing a code cleared the surname and name typed before it.
        EXPECT_TRUE(s.txtApellido1()->Text().isEmpty());
        EXPECT_TRUE(s.txtNOMBRE()->Text().isEmpty());
        // Each kind of box clears the other kinds. The NIF clears the code, the code clears the
        // NIF, and the second surname clears both.
        harness.type(QStringLiteral("MkNIF"), QStringLiteral("3"));
        EXPECT_TRUE(s.txtCOD_USU()->Text().isEmpty());
        harness.type(QStringLiteral("txtCOD_USU"), QStringLiteral("7"));
        EXPECT_TRUE(s.MkNIF()->ClipText().isEmpty());
        harness.type(QStringLiteral("txtAPELLIDOS_1"), QStringLiteral("GIL"));
        EXPECT_TRUE(s.txtCOD_USU()->Text().isEmpty());
        EXPECT_TRUE(s.MkNIF()->ClipText().isEmpty());
    });
}

TEST_F(frmBUSCAUSUARIOTest, CriteriaThatRefuseOrFindNothingKeepTheWindowOpen)
{
    struct Case {
        QString box;
        QString text;
        QString message;
        int icon;
    };
    // The cases run in order inside one window, and each box typed clears the previous case's box,
    // so only one criterion is ever in play. 99999999999 and 2147483648 both lie past 2147483647,
    // the largest 32-bit signed integer. "O'B*" holds a quote and an asterisk yet only finds
    // nothing.
    const QList<Case> cases = {
        {{}, {}, QStringLiteral("Escriba un texto en alguno de los campos de búsqueda."), mb::Exclamation},
        {QStringLiteral("txtCOD_USU"), QStringLiteral("99999999999"), kWrongNumber, mb::Exclamation},
        {QStringLiteral("txtCOD_USU"), QStringLiteral("2147483648"), kWrongNumber, mb::Exclamation},
        {QStringLiteral("txtCOD_USU"), QStringLiteral("55"), QStringLiteral("No se ha encontrado ningún registro."),
         mb::Exclamation},
        {QStringLiteral("MkNIF"), QStringLiteral("3333"), QStringLiteral("Escriba el dato correctamente."),
         mb::Exclamation},
        {QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("O'B*"), QStringLiteral("No se ha encontrado ningún registro."),
         mb::Exclamation},
    };
    inSearch([&](frmBUSCAUSUARIO& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            // The first case types nothing, which leaves every box empty.
            if (!c.box.isEmpty())
                harness.type(c.box, c.text);
            harness.expect(c.message, c.icon, kTitle, mb::OK);
            harness.click(QStringLiteral("CmdBusq"));
            EXPECT_TRUE(s.isVisible());
        }
        // Pasted text that is no whole number is refused as well.
        s.txtCOD_USU()->setText(QStringLiteral("12,5"));
        // The text set directly skips the box's key filter, so it reaches the search and is
        // refused there.
        harness.expect(kWrongNumber, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("CmdBusq"));
        EXPECT_TRUE(s.isVisible());
    });
    // No refusal moved the host.
    EXPECT_EQ(host->code->Text(), "10001");
}

TEST_F(frmBUSCAUSUARIOTest, AFindMovesTheHostAndResetsItsNavigator)
{
    struct Case {
        QString box;
        QString text;
        QString code;
    };
    // One find each by full code, full NIF and surname prefix ("ALON" matches ALONSO).
    for (const Case& c : {Case{QStringLiteral("txtCOD_USU"), QStringLiteral("10002"), QStringLiteral("10002")},
                          Case{QStringLiteral("MkNIF"), QStringLiteral("33333333P"), QStringLiteral("10003")},
                          Case{QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("ALON"), QStringLiteral("10001")}}) {
        SCOPED_TRACE(c.text.toStdString());
        inSearch([&](frmBUSCAUSUARIO&) {
            harness.type(c.box, c.text);
            harness.click(QStringLiteral("CmdBusq"));
        });
        // After a find, the search window is either gone or hidden.
        EXPECT_FALSE(search() && search()->isVisible());
        EXPECT_EQ(host->code->Text(), c.code);
        // The move leaves the host with no changed row.
        EXPECT_FALSE(host->rowChanged());
    }
}

// Enter (Return or the keypad's) typed in any box runs the search, as the
// search button does, with its messages; a find closes the window.
TEST_F(frmBUSCAUSUARIOTest, EnterInAnyBoxRunsTheSearch)
{
    struct Case {
        QString box;
        QString text;
        QString message;
    };
    const QString notFound = QStringLiteral("No se ha encontrado ningún registro.");
    const QList<Case> cases = {
        {QStringLiteral("txtAPELLIDOS_0"), {}, QStringLiteral("Escriba un texto en alguno de los campos de búsqueda.")},
        {QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("ZZ"), notFound},
        {QStringLiteral("txtAPELLIDOS_1"), QStringLiteral("ZZ"), notFound},
        {QStringLiteral("txtNOMBRE"), QStringLiteral("ZZ"), notFound},
        {QStringLiteral("MkNIF"), QStringLiteral("3333"), QStringLiteral("Escriba el dato correctamente.")},
        {QStringLiteral("txtCOD_USU"), QStringLiteral("55"), notFound},
    };
    // Return, and the keypad's Enter together with its modifier.
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> enters = {{Qt::Key_Return, Qt::NoModifier},
                                                                          {Qt::Key_Enter, Qt::KeypadModifier}};
    inSearch([&](frmBUSCAUSUARIO& s) {
        for (const auto& [enter, modifiers] : enters) {
            // Clears the code box, which the last case of the previous round left holding 55, so
            // the first case starts with every box empty.
            harness.type(QStringLiteral("txtCOD_USU"), {});
            for (const Case& c : cases) {
                SCOPED_TRACE(c.box.toStdString() + " " + std::to_string(enter));
                harness.type(c.box, c.text);
                harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
                // Sent to the box just typed in, which holds the focus.
                QTest::keyClick(QApplication::focusWidget(), enter, modifiers);
                EXPECT_TRUE(s.isVisible());
            }
        }
        harness.type(QStringLiteral("txtCOD_USU"), QStringLiteral("10002"));
        // A code that exists, so the search finds it and closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_FALSE(search() && search()->isVisible());
    EXPECT_EQ(host->code->Text(), "10002");
}

TEST(frmBUSCAUSUARIOPicture, Empty)
{
    // Built with no fixture data; it checks that the empty window renders to a picture.
    WindowHarness harness;
    harness.registerWindow<frmBUSCAUSUARIO>();
    ASSERT_NE(harness.open(kSearch), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmBUSCAUSUARIO.png")).isEmpty());
}

} // namespace

#include "frmBUSCAUSUARIOTest.moc"
