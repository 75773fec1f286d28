// The company window offscreen on a fixture database with scripted message
// boxes: the checks before saving, the UTE page, the defaults of a new
// company, the representative's NIF, the logo and its row, the client
// button, and a new code refused while the company has clients.

#include "masterdata/frmEMPRESAS.h"

#include "masterdata/EmpresasLogos.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCLIENTES.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/frmMain.h"
#include "shell/VentanasPorNombre.h"
#include "tarvolib/clsFGen.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using masterdata::frmEMPRESAS;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kEmpty = QStringLiteral("El dato  no puede quedar vacío.");
const QString kWrong = QStringLiteral("Escriba el dato correctamente.");
const QString kList = QStringLiteral("Seleccione un elemento de la lista.");

// The messages of a named field (the representation page's).
QString emptyNamed(const QString& name) { return QStringLiteral("El dato  \"") + name + QStringLiteral("\" no puede quedar vacío."); }
QString wrongNamed(const QString& name) { return QStringLiteral("Escriba el dato \"") + name + QStringLiteral("\" correctamente."); }
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
const QString kNeedsLogo = QStringLiteral("Para marcar esta opción es necesario que exista un logotipo.");

// Builds a 20-digit account: the 8 digits 20852066, the two characters returned by clsFGen::DC for
// that bank, branch and number, then the 10-digit number. The checks below read those two
// characters back with mid(8, 2), so they rely on DC returning exactly two.
QString goodAccount()
{
    tarvolib::clsFGen fgen;
    return QStringLiteral("20852066") + fgen.DC(QStringLiteral("2085"), QStringLiteral("2066"),
                                                QStringLiteral("0623456789"))
           + QStringLiteral("0623456789");
}

// Walks up from the focused widget and returns the name of the first BoundWidget on the way. Focus
// on a bound control's inner line edit therefore reports the bound control's name. It returns an
// empty name when nothing has focus or no ancestor below the window is bound.
QString focusedField(QWidget& window)
{
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<platform::controls::BoundWidget*>(w))
            return w->objectName();
    }
    return {};
}

