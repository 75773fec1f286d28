// The record-window base on a small window of its own over CLIENTES, on a
// fixture database with scripted message boxes: the load's set-up, change
// marking by user edits only, masked values without literals, Escape, the
// page of the focused field, the data-error box, dependent windows and the
// hand-over on activation, and the remembered position and page; and
// windows made from field tables.

#include "forms/RecordWindow.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tarvolib/clsFGen.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::controls::BoundTextBox;
using platform::controls::MaskedEdit;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");

// A record window with two pages: name and NIF on the first, phone on the
// second; the name is required.
class frmPRUEBA_REGISTRO : public forms::RecordWindow {
    Q_OBJECT
public:
    frmPRUEBA_REGISTRO() : RecordWindow(QStringLiteral("frmPRUEBA_REGISTRO"))
    {
        auto* tab = makeTabControl();
        QWidget* page0 = tab->addPage(QStringLiteral("&Datos"));
        QWidget* page1 = tab->addPage(QStringLiteral("&Teléfonos"));
        nombre = new BoundTextBox(page0);
        nombre->setObjectName(QStringLiteral("TxtNOMBRE_CLIENTE"));
        nombre->setMaxLength(40);
        nif = new MaskedEdit(page0);
        nif->setObjectName(QStringLiteral("MkCIF"));
        nif->setMask(QStringLiteral(">A#######A"));
        telefono = new MaskedEdit(page1);
        telefono->setObjectName(QStringLiteral("MkTLF1"));
        telefono->setMask(QStringLiteral("###\\-###\\ ###"));
        auto* grid0 = new QVBoxLayout(page0);
        grid0->addWidget(nombre);
        grid0->addWidget(nif);
        auto* grid1 = new QVBoxLayout(page1);
        grid1->addWidget(telefono);
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(tab);
        outer->addWidget(NavegadorReg1());
        outer->addWidget(cmdClose());
        bindField(*nombre, QStringLiteral("NOMBRE_CLIENTE"), 0);
        bindField(*nif, QStringLiteral("NIF_CLIENTE"), 0);
        bindField(*telefono, QStringLiteral("TLF1_CLIENTE"), 1);
        setDependentWindow(QStringLiteral("frmPRUEBA_DEPENDIENTE"));
    }

    Q_INVOKABLE bool ValidadoRegistro() override
    {
        tarvolib::clsFGen fgen;
        fgen.setAppOrigen(kTitle);
        return !fgen.Requerido(*nombre);
    }
    Q_INVOKABLE void ValoresPorDefecto() override { ++defaults; }

    using RecordWindow::openDependent;
    using RecordWindow::refusesWhileChanged;
    using RecordWindow::setDependentWindow;

    BoundTextBox* nombre = nullptr;
    MaskedEdit* nif = nullptr;
    MaskedEdit* telefono = nullptr;
    int defaults = 0;
    int contextCleared = 0;

protected:
    void formLoad() override
    {
        loadRecordSource(QStringLiteral("SELECT * FROM CLIENTES ORDER BY NIF_CLIENTE"));
    }
    void clearContext() override { ++contextCleared; }
};

// The windows made from field tables: over CLIENTES, every row valid.
class VentanaClientes : public forms::RecordWindow {
public:
    using RecordWindow::RecordWindow;

    // top above the navigator and the close button.
    void stack(QWidget* top)
    {
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(top);
        outer->addWidget(NavegadorReg1());
        outer->addWidget(cmdClose());
    }

    bool ValidadoRegistro() override { return true; }
    void ValoresPorDefecto() override {}

protected:
    void formLoad() override
    {
        loadRecordSource(QStringLiteral("SELECT * FROM CLIENTES ORDER BY NIF_CLIENTE"));
    }
};

