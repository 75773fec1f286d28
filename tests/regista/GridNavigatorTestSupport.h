#pragma once
// What the grid navigator tests share: a log of the navigator's events and
// a table window (a data grid over a data control on PERSONAS, the grid
// navigator bound as a host window binds it, and ValidadoRegistro).

#include "platform/controls/DataGrid.h"
#include "platform/db/DataControl.h"
#include "regista/RegistaReg2.h"
#include "tests/regista/NavigatorTestSupport.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Every event of a grid navigator, in order: "ClickUndoBefore",
// "ClickUndoAfter(0)", "OnError(3021,CmdUndo_Click)", "rsMoveComplete(13)"…
class GridEventLog : public QObject {
    Q_OBJECT
public:
    explicit GridEventLog(regista::RegistaReg2& navigator);

    std::vector<std::string> lines;
    bool continuar = true; // answer to every before-event
    bool mostrar = true;   // Mostrar left by OnError
    // Sets adStatus of every rsRecordChangeComplete seen (0: leave it).
    bool has(const std::string& line) const;
    std::vector<std::string> starting(const std::string& prefix) const;
    void clear() { lines.clear(); }

private:
    void note(const std::string& line) { lines.push_back(line); }
};

// A table window: the grid shows PERSONAS through the data control; the
// navigator is bound in the constructor as a host binds it (AppOrigen
// "Personas", FrmTabla, then ControlesNav and Deshacer).
class TestTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit TestTableWindow(const navtest::PeopleDb& db,
                             const QString& sql = QStringLiteral("SELECT * FROM PERSONAS ORDER BY ID"));
    ~TestTableWindow() override;

    regista::RegistaReg2& nav() { return *nav_; }
    platform::controls::DataGrid& grid() { return *grid_; }
    platform::db::DataControl& dataControl() { return data_; }
    std::shared_ptr<platform::db::Recordset> recordset() const { return data_.Recordset(); }

    // Refuses with "Escriba el nombre." titled "Personas" while valid is False.
    Q_INVOKABLE bool ValidadoRegistro();
    bool valid = true;
    int validations = 0;

private:
    platform::db::DataControl data_;
    platform::controls::DataGrid* grid_ = nullptr;
    regista::RegistaReg2* nav_ = nullptr;
};

// Types text into the current cell of the grid as a user does.
void typeIntoGrid(platform::controls::DataGrid& grid, const QString& text);
// Sends one key to the widget holding the grid's keyboard (editor or grid).
void pressKey(platform::controls::DataGrid& grid, int key);
// The clerk's click on the cell of that row and column.
void chooseCell(platform::controls::DataGrid& grid, int row, int column);

} // namespace gridtest