// Closes the active popup and asks again until QApplication reports none. save() calls it after
// each click so that no popup is still open when the next case starts.
void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Each test gets its own harness and fixture database. SetUp inserts E05 before registering the
// two windows, so the row is already there when a test opens frmEMPRESAS.
class frmEMPRESASTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addCompany(QStringLiteral("E05"), QStringLiteral("EMPRESA CINCO"));
        harness.registerWindow<frmEMPRESAS>();
        harness.registerWindow<masterdata::frmCLIENTES>();
    }

    // A company every check passes.
    void addCompany(const QString& code, const QString& name)
    {
        // Inserts a row that every check in the window accepts. ?1, ?2 and ?3 take the code, the
        // name and goodAccount(). The province columns hold the number 28, and the remaining
        // columns are written as literals. Tests that need a failing field change this row or type
        // over it in the window.
        harness.db().execute(
            QStringLiteral(
                "INSERT INTO EMPRESAS (COD_EMPRESA, CIF_EMPRESA, NOMBRE_EMPRESA, NOMBLARG_EMPRESA, DOMICILIO_EMPRESA, "
                "LOCALIDAD_EMPRESA, CP_EMPRESA, PROVINCIA_EMPRESA, TLF1_EMPRESA, CCC_EMPRESA, SUFIJOREC_EMPRESA, "
                "REGMERC_EMPRESA, NOMBREP_EMPRESA, DNIREP_EMPRESA, CARGOREP_EMPRESA, ACTIVIDAD_EMPRESA, "
                "TIPODOMICILIO2_EMPRESA, DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA, PROVINCIA2_EMPRESA, "
                "TLF2_1_EMPRESA) VALUES (?1, 'B12345674', ?2, 'ZONA NORTE', 'CALLE MAYOR 1', 'MADRID', '28001', 28, "
                "'912345678', ?3, '001', 'REGISTRO MERCANTIL DE MADRID', 'ANA GARCÍA', '12345678Z', 'GERENTE', "
                "'SERVICIOS', 'OFICINA', 'CALLE MENOR 2', 'MADRID', '28002', 28, '913456789')"),
            {Variant(code), Variant(name), Variant(goodAccount())});
    }

    // Returns null if the window cannot be opened, so each test asserts on the result before using
    // it.
    frmEMPRESAS* open() { return harness.open<frmEMPRESAS>(QStringLiteral("frmEMPRESAS")); }

    // The column name is concatenated into the SQL, so only the literal column names used in these
    // tests belong here. The code is bound as a parameter and defaults to the fixture's E05.
    Variant stored(const QString& column, const QString& code = QStringLiteral("E05"))
    {
        return harness.db().scalar(QStringLiteral("SELECT ") + column
                                       + QStringLiteral(" FROM EMPRESAS WHERE COD_EMPRESA=?1"),
                                   {Variant(code)});
    }

    // Shows the page of the control, then types into it.
    void typeInto(frmEMPRESAS& window, const QString& name, const QString& text)
    {
        // The assertion returns from this helper only, not from the calling test. A missing
        // control therefore records a failure with its name, and the caller goes on.
        QWidget* control = harness.control(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        // pageOf gives a negative page for a control outside the tabbed pages. In that case the
        // current tab is left as it is before typing.
        const int page = window.SSTab1()->pageOf(control);
        if (page >= 0)
            window.SSTab1()->setTab(page);
        harness.type(name, text);
    }

    // The expected box is declared before the click because it appears during the click. The
    // defaults describe a successful save; callers pass the refusal text, the Exclamation icon
    // and, for the account, the bank title.
    void save(const QString& message = kSaved, int icon = mb::Information, const QString& title = kTitle)
    {
        harness.expect(message, icon, title, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        closePopups();
    }

    // Calls RecordUndo directly instead of clicking, and declares the confirmation box it raises.
    void undo(frmEMPRESAS& window)
    {
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window.NavegadorReg1()->RecordUndo();
    }

    // Reads the logo row's column through logos::bytesOf. The tests compare the result with the
    // bytes of the file that was loaded.
    QByteArray storedLogo(const QString& code = QStringLiteral("E05"))
    {
        return masterdata::logos::bytesOf(harness.db().scalar(
            QStringLiteral("SELECT LOGO_EMPRESA FROM EMPRESAS_LOGOS WHERE COD_EMPRESA=?1"), {Variant(code)}));
    }

    // Clicks the inner check box as a user would, so the window reacts to the change the same way
    // it does when a user ticks it.
    void tickUte(frmEMPRESAS& window) { window.chkESUTE_EMPRESA()->checkBox()->click(); }

    WindowHarness harness;
};

TEST_F(frmEMPRESASTest, ChecksBeforeSaving)
{
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Empresas");
    // Changes the second check digit of a good account, which sits at index 9 after the 8-digit
    // bank and branch. A 9 becomes 0 and any other digit goes up by one; for check digits 47 this
    // gives 48. The expected message then ends with the correct digits, 47.
    QString badAccount = goodAccount();
    badAccount[9] = badAccount[9] == QLatin1Char('9') ? QLatin1Char('0') : QChar(badAccount[9].unicode() + 1);
    const QString accountMessage =
        QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'\r\r          "
                       "D.C. Correcto.......: ")
        + goodAccount().mid(8, 2);

    struct Case {
        QString field;
        QString input;
        QString message;
        QString title;
    };
    // Each case changes one field from the stored E05 row, expects the save to be refused with the
    // case's box, and checks that focus lands on that field. The undo at the end of each pass
    // restores the row, so every case sees only its own change.
    const std::vector<Case> cases = {
        {"MkCódigoEmpresa", "", kEmpty, kTitle},
        {"MkCódigoEmpresa", "E0", kWrong, kTitle},
        {"MkCIF", "B1234567", kWrong, kTitle},
        {"txtNOMBRE_EMPRESA", "", kEmpty, kTitle},
        {"txtNOMBLARG_EMPRESA", "", kEmpty, kTitle},
        {"txtDOMICILIO_EMPRESA", "", kEmpty, kTitle},
        {"txtLOCALIDAD_EMPRESA", "", kEmpty, kTitle},
        {"MkCPEmpresa", "", kEmpty, kTitle},
        {"MkCPEmpresa", "2800", kWrong, kTitle},
        {"DCmPROVINCIA_EMPRESA", "", kEmpty, kTitle},
        {"DCmPROVINCIA_EMPRESA", "XYZ", kEmpty, kTitle}, // required: no list entry is empty
        {"MkTLF1_EMPRESA", "", kEmpty, kTitle},
        {"MkTLF1_EMPRESA", "91234567", kWrong, kTitle},
        {"MkTLF2_EMPRESA", "91234", kWrong, kTitle},
        {"MkFAX_EMPRESA", "9", kWrong, kTitle},
        {"MkCCC_EMPRESA", "", kEmpty, kTitle},
        {"MkCCC_EMPRESA", goodAccount().left(19), kWrong, kTitle},
        {"MkCCC_EMPRESA", badAccount, accountMessage, QStringLiteral("Datos bancarios incorrectos")},
        {"MkSUFIJOREC_EMPRESA", "01", kWrong, kTitle},
        {"TxtREGMERC_EMPRESA", "", emptyNamed("Datos Reg. Mercantil"), kTitle},
        {"TxtNOMBREP_EMPRESA", "", emptyNamed("Representante legal"), kTitle},
        {"MkDNIREP_EMPRESA", "", emptyNamed("N.I.F. del representante"), kTitle},
        {"TxtCARGOREP_EMPRESA", "", emptyNamed("Cargo del representante"), kTitle},
        {"TxtACTIVIDAD_EMPRESA", "", emptyNamed("Actividad de la Empresa"), kTitle},
        {"TxtTIPODOMICILIO2_EMPRESA", "", emptyNamed("Tipo de Domicilio"), kTitle},
        {"TxtDOMICILIO2_EMPRESA", "", emptyNamed("Domicilio (Representación)"), kTitle},
        {"TxtLOCALIDAD2_EMPRESA", "", emptyNamed("Localidad (Representación)"), kTitle},
        {"MkCP2_EMPRESA", "2", wrongNamed("Código Postal (Representación)"), kTitle},
        {"DCmPROVINCIA2_EMPRESA", "", emptyNamed("Provincia (Representación)"), kTitle},
        {"MkTLF2_1_EMPRESA", "", emptyNamed("Teléfono 1 (Representación)"), kTitle},
        {"MkTLF2_2_EMPRESA", "91234", wrongNamed("Teléfono 2 (Representación)"), kTitle},
        {"MkFAX2_EMPRESA", "91", wrongNamed("Fax (Representación)"), kTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " <- " + c.input.toStdString());
        // An empty input on a combo is set directly as text, because typing nothing would leave
        // the chosen entry in place.
        auto* combo = window->findChild<platform::controls::DataCombo*>(c.field);
        if (combo && c.input.isEmpty())
            combo->setText(QString()); // a list entry chosen and then removed
        else
            typeInto(*window, c.field, c.input);
        save(c.message, mb::Exclamation, c.title);
        EXPECT_EQ(focusedField(*window), c.field);
        EXPECT_TRUE(window->rowChanged());
        undo(*window);
    }
    // No case reached the database, so the stored name is still the fixture's.
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_EMPRESA"))), "EMPRESA CINCO");

    // Optional fields left empty save.
    for (const char* optional : {"MkTLF2_EMPRESA", "MkFAX_EMPRESA", "txtNSS_EMPRESA", "txtEMAIL_EMPRESA",
                                 "MkTLF2_2_EMPRESA", "MkFAX2_EMPRESA"})
        typeInto(*window, QString::fromUtf8(optional), QString());
    // Clears the optional fields and types one phone number, so the save that follows has empty
    // optional fields alongside a real change.
    typeInto(*window, QStringLiteral("MkTLF2_EMPRESA"), QStringLiteral("600111222"));
    save();
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("TLF2_EMPRESA"))), "600111222");
    // A successful save leaves the row unchanged, while each refusal above left it changed.
    EXPECT_FALSE(window->rowChanged());
}