// The same kind of window made from field tables: a page of personal data,
// a page with a phone and a check box that does not bring its page forward.
class frmPRUEBA_TABLA : public VentanaClientes {
    Q_OBJECT
public:
    frmPRUEBA_TABLA() : VentanaClientes(QStringLiteral("frmPRUEBA_TABLA"))
    {
        using namespace forms::campos;
        auto* tab = makeTabControl();
        QWidget* page0 = tab->addPage(QStringLiteral("&Datos"));
        QWidget* page1 = tab->addPage(QStringLiteral("&Teléfonos"));
        datos = new QGridLayout(page0);
        addFields(page0, *datos, {
            text("TxtNOMBRE_CLIENTE", 40).into(nombre).bind("NOMBRE_CLIENTE").label("Nombre:").at(0, 0, 3),
            masked("MkCIF", kMascaraNIF).into(nif).bind("NIF_CLIENTE").label("NIF/CIF:").at(1),
            date("DTP_FALTA_CLIENTE", "Fecha de Alta").into(alta).bind("FALTA_CLIENTE").label("Alta:")
                .labelInto(lblAlta, "lblAlta").at(1, 1),
            notes("OBSV1").into(notas).bind("OBSV1_CLIENTE").cell(3, 0, 4),
        }, 0);
        auto* telefonos = new QGridLayout(page1);
        addFields(page1, *telefonos, {
            masked("MkTLF1", kMascaraTelefono).into(telefono).bind("TLF1_CLIENTE").label("Teléfono 1:").at(0),
            check("chkPUBLICO", "¿Es Público?").into(publico).bind("PUBLICO_CLIENTE").pageless().at(1),
        }, 1);
        stack(tab);
    }

    QGridLayout* datos = nullptr;
    BoundTextBox* nombre = nullptr;
    MaskedEdit* nif = nullptr;
    platform::controls::DatePicker* alta = nullptr;
    QLabel* lblAlta = nullptr;
    BoundTextBox* notas = nullptr;
    MaskedEdit* telefono = nullptr;
    platform::controls::BoundCheckBox* publico = nullptr;
};

// A line window from a field table: captions above the fields, a control
// the window makes itself, a fixed list over a number column, a date set up
// before it is bound, a code without a mask and a hidden key.
class frmPRUEBA_LINEA : public VentanaClientes {
    Q_OBJECT
public:
    frmPRUEBA_LINEA() : VentanaClientes(QStringLiteral("frmPRUEBA_LINEA"))
    {
        using namespace forms::campos;
        auto* campos = new QWidget;
        fila = new QGridLayout(campos);
        addFields(this, *fila, {
            own([](QWidget* parent) { return maskedBox(parent, QStringLiteral("MkCIF"), kMascaraNIF); })
                .into(nif).bind("NIF_CLIENTE").label("NIF").labelAbove(0, 0),
            text("TxtNOMBRE_CLIENTE", 40).into(nombre).bind("NOMBRE_CLIENTE").label("Nombre").labelAbove(0, 1, 2),
            combo("CmbTIPO_ADMON", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}).into(tipo)
                .bind("TIPO_ADMON").label("Tipo").labelAbove(0, 3),
            masked("MkCP", 5).into(cp).bind("CP_CLIENTE").cell(2, 0),
            date("DTP_FALTA_CLIENTE").setUp<platform::controls::DatePicker>([this](platform::controls::DatePicker& p) {
                boundAtSetUp = !p.DataField().isEmpty();
                p.setAllowEmpty(false);
            }).into(alta).bind("FALTA_CLIENTE").cell(2, 1),
            text("txtCOD_EMPRESA", 3).into(empresa).bind("COD_EMPRESA").hidden(),
        });
        stack(campos);
    }

    QGridLayout* fila = nullptr;
    MaskedEdit* nif = nullptr;
    BoundTextBox* nombre = nullptr;
    platform::controls::BoundComboBox* tipo = nullptr;
    MaskedEdit* cp = nullptr;
    platform::controls::DatePicker* alta = nullptr;
    BoundTextBox* empresa = nullptr;
    bool boundAtSetUp = true;
};

// The dependent window: context members as properties.
class frmPRUEBA_DEPENDIENTE : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
public:
    QString CodEmpresa;
};

class RecordWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.db().addClient({.nif = QStringLiteral("A11111111"), .name = QStringLiteral("PRIMERO")});
        harness.db().addClient({.nif = QStringLiteral("B22222222"), .name = QStringLiteral("SEGUNDO")});
        harness.registerWindow<frmPRUEBA_REGISTRO>();
        harness.registerWindow<frmPRUEBA_DEPENDIENTE>();
        harness.registerWindow<frmPRUEBA_TABLA>();
        harness.registerWindow<frmPRUEBA_LINEA>();
    }

    frmPRUEBA_REGISTRO* open() { return harness.open<frmPRUEBA_REGISTRO>(QStringLiteral("frmPRUEBA_REGISTRO")); }

    platform::Variant stored(const QString& column, const QString& nif)
    {
        return harness.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM CLIENTES WHERE NIF_CLIENTE=?1"),
                                   {platform::Variant(nif)});
    }

    WindowHarness harness;
};

