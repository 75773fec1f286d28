/*
 * Turns a navigator's signals into text lines in the order they fire; tests steer the
 * before-events through continuar and the OnError display through mostrar. Builds a table window
 * that wires a data control, a grid and a navigator the way a host form does, with a
 * ValidadoRegistro the navigator can call. Drives the grid as a user would, with synthesized key
 * events and mouse clicks. Keys go to the open cell editor when there is one, else to the grid.
 */
#include "tests/regista/GridNavigatorTestSupport.h"

#include "platform/Prompts.h"

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace gridtest {

namespace db = platform::db;
using regista::RegistaReg2;

GridEventLog::GridEventLog(RegistaReg2& n)
{
    // Formats the reason code, so reason 13 gives "rsMoveComplete(13)".
    auto reason = [](int r) { return "(" + std::to_string(r) + ")"; };
    connect(&n, &RegistaReg2::rsMoveComplete, this,
            [this, reason](db::EventReasonEnum r, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                note("rsMoveComplete" + reason(r));
            });
    connect(&n, &RegistaReg2::rsRecordChangeComplete, this,
            [this, reason](db::EventReasonEnum r, int, const platform::VbError*, db::EventStatusEnum&,
                           db::Recordset&) { note("rsRecordChangeComplete" + reason(r)); });
    connect(&n, &RegistaReg2::rsWillChangeRecord, this,
            [this, reason](db::EventReasonEnum r, int, db::EventStatusEnum&, db::Recordset&) {
                note("rsWillChangeRecord" + reason(r));
            });
    // Each before-handler reads continuar when the signal fires, through the captured this and not
    // a copy, so a test can change the answer between clicks.
    auto before = [this](const char* name) {
        return [this, name](bool& boContinuar) {
            boContinuar = continuar;
            note(name);
        };
    };
    auto after = [this](const char* name) {
        // Turns the after-event's success flag into a suffix: "ClickSaveAfter(1)" or
        // "ClickSaveAfter(0)".
        return [this, name](bool ok) { note(std::string(name) + (ok ? "(1)" : "(0)")); };
    };
    connect(&n, &RegistaReg2::ClickFirstBefore, this, before("ClickFirstBefore"));
    connect(&n, &RegistaReg2::ClickFirstAfter, this, after("ClickFirstAfter"));
    connect(&n, &RegistaReg2::ClickPrevBefore, this, before("ClickPrevBefore"));
    connect(&n, &RegistaReg2::ClickPrevAfter, this, after("ClickPrevAfter"));
    connect(&n, &RegistaReg2::ClickNextBefore, this, before("ClickNextBefore"));
    connect(&n, &RegistaReg2::ClickNextAfter, this, after("ClickNextAfter"));
    connect(&n, &RegistaReg2::ClickLastBefore, this, before("ClickLastBefore"));
    connect(&n, &RegistaReg2::ClickLastAfter, this, after("ClickLastAfter"));
    connect(&n, &RegistaReg2::ClickNewBefore, this, before("ClickNewBefore"));
    connect(&n, &RegistaReg2::ClickNewAfter, this, after("ClickNewAfter"));
    connect(&n, &RegistaReg2::ClickUndoBefore, this, before("ClickUndoBefore"));
    connect(&n, &RegistaReg2::ClickUndoAfter, this, after("ClickUndoAfter"));
    connect(&n, &RegistaReg2::ClickSaveBefore, this, before("ClickSaveBefore"));
    connect(&n, &RegistaReg2::ClickSaveAfter, this, after("ClickSaveAfter"));
    connect(&n, &RegistaReg2::ClickDelBefore, this, before("ClickDelBefore"));
    connect(&n, &RegistaReg2::ClickDelAfter, this, after("ClickDelAfter"));
    connect(&n, &RegistaReg2::OnError, this,
            [this](int number, const QString&, const QString&, const QString&, const QString& procedure,
                   bool& show) {
                // Logs only the number and the procedure, for example
                // "OnError(3704,ControlesNav)". It then leaves the show flag set to mostrar.
                note("OnError(" + std::to_string(number) + "," + procedure.toStdString() + ")");
                show = mostrar;
            });
    connect(&n, &RegistaReg2::Click, this, [this] { note("Click"); });
}

bool GridEventLog::has(const std::string& line) const
{
    // Exact match only. Use starting() to match by prefix.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> GridEventLog::starting(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// ---------------------------------------------------------------------------

TestTableWindow::TestTableWindow(const navtest::PeopleDb& db, const QString& sql)
{
    setObjectName(QStringLiteral("frmPersonas"));
    // The title "Personas" matches the AppOrigen set below and the titles the tests expect on
    // message boxes.
    setWindowTitle(QStringLiteral("Personas"));
    resize(520, 300);
    data_.setConnectionString(db.connectionString());
    data_.setRecordSource(sql);
    // Refresh opens the query, so data_.Recordset() exists before the grid and the navigator are
    // bound to it.
    data_.Refresh();

    auto* layout = new QVBoxLayout(this);
    grid_ = new platform::controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("dbgPersonas"));
    grid_->Columns().Add(QStringLiteral("ID"), QStringLiteral("Código"));
    grid_->Columns().Add(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
    grid_->Columns().Add(QStringLiteral("CIUDAD"), QStringLiteral("Ciudad"));
    grid_->setDataSource(&data_);
    layout->addWidget(grid_);
    nav_ = new RegistaReg2(this);
    layout->addWidget(nav_);

    // Binds in a fixed order: recordset, grid, parent window and data control first, then the
    // flags. ControlesNav then computes the buttons, and Deshacer() clears the modified flag.
    nav_->setAppOrigen(QStringLiteral("Personas"));
    nav_->setRecordset(data_.Recordset());
    nav_->setDataGrid(grid_);
    nav_->setFrmParent(this);
    nav_->setDataControlADO(&data_);
    nav_->setTipoFormulario(regista::FrmTabla);
    nav_->setAllowAnadir(true);
    nav_->setAllowDelete(true);
    nav_->setBOFAction(regista::adDoMoveFirst);
    nav_->setEOFAction(regista::adDoMoveLast);
    nav_->ControlesNav();
    nav_->Deshacer();

    // Shows the window, activates it and gives the grid focus, then processes events, so clicks
    // and keys reach a visible, focused grid.
    show();
    activateWindow();
    QApplication::setActiveWindow(this);
    grid_->setFocus();
    QApplication::processEvents();
}

// nav_ and grid_ are Qt children, which ~QWidget would delete only after data_, a member, was
// already destroyed. Deleting them here runs first. Qt unlinks a deleted child from its parent, so
// nothing is deleted twice.
TestTableWindow::~TestTableWindow()
{
    // The navigator and the grid go before the data control they use.
    delete nav_;
    delete grid_;
}

bool TestTableWindow::ValidadoRegistro()
{
    // Counts every call, refused or not, so tests can check whether the navigator asked the host
    // to validate.
    ++validations;
    if (!valid)
        platform::MsgBox(QStringLiteral("Escriba el nombre."), platform::mb::Exclamation, QStringLiteral("Personas"));
    return valid;
}

namespace {

QWidget* keyTarget(platform::controls::DataGrid& grid)
{
    // While a cell is being edited, its editor holds the keyboard.
    if (grid.cellEditor())
        return grid.cellEditor();
    return &grid;
}

void sendKey(platform::controls::DataGrid& grid, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // keyTarget is looked up again for the release, so if the press opened an editor, the release
    // goes to that editor.
    QApplication::sendEvent(keyTarget(grid), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(keyTarget(grid), &release);
}

} // namespace

void typeIntoGrid(platform::controls::DataGrid& grid, const QString& text)
{
    for (const QChar c : text) {
        // Qt's key codes for letters and digits equal their uppercase ASCII codes, so 'a' is sent
        // as Qt::Key_A. Any other character goes as Key_unknown, carrying only its text.
        const char16_t u = c.toUpper().unicode();
        const int key = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? int(u) : int(Qt::Key_unknown);
        sendKey(grid, key, QString(c));
    }
}

void chooseCell(platform::controls::DataGrid& grid, int row, int column)
{
    // Clicks the centre of the cell's rectangle on the viewport, then processes events so the
    // selection has settled on return.
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
}

void pressKey(platform::controls::DataGrid& grid, int key)
{
    QString text;
    // Escape and Return carry their control characters as text, as a real keyboard sends them.
    // Other keys carry no text.
    if (key == Qt::Key_Escape)
        text = QString(QChar(27));
    else if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    sendKey(grid, key, text);
}

} // namespace gridtest