// A company stored with an empty field of the representation page, changed
// and saved from the first page: the box names the field, its page comes
// forward and the focus is in it.
TEST_F(frmEMPRESASTest, AnEmptyFieldOfTheRepresentationPageIsNamedShownAndFocused)
{
    struct Case {
        const char* column;
        const char* field;
        QString message;
    };
    const std::vector<Case> cases = {
        {"REGMERC_EMPRESA", "TxtREGMERC_EMPRESA", emptyNamed("Datos Reg. Mercantil")},
        {"CARGOREP_EMPRESA", "TxtCARGOREP_EMPRESA", emptyNamed("Cargo del representante")},
        {"LOCALIDAD2_EMPRESA", "TxtLOCALIDAD2_EMPRESA", emptyNamed("Localidad (Representación)")},
        {"CP2_EMPRESA", "MkCP2_EMPRESA", emptyNamed("Código Postal (Representación)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The column is cleared before the window opens, so the loaded record already carries the
        // empty field. The change that triggers the save is then made on the first page.
        harness.db().execute(QStringLiteral("UPDATE EMPRESAS SET ") + QString::fromLatin1(c.column)
                             + QStringLiteral("=NULL WHERE COD_EMPRESA='E05'"));
        frmEMPRESAS* window = open();
        ASSERT_NE(window, nullptr);
        window->SSTab1()->setTab(0);
        harness.type(QStringLiteral("txtNSS_EMPRESA"), QStringLiteral("280012345678"));
        save(c.message, mb::Exclamation);
        // Page 1 is the representation page. The refusal brings it forward even though the save
        // started on page 0.
        EXPECT_EQ(window->SSTab1()->Tab(), 1);
        EXPECT_EQ(focusedField(*window), QString::fromLatin1(c.field));
        // Closing with an unsaved change asks whether to save. The answer No leads to the undone
        // box, and only then is the window gone.
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question, QStringLiteral("Guardar cambios..."), mb::No);
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window->close();
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmEMPRESAS")));
        // Writes a value back into the column, so the next case has only its own column empty.
        harness.db().execute(QStringLiteral("UPDATE EMPRESAS SET ") + QString::fromLatin1(c.column)
                             + QStringLiteral("='1' WHERE COD_EMPRESA='E05'"));
    }
}

TEST_F(frmEMPRESASTest, AJointVentureNeedsItsManagerAndItsCreationDate)
{
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    platform::controls::TabbedPages* tab = window->SSTab1();
    auto* manager = window->findChild<platform::controls::BoundTextBox*>(QStringLiteral("txtEMPR_GEST_UTE_EMPRESA"));
    // Without the joint-venture tick, page 2 is disabled and the manager's edit takes focus only
    // by click, so tabbing skips it.
    EXPECT_FALSE(tab->TabEnabled(2)) << "not a joint venture";
    EXPECT_EQ(manager->lineEdit()->focusPolicy(), Qt::ClickFocus) << "no tab stop";

    tickUte(*window);
    EXPECT_TRUE(tab->TabEnabled(2));
    EXPECT_EQ(manager->lineEdit()->focusPolicy(), Qt::StrongFocus);
    // The first refusal uses the unnamed empty-field text. It focuses the manager and brings page
    // 2 forward.
    save(kEmpty, mb::Exclamation);
    EXPECT_EQ(focusedField(*window), "txtEMPR_GEST_UTE_EMPRESA");
    EXPECT_EQ(tab->Tab(), 2);

    typeInto(*window, QStringLiteral("txtEMPR_GEST_UTE_EMPRESA"), QStringLiteral("GESTORA S.A."));
    save(QStringLiteral("El dato  \"Fecha de creación\" no puede quedar vacío."), mb::Exclamation);
    EXPECT_EQ(focusedField(*window), "DTP_FINIUTE_EMPRESA");

    auto* creation = window->findChild<platform::controls::DatePicker*>(QStringLiteral("DTP_FINIUTE_EMPRESA"));
    auto* end = window->findChild<platform::controls::DatePicker*>(QStringLiteral("DTP_FFINUTE_EMPRESA"));
    // A creation date one day after the end date is refused, and focus goes back to the creation
    // date.
    creation->setValue(Variant(QStringLiteral("10/05/2020")));
    end->setValue(Variant(QStringLiteral("09/05/2020")));
    save(QStringLiteral("La Fecha de creación debe ser anterior o igual a la Fecha de disolución."),
         mb::Exclamation);
    EXPECT_EQ(focusedField(*window), "DTP_FINIUTE_EMPRESA");

    // Clearing the end date lets the save through: the end date is stored as null, and
    // ESUTE_EMPRESA as -1.
    end->setValue(Variant());
    save();
    EXPECT_EQ(platform::CLng(stored(QStringLiteral("ESUTE_EMPRESA"))), -1);
    EXPECT_TRUE(stored(QStringLiteral("FFINUTE_EMPRESA")).isNull());
}

TEST_F(frmEMPRESASTest, MovingWhileTheUtePageShowsReturnsToTheFirstPage)
{
    addCompany(QStringLiteral("E06"), QStringLiteral("EMPRESA SEIS"));
    // The UPDATE has no WHERE, so E05 and E06 are both joint ventures. Moving to the next company
    // therefore keeps page 2 enabled while the window returns to page 0.
    harness.db().execute(QStringLiteral("UPDATE EMPRESAS SET ESUTE_EMPRESA=-1, EMPR_GEST_UTE_EMPRESA='G', "
                                        "FINIUTE_EMPRESA='2020-01-01'"));
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    window->SSTab1()->setTab(2);
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(window->SSTab1()->Tab(), 0);
    EXPECT_TRUE(window->SSTab1()->TabEnabled(2));
}

TEST_F(frmEMPRESASTest, ANewCompanyStartsEmptyWithTheFocusOnItsCode)
{
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    // The tick is undone before CmdNew. The new record must then start with both checks at 0, the
    // code empty and focused, and page 2 disabled.
    tickUte(*window);
    undo(*window);
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(window->MkCodigoEmpresa()->ClipText(), "");
    EXPECT_EQ(window->chkESUTE_EMPRESA()->value(), 0);
    EXPECT_EQ(window->ChkUsarLogo()->value(), 0);
    EXPECT_EQ(focusedField(*window), "MkCódigoEmpresa");
    EXPECT_FALSE(window->SSTab1()->TabEnabled(2));
}

TEST_F(frmEMPRESASTest, TheRepresentativesNifIsCorrectedOnLeaving)
{
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    // The digits 12345678 leave 14 when divided by 23, which gives the letter Z, so the typed A is
    // replaced. The box appears when focus leaves the field, so it is declared before the focus
    // moves.
    typeInto(*window, QStringLiteral("MkDNIREP_EMPRESA"), QStringLiteral("12345678A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'Z'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.focus(QStringLiteral("TxtCARGOREP_EMPRESA"));
    auto* dni = window->findChild<platform::controls::MaskedEdit*>(QStringLiteral("MkDNIREP_EMPRESA"));
    EXPECT_EQ(dni->ClipText(), "12345678Z");
}

TEST_F(frmEMPRESASTest, TheLogoIsStoredWithTheCompany)
{
    QTemporaryDir folder;
    // Saves a small PNG and reads its bytes back. The test requires the stored logo to equal these
    // exact file bytes.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    addCompany(QStringLiteral("E06"), QStringLiteral("EMPRESA SEIS"));

    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    // The steps below assume E05 is the record shown on opening, with E06 after it.
    ASSERT_EQ(window->MkCodigoEmpresa()->ClipText(), "E05");
    // "¿Usar Logo?" without a logo.
    window->ChkUsarLogo()->checkBox()->click();
    harness.expect(kNeedsLogo, mb::Exclamation, kTitle, mb::OK);
    // Ticking "¿Usar Logo?" with no logo is refused on validate, and the tick falls back to 0.
    window->ChkUsarLogo()->validate();
    EXPECT_EQ(window->ChkUsarLogo()->value(), 0);
    undo(*window);

    // Supplies the path for the file dialog that CmdLogo0 opens. Loading the logo alone marks the
    // row changed.
    harness.prompts().answerOpenFile(path);
    harness.click(QStringLiteral("CmdLogo0"));
    EXPECT_TRUE(window->rowChanged());
    EXPECT_FALSE(window->ole_logo()->pixmap().isNull());
    window->ChkUsarLogo()->checkBox()->click();
    EXPECT_TRUE(window->ChkUsarLogo()->validate());
    EXPECT_EQ(window->ChkUsarLogo()->value(), 1) << "a pending logo counts";
    save();
    EXPECT_EQ(storedLogo(), bytes);
    // The tick is stored as -1 together with the logo row.
    EXPECT_EQ(platform::CLng(stored(QStringLiteral("LOGOENINF_EMPRESA"))), -1);

    // It survives a move and a reopening.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    // E06 has no logo, so moving there clears the picture. Moving back reloads E05's bytes.
    EXPECT_TRUE(window->ole_logo()->pixmap().isNull());
    harness.click(QStringLiteral("NavegadorReg1/cmdPrev"));
    EXPECT_EQ(window->logo(), bytes);
    EXPECT_FALSE(window->ole_logo()->pixmap().isNull());
    // The events are processed so that the close completes before the window is opened again.
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->logo(), bytes);

    // "Borrar" and a save remove the row.
    harness.click(QStringLiteral("CmdLogo2"));
    EXPECT_TRUE(window->ole_logo()->pixmap().isNull());
    window->ChkUsarLogo()->checkBox()->click();
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("EMPRESAS_LOGOS")), 0);
}