TEST_F(RecordWindowTest, LoadSetsUpTheDataControlAndTheNavigator)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    platform::db::DataControl& dat = window->DatPrimaryRs();
    EXPECT_EQ(dat.ConnectionString(), harness.db().connectionString());
    EXPECT_EQ(dat.CursorLocation(), platform::db::adUseClient);
    EXPECT_EQ(dat.CursorType(), platform::db::adOpenStatic);
    EXPECT_EQ(dat.LockType(), platform::db::adLockOptimistic);
    EXPECT_EQ(dat.Mode(), 3);
    EXPECT_EQ(dat.BOFAction(), platform::db::adDoMoveFirst);
    EXPECT_EQ(dat.EOFAction(), platform::db::adDoMoveLast);
    EXPECT_EQ(dat.CommandType(), platform::db::adCmdText);

    regista::RegistaReg1* nav = window->NavegadorReg1();
    EXPECT_EQ(nav->Recordset(), dat.Recordset());
    EXPECT_EQ(nav->FrmParent(), window);
    EXPECT_TRUE(nav->FrmParentEnlazado());
    EXPECT_EQ(nav->TipoFormulario(), regista::FrmRegistro);
    EXPECT_TRUE(nav->AllowAnadir());
    EXPECT_TRUE(nav->AllowDelete());
    EXPECT_FALSE(nav->AllowBuscar());
    EXPECT_FALSE(nav->AllowPrint());
    EXPECT_TRUE(nav->ActualizarEnRegistroNuevo());
    EXPECT_FALSE(nav->RegModif());
    EXPECT_EQ(window->nombre->Text(), "PRIMERO");
}

TEST_F(RecordWindowTest, OnlyTheUsersEditsMarkTheRowChanged)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(window->nombre->Text(), "SEGUNDO");
    EXPECT_FALSE(window->rowChanged()) << "a move is no change";

    harness.click(QStringLiteral("NavegadorReg1/cmdPrev"));
    EXPECT_EQ(window->nombre->Text(), "PRIMERO");
    EXPECT_FALSE(window->rowChanged());

    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("TECLEADO"));
    EXPECT_TRUE(window->rowChanged());
    EXPECT_TRUE(window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdSave"))->isEnabled());
}

TEST_F(RecordWindowTest, MaskedValuesAreStoredWithoutTheirLiterals)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    window->SSTab1()->setTab(1);
    harness.type(QStringLiteral("MkTLF1"), QStringLiteral("912345678"));
    EXPECT_EQ(window->telefono->Text(), "912-345 678");
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("TLF1_CLIENTE"), QStringLiteral("A11111111"))), "912345678");
    EXPECT_FALSE(window->rowChanged());
}

TEST_F(RecordWindowTest, EscapeUndoesTheRowAndLeavesTheCaretInTheField)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    for (const bool changed : {true, false}) {
        if (changed) {
            harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("CAMBIADO"));
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        } else
            harness.focus(QStringLiteral("TxtNOMBRE_CLIENTE"));
        QTest::keyClick(window->nombre->lineEdit(), Qt::Key_Escape);
        EXPECT_EQ(window->nombre->Text(), "PRIMERO") << changed;
        EXPECT_FALSE(window->rowChanged()) << changed;
        EXPECT_EQ(window->focusWidget(), window->nombre->lineEdit()) << changed;
    }
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"), QStringLiteral("A11111111"))), "PRIMERO");
}

// Closed, the window waits to be deleted while its frame in the main
// window's area stays; the program ending meanwhile closes that frame,
// which closes the window again: it goes quietly (its rows are closed and
// there is nothing to ask about them).
TEST_F(RecordWindowTest, ClosedAgainByItsFrameBeforeItIsDeletedItAsksNothing)
{
    QMdiArea area;
    platform::setMdiArea(&area);
    QWidget* made = platform::formByName(QStringLiteral("frmPRUEBA_REGISTRO"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(platform::showMdiChild(*made));
    harness.adopt(made);
    const QPointer<frmPRUEBA_REGISTRO> window = qobject_cast<frmPRUEBA_REGISTRO*>(made);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->hasCurrentRow());

    window->cmdClose_Click();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    area.closeAllSubWindows();
    for (const auto& box : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box: " << box.title.toStdString() << " | " << box.text.toStdString();
    EXPECT_EQ(window->contextCleared, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    platform::setMdiArea(nullptr);
}

TEST_F(RecordWindowTest, FocusingAFieldBringsItsPageForwardWhileThePageIsEnabled)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    platform::controls::TabbedPages* tab = window->SSTab1();
    ASSERT_EQ(tab->Tab(), 0);
    window->telefono->SetFocus();
    EXPECT_EQ(tab->Tab(), 1);
    window->nombre->SetFocus();
    EXPECT_EQ(tab->Tab(), 0);
    tab->setTabEnabled(1, false);
    window->telefono->SetFocus();
    EXPECT_EQ(tab->Tab(), 0) << "a disabled page stays behind";
}

TEST_F(RecordWindowTest, DataErrorsShowTheirNumberAndDescription)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    harness.expect(QStringLiteral("Error de datos nº3421: Error de conversión de tipo de datos."), mb::Critical,
                   kTitle, mb::OK);
    emit window->telefono->DataError(3421, QStringLiteral("Error de conversión de tipo de datos."));

    // The data control's own failures come in the same box, once, and
    // reach the caller.
    harness.prompts().answer(mb::OK);
    window->DatPrimaryRs().setRecordSource(QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_THROW(window->DatPrimaryRs().Refresh(), platform::VbError);
    const auto boxes = harness.prompts().messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("Error de datos nº"))) << boxes.back().text.toStdString();
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("NO_EXISTE"))) << boxes.back().text.toStdString();
    EXPECT_EQ(boxes.back().flags, mb::Critical);
    EXPECT_EQ(boxes.back().title, kTitle);
}

TEST_F(RecordWindowTest, DependentWindowsWaitForASavedRowAndOpenBelowAndRightOfTheOpener)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    platform::moveFrame(*window, QPoint(40, 30));
    const forms::WindowMembers members = {{QStringLiteral("CodEmpresa"), QStringLiteral("E01")}};

    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("CAMBIADO"));
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    EXPECT_TRUE(window->refusesWhileChanged());
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPRUEBA_DEPENDIENTE")));

    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    window->deshacerCambios();
    ASSERT_FALSE(window->refusesWhileChanged());
    QWidget* opened = window->openDependent(QStringLiteral("frmPRUEBA_DEPENDIENTE"), members);
    auto* dependent = dynamic_cast<frmPRUEBA_DEPENDIENTE*>(opened);
    ASSERT_NE(dependent, nullptr);
    EXPECT_EQ(dependent->CodEmpresa, "E01");
    EXPECT_TRUE(dependent->isVisible());
    EXPECT_EQ(platform::frameCornerOf(*dependent),
              QPoint(40 + platform::twipsToPixelsX(330), 30 + platform::twipsToPixelsY(330)));

    // While it is loaded, activating the opener hands over to it.
    EXPECT_TRUE(window->handOverToDependent());
    dependent->close();
    QApplication::processEvents();
    EXPECT_FALSE(window->handOverToDependent());
}

// A dependent window that may also open from elsewhere (the toolbar): the
// opener's activation hands over only to the one it opened itself.
TEST_F(RecordWindowTest, ADependentOpenedElsewhereIsNotHandedOverTo)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    window->setDependentWindow(QStringLiteral("frmPRUEBA_DEPENDIENTE"), true);
    QWidget& elsewhere = platform::form<frmPRUEBA_DEPENDIENTE>();
    ASSERT_TRUE(platform::showModeless(elsewhere));
    EXPECT_FALSE(window->handOverToDependent());
    elsewhere.close();
    QApplication::processEvents();

    QWidget* opened = window->openDependent(QStringLiteral("frmPRUEBA_DEPENDIENTE"), {});
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(window->handOverToDependent());
    opened->close();
    QApplication::processEvents();
}

TEST_F(RecordWindowTest, ReopeningRestoresThePositionAndThePage)
{
    frmPRUEBA_REGISTRO* window = open();
    ASSERT_NE(window, nullptr);
    platform::moveFrame(*window, QPoint(120, 90));
    window->SSTab1()->setTab(1);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmPRUEBA_REGISTRO")));

    frmPRUEBA_REGISTRO* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(platform::frameCornerOf(*again), QPoint(120, 90));
    EXPECT_EQ(again->SSTab1()->Tab(), 1);
    EXPECT_EQ(again->contextCleared, 0);
}