TEST_F(frmEMPRESASTest, PastingNeedsAPictureOnTheClipboard)
{
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    // Text on the clipboard cannot be pasted as a logo. The Critical box appears and the row stays
    // unchanged.
    QApplication::clipboard()->setText(QStringLiteral("texto"));
    harness.expect(QStringLiteral("No es posible pegar el contenido del portapapeles."), mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdLogo1"));
    EXPECT_FALSE(window->rowChanged());

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QApplication::clipboard()->setImage(picture);
    harness.click(QStringLiteral("CmdLogo1"));
    EXPECT_TRUE(window->rowChanged());
    save();
    // The pasted image is stored, and reading the row back gives the same 4 by 4 size.
    EXPECT_EQ(masterdata::logos::imageOf(storedLogo()).size(), QSize(4, 4));
}

TEST_F(frmEMPRESASTest, TheClientButtonWaitsForASavedCompanyAndOpensItsClients)
{
    harness.db().addClient({.company = QStringLiteral("E05"), .nif = QStringLiteral("A11111111")});
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    // Places the company frame at a known corner, so the client window's position can be checked
    // against it.
    platform::moveFrame(*window, QPoint(30, 20));
    typeInto(*window, QStringLiteral("txtNOMBRE_EMPRESA"), QStringLiteral("OTRO NOMBRE"));
    // While the company has unsaved changes, the client button only shows the save-first box and
    // does not open the client window.
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdClientes"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));

    save();
    harness.click(QStringLiteral("CmdClientes"));
    auto* clients = dynamic_cast<masterdata::frmCLIENTES*>(platform::findForm(QStringLiteral("frmCLIENTES")));
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->CodEmpresa, "E05");
    EXPECT_EQ(clients->MkCIF()->ClipText(), "A11111111");
    // The client window opens 330 twips right of and below the company frame's corner, converted
    // per axis.
    EXPECT_EQ(platform::frameCornerOf(*clients),
              QPoint(30 + platform::twipsToPixelsX(330), 20 + platform::twipsToPixelsY(330)));
    EXPECT_TRUE(window->handOverToDependent());
}