// The text of the label in a cell of grid; empty when none is there.
QString captionAt(QGridLayout& grid, int row, int column)
{
    QLayoutItem* item = grid.itemAtPosition(row, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// Where a field table put a field, and the caption expected in a cell.
struct Cell {
    QWidget* field;
    const char* name;
    int row, column, span;
    const char* caption;
    int captionRow, captionColumn;
};

void expectCells(QGridLayout& grid, std::initializer_list<Cell> cells)
{
    for (const Cell& c : cells) {
        ASSERT_NE(c.field, nullptr) << c.name;
        EXPECT_EQ(c.field->objectName(), QString::fromUtf8(c.name));
        int row = -1, column = -1, rows = 0, columns = 0;
        grid.getItemPosition(grid.indexOf(c.field), &row, &column, &rows, &columns);
        EXPECT_EQ(QList<int>({row, column, rows, columns}), QList<int>({c.row, c.column, 1, c.span})) << c.name;
        EXPECT_EQ(captionAt(grid, c.captionRow, c.captionColumn), QString::fromUtf8(c.caption)) << c.name;
    }
}

// fields in the order Tab reaches them.
QList<QWidget*> inTabOrder(QWidget* window, const QList<QWidget*>& fields)
{
    QList<QWidget*> order;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (fields.contains(w))
            order << w;
    }
    return order;
}

TEST_F(RecordWindowTest, AFieldTableMakesPlacesAndBindsItsFieldsInItsOrder)
{
    auto* window = harness.open<frmPRUEBA_TABLA>(QStringLiteral("frmPRUEBA_TABLA"));
    ASSERT_NE(window, nullptr);
    QGridLayout& grid = *window->datos;

    // Each field in its cell under its name, its caption beside or above it.
    expectCells(grid, {
        {window->nombre, "TxtNOMBRE_CLIENTE", 0, 1, 3, "Nombre:", 0, 0},
        {window->nif, "MkCIF", 1, 1, 1, "NIF/CIF:", 1, 0},
        {window->alta, "DTP_FALTA_CLIENTE", 1, 3, 1, "Alta:", 1, 2},
        {window->notas, "OBSV1", 3, 0, 4, "", 2, 0},
    });
    ASSERT_NE(window->lblAlta, nullptr);
    EXPECT_EQ(window->lblAlta->objectName(), "lblAlta");
    EXPECT_EQ(window->lblAlta->text(), "Alta:");
    EXPECT_EQ(window->nif->MaxLength(), 9);
    EXPECT_EQ(window->nombre->MaxLength(), 40);
    EXPECT_EQ(window->alta->Tag(), "Fecha de Alta");
    EXPECT_EQ(window->publico->checkBox()->text(), "¿Es Público?");

    // Bound: the loaded row shows, and the user's edit marks it changed.
    EXPECT_EQ(window->nombre->Text(), "PRIMERO");
    EXPECT_EQ(window->nif->DataField(), "NIF_CLIENTE");
    EXPECT_EQ(window->publico->DataField(), "PUBLICO_CLIENTE");
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("TECLEADO"));
    EXPECT_TRUE(window->rowChanged());

    // Tab goes through the fields in the table's order.
    const QList<QWidget*> fields = {window->nombre, window->nif, window->alta, window->notas, window->telefono,
                                    window->publico};
    EXPECT_EQ(inTabOrder(window, fields), fields);

    // A field brings its page forward; a pageless one does not.
    platform::controls::TabbedPages* tab = window->SSTab1();
    window->telefono->SetFocus();
    EXPECT_EQ(tab->Tab(), 1);
    window->nombre->SetFocus();
    EXPECT_EQ(tab->Tab(), 0);
    emit window->publico->GotFocus();
    EXPECT_EQ(tab->Tab(), 0) << "pageless";
    emit window->telefono->GotFocus();
    EXPECT_EQ(tab->Tab(), 1);
}