TEST_F(frmEMPRESASTest, ANewCodeIsRefusedWhileTheCompanyHasClients)
{
    harness.db().addClient({.company = QStringLiteral("E05"), .nif = QStringLiteral("A11111111")});
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    typeInto(*window, QStringLiteral("MkCódigoEmpresa"), QStringLiteral("E07"));
    // Every box is answered OK here, because the test only checks that the last box's text
    // contains the related-records message.
    harness.prompts().answer(mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    const auto boxes = harness.prompts().messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral(
        "No se puede eliminar o cambiar el registro porque la tabla 'CLIENTES' incluye registros relacionados.")))
        << boxes.back().text.toStdString();
    // After the refusal the new code stays in the field, and the stored company and client rows
    // keep code E05.
    EXPECT_TRUE(window->rowChanged()) << "kept for the user to correct or undo";
    EXPECT_EQ(window->MkCodigoEmpresa()->ClipText(), "E07");
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("COD_EMPRESA='E05'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='E05'")), 1);
    undo(*window);
}

TEST_F(frmEMPRESASTest, DeletingACompanyTakesItsLogoRowButClientsStopIt)
{
    addCompany(QStringLiteral("E06"), QStringLiteral("EMPRESA SEIS"));
    harness.db().addClient({.company = QStringLiteral("E06"), .nif = QStringLiteral("A11111111")});
    // Gives E05 a logo row, so the first delete can be seen to remove it together with the
    // company.
    harness.db().execute(QStringLiteral("INSERT INTO EMPRESAS_LOGOS (COD_EMPRESA, LOGO_EMPRESA) VALUES ('E05', ?1)"),
                         {Variant(QByteArray("\x89PNG", 4))});
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->MkCodigoEmpresa()->ClipText(), "E05");
    const QString question = QStringLiteral("¿Desea eliminar el registro actual?");
    harness.expect(question, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='E05'")), 0);
    EXPECT_EQ(harness.db().count(QStringLiteral("EMPRESAS_LOGOS")), 0);

    // After the delete the window shows E06. That company has a client, so its delete is refused
    // and both rows stay.
    ASSERT_EQ(window->MkCodigoEmpresa()->ClipText(), "E06");
    harness.expect(question, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.prompts().answer(mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    const auto boxes = harness.prompts().messageBoxes();
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("la tabla 'CLIENTES' incluye registros relacionados")))
        << boxes.back().text.toStdString();
    EXPECT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='E06'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("COD_EMPRESA='E06'")), 1);
}

// As a new user would: the toolbar's "Empresa", a new company, its clients,
// a client whose NIF letter is wrong.
TEST(frmEMPRESASAsAUser, AddsACompanyAndAClientWithACorrectedNif)
{
    // Works on demo data for company SAB, and TARVO_HOME points to a temporary folder until the
    // last line restores it.
    WindowHarness harness({.database = {.demoData = true}, .company = QStringLiteral("SAB")});
    masterdata::registerMasterDataWindows();
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    auto& main = platform::form<shell::frmMain>();
    // The three callbacks are replaced with no-ops before loadForm, so loading and showing the
    // main window does not run them.
    main.copiaSeguridad = [](std::int16_t, bool) {};
    main.dialogoImpresora = [](const QString&) {};
    main.verificadorNIFyCCC = [] {};
    ASSERT_TRUE(platform::loadForm(main));
    main.show();
    QApplication::processEvents();

    // Registers the window name with an empty action. harness.window() is then read after the
    // toolbar click has opened it.
    harness.whenShown(QStringLiteral("frmEMPRESAS"), [] {});
    main.Toolbar1_ButtonClick(QStringLiteral("Empresa"));
    QApplication::processEvents();
    auto* window = dynamic_cast<frmEMPRESAS*>(harness.window());
    ASSERT_NE(window, nullptr);
    // Opened from the toolbar, the window is an MDI child, unlike the windows the fixture opens
    // directly.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr) << "a child of the main window";
    ASSERT_GE(window->DatPrimaryRs().Recordset()->RecordCount(), 1);

    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    const std::vector<std::pair<const char*, QString>> typed = {
        {"MkCódigoEmpresa", QStringLiteral("NUE")},
        {"MkCIF", QStringLiteral("B87654321")},
        {"txtNOMBRE_EMPRESA", QStringLiteral("NUEVA EMPRESA")},
        {"txtNOMBLARG_EMPRESA", QStringLiteral("CENTRO")},
        {"txtDOMICILIO_EMPRESA", QStringLiteral("CALLE ANCHA 3")},
        {"txtLOCALIDAD_EMPRESA", QStringLiteral("SALAMANCA")},
        {"MkCPEmpresa", QStringLiteral("37001")},
        {"DCmPROVINCIA_EMPRESA", QStringLiteral("SALAMANCA")},
        {"MkTLF1_EMPRESA", QStringLiteral("923111222")},
        {"MkCCC_EMPRESA", goodAccount()},
        {"MkSUFIJOREC_EMPRESA", QStringLiteral("002")},
        {"TxtREGMERC_EMPRESA", QStringLiteral("REGISTRO MERCANTIL DE SALAMANCA")},
        {"TxtNOMBREP_EMPRESA", QStringLiteral("LUIS PÉREZ")},
        {"MkDNIREP_EMPRESA", QStringLiteral("12345678Z")},
        {"TxtCARGOREP_EMPRESA", QStringLiteral("GERENTE")},
        {"TxtACTIVIDAD_EMPRESA", QStringLiteral("COMEDORES")},
        {"TxtTIPODOMICILIO2_EMPRESA", QStringLiteral("OFICINA")},
        {"TxtDOMICILIO2_EMPRESA", QStringLiteral("PLAZA MAYOR 1")},
        {"TxtLOCALIDAD2_EMPRESA", QStringLiteral("SALAMANCA")},
        {"MkCP2_EMPRESA", QStringLiteral("37002")},
        {"DCmPROVINCIA2_EMPRESA", QStringLiteral("SALAMANCA")},
        {"MkTLF2_1_EMPRESA", QStringLiteral("923333444")},
    };
    // Does the same steps as typeInto, which this test cannot use because it belongs to the
    // fixture.
    for (const auto& [name, text] : typed) {
        QWidget* control = harness.control(QString::fromUtf8(name));
        ASSERT_NE(control, nullptr) << name;
        if (const int page = window->SSTab1()->pageOf(control); page >= 0)
            window->SSTab1()->setTab(page);
        harness.type(QString::fromUtf8(name), text);
    }
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    ASSERT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='NUE'")), 1);

    // The new company has no clients: its client window opens on a new one.
    harness.whenShown(QStringLiteral("frmCLIENTES"), [] {});
    harness.click(QStringLiteral("CmdClientes"));
    QApplication::processEvents();
    auto* clients = dynamic_cast<masterdata::frmCLIENTES*>(harness.window());
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->txtCOD_EMPRESA()->Text(), "NUE");
    // The digits 87654321 leave 10 when divided by 23, which gives the letter X, so the typed A is
    // replaced. The corrected NIF is what gets stored.
    harness.type(QStringLiteral("MkCIF"), QStringLiteral("87654321A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'X'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("COLEGIO NUEVO"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(platform::CStr(harness.db().scalar(
                  QStringLiteral("SELECT NIF_CLIENTE FROM CLIENTES WHERE COD_EMPRESA='NUE'"))),
              "87654321X");

    // Going back to the company window hands over to the client window.
    auto* companyFrame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    auto* clientFrame = qobject_cast<QMdiSubWindow*>(clients->parentWidget());
    ASSERT_NE(companyFrame, nullptr);
    ASSERT_NE(clientFrame, nullptr);
    // Activating the company frame while its client window is open makes the client frame the
    // active one.
    companyFrame->mdiArea()->setActiveSubWindow(companyFrame);
    QApplication::processEvents();
    EXPECT_EQ(companyFrame->mdiArea()->activeSubWindow(), clientFrame);
    // Unregisters the two windows that registerMasterDataWindows added, then deletes the main
    // window and lets its events run before the environment is restored.
    for (const char* name : {"frmEMPRESAS", "frmCLIENTES"})
        platform::unregisterFormMaker(QString::fromLatin1(name));
    delete &main;
    QApplication::processEvents();
    qputenv("TARVO_HOME", previousHome);
}