TEST_F(RecordWindowTest, ALineTableSetsCaptionsAboveMakesOwnControlsAndHidesTheKey)
{
    harness.db().execute(QStringLiteral("UPDATE CLIENTES SET TIPO_ADMON = 2, CP_CLIENTE = '28001', "
                                        "FALTA_CLIENTE = '2012-03-04' WHERE NIF_CLIENTE = 'A11111111'"));
    auto* window = harness.open<frmPRUEBA_LINEA>(QStringLiteral("frmPRUEBA_LINEA"));
    ASSERT_NE(window, nullptr);
    QGridLayout& grid = *window->fila;

    // Captions on row 0, each over its field on row 1; none beside or above
    // the others.
    expectCells(grid, {
        {window->nif, "MkCIF", 1, 0, 1, "NIF", 0, 0},
        {window->nombre, "TxtNOMBRE_CLIENTE", 1, 1, 2, "Nombre", 0, 1},
        {window->tipo, "CmbTIPO_ADMON", 1, 3, 1, "Tipo", 0, 3},
        {window->cp, "MkCP", 2, 0, 1, "", 1, 0},
        {window->alta, "DTP_FALTA_CLIENTE", 2, 1, 1, "", 1, 1},
    });
    EXPECT_EQ(captionAt(grid, 1, 2), QString()) << "no caption beside";

    // Bound, each as its kind shows it.
    EXPECT_EQ(window->nif->ClipText(), "A11111111");
    EXPECT_EQ(window->tipo->ListCount(), 3);
    EXPECT_EQ(window->tipo->Text(), "2");
    EXPECT_EQ(window->cp->MaxLength(), 5);
    EXPECT_EQ(window->cp->Text(), "28001");
    EXPECT_EQ(window->alta->Text(), "04/03/2012");
    // The set-up ran on the made picker before it was bound.
    EXPECT_FALSE(window->boundAtSetUp);
    EXPECT_FALSE(window->alta->AllowEmpty());

    // The key is bound but neither laid out nor shown.
    ASSERT_NE(window->empresa, nullptr);
    EXPECT_EQ(grid.indexOf(window->empresa), -1);
    EXPECT_FALSE(window->empresa->isVisibleTo(window));
    EXPECT_EQ(window->empresa->Text(), testsupport::kCompany);

    // A choice of the fixed list reaches the number column as a number.
    harness.type(QStringLiteral("CmbTIPO_ADMON"), QStringLiteral("3"));
    EXPECT_TRUE(window->rowChanged());
    EXPECT_EQ(platform::CInt(window->DatPrimaryRs().Recordset()->Fields(QStringLiteral("TIPO_ADMON")).Value()), 3);
    // Its value is its text: one the list lacks reaches the column too (a
    // combo whose value is its list's row would write Null).
    harness.type(QStringLiteral("CmbTIPO_ADMON"), QStringLiteral("0"));
    const platform::Variant typed = window->DatPrimaryRs().Recordset()->Fields(QStringLiteral("TIPO_ADMON")).Value();
    ASSERT_FALSE(typed.isNull());
    EXPECT_EQ(platform::CInt(typed), 0);

    // Tab goes through the fields in the table's order.
    const QList<QWidget*> fields = {window->nif, window->nombre, window->tipo, window->cp, window->alta};
    EXPECT_EQ(inTabOrder(window, fields), fields);
}

// Where a label and its field sit in their cells, and which cells: a plain
// line, and one whose label spans two columns with its text aligned inside
// it and whose field keeps to its own size on the right of its cells.
TEST(FieldTablePlacing, LabelsSpanAndAlignTheirTextAndFieldsKeepTheirAlignment)
{
    using namespace forms::campos;
    QWidget page;
    auto* grid = new QGridLayout(&page);
    struct Case {
        Field line;
        int labelColumn, labelSpan;
        Qt::Alignment labelText, field;
    };
    const Case cases[] = {
        {text("TxtNOMBRE", 40).label("Nombre:").at(0, 1), 2, 1, QLabel().alignment(), {}},
        {notes("txtEXENCION").label("Exención:").labelText(Qt::AlignRight | Qt::AlignTop).labelSpanning(2)
             .cell(1, 2, 3).aligned(Qt::AlignRight),
         0, 2, Qt::AlignRight | Qt::AlignTop, Qt::AlignRight},
    };
    for (const Case& c : cases) {
        QWidget* field = makeField(&page, c.line);
        QLabel* label = placeField(*grid, c.line, field);
        ASSERT_NE(label, nullptr) << c.line.name.toStdString();
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        EXPECT_EQ(QList<int>({row, column, rows, columns}), QList<int>({c.line.row, c.labelColumn, 1, c.labelSpan}))
            << c.line.name.toStdString();
        EXPECT_EQ(label->parentWidget(), &page) << "made on the grid's widget";
        EXPECT_EQ(label->alignment(), c.labelText) << c.line.name.toStdString();
        EXPECT_EQ(grid->itemAt(grid->indexOf(label))->alignment(), Qt::Alignment{}) << "the label fills its cells";
        grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
        EXPECT_EQ(QList<int>({row, column, rows, columns}), QList<int>({c.line.row, c.line.gridColumn, 1, c.line.span}))
            << c.line.name.toStdString();
        EXPECT_EQ(grid->itemAt(grid->indexOf(field))->alignment(), c.field) << c.line.name.toStdString();
    }
}

} // namespace

#include "RecordWindowTest.moc"