TEST(frmEMPRESASPicture, OnTheDemoData)
{
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB")});
    demo.registerWindow<frmEMPRESAS>();
    ASSERT_NE(demo.open(QStringLiteral("frmEMPRESAS")), nullptr);
    // Draws the window on the demo data into a picture file and requires the result to be
    // non-empty.
    EXPECT_FALSE(demo.picture(QStringLiteral("frmEMPRESAS.png")).isEmpty());
}

} // namespace


TEST_F(frmEMPRESASTest, TheCodeTakesNoFolderSeparatorsDotsColonsNorControlCharacters)
{
    // The code goes into the export file names.
    frmEMPRESAS* window = open();
    ASSERT_NE(window, nullptr);
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    platform::controls::MaskedEdit* code = window->MkCodigoEmpresa();
    typeInto(*window, QStringLiteral("MkCódigoEmpresa"), QStringLiteral("./:\\E\t1"));
    EXPECT_EQ(code->ClipText(), QStringLiteral("E1"));
    // setText goes through the same filter, so a value made only of dots and slashes ends up
    // empty, and a newline is dropped along with the separators.
    code->setText(QStringLiteral("../.."));
    EXPECT_EQ(code->ClipText(), QString());
    code->setText(QStringLiteral("A\n/:B"));
    EXPECT_EQ(code->ClipText(), QStringLiteral("AB"));
}
