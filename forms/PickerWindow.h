#pragma once
// The picker: a modal window with a read-only grid over a query run on the
// connection TARVO, narrowed in place while the user types into its filter
// boxes, with OK (also a double click in the grid and Enter in a filter
// box) handing the current row back and Cancel (or the frame) handing back
// nothing. The contract, profile, user and payer pickers derive from it.
//
// What a derived window does:
// - In its constructor: its grid columns (addColumn), its filters
//   (addTextFilter: the rows whose field contains the typed text, each
//   character taken as itself; addChoiceFilter: a code-and-text list whose
//   code "all" or empty adds nothing and whose other entries keep the rows
//   whose field equals the entry's text) and any fields of its own bound
//   to DatPrimaryRs() (the window deletes its children before it).
// - In formLoad(): clears its answer, builds its SELECT and calls
//   loadRows(), inside its own error handling; then chooseFilter() for the
//   starting entry of a choice filter.
// - baseFilter(): the condition every filter starts with.
// - choose(): hands the current row back (cmdOK).
// - clearContext(): clears its public variables when it closes.
//
// What the base does: the grid's remembered view at load (not the window's
// position), the position caption "0/0" or position + "/" + count on every
// move, the grid's header sort, tooltips, grid menu and repaint, the focus
// to the grid and then to the chosen filter box when shown, and on closing
// the context cleared and the recordset closed, errors ignored.
// User-interface thread only.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/controls/RecordsetLink.h"
#include "platform/db/DataControl.h"
#include "platform/db/RecordsetEvents.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataGrid;
class FormsComboBox;
} // namespace platform::controls

namespace forms {

class PickerWindow : public QWidget, public platform::FormBase, private platform::db::RecordsetListener {
    Q_OBJECT
public:
    // --- Actions -------------------------------------------------------------
    // Narrows the rows to the filters (the base condition, then each filter
    // in the order added).
    void FiltraDatos();
    // The criteria FiltraDatos gives the recordset.
    QString filterText() const;
    // Hands the current row back and closes.
    void cmdOK_Click();
    // Closes handing nothing back.
    void cmdCancel_Click();

    // --- Parts ---------------------------------------------------------------
    platform::controls::DataGrid* grdDataGrid() const { return grid_; }
    platform::db::DataControl& DatPrimaryRs() { return dat_; }
    // Shows the data control's caption (the position).
    QLabel* positionLabel() const { return position_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    // name: the window's name, also the owner named by its error boxes.
    PickerWindow(const QString& name, const QString& caption, QWidget* parent = nullptr);

    const platform::ErrorContext& errorContext() const { return errorContext_; }
    // The closing text of a procedure's error box: " de Formulario X." by
    // default, " del Formulario X." for the grid's row change and the data
    // control's move.
    virtual QString closing(const QString& procedure) const;

    // --- Building ------------------------------------------------------------
    void addColumn(const QString& field, const QString& caption, double widthTwips);
    // A box in the frame "Filtros"; keyFilter (when given) sees every typed
    // key first.
    platform::controls::BoundTextBox* addTextFilter(const QString& name, const QString& label, const QString& field,
                                                    int maxLength = 0,
                                                    std::function<void(int&)> keyFilter = {});
    // entries: code and text; allCode: the entry that filters nothing.
    platform::controls::FormsComboBox* addChoiceFilter(const QString& name, const QString& label,
                                                       const QString& field,
                                                       const QList<QPair<QString, QString>>& entries,
                                                       const QString& allCode);
    // The row of labels and fields under the grid, left of the position.
    QHBoxLayout* footer() const { return footer_; }
    // The filter box that gets the focus when the window is shown.
    void setStartingFocus(QWidget* control) { startingFocus_ = control; }

    // --- Loading ---------------------------------------------------------------
    // The grid's remembered view, TARVO opened when closed, sql run on it and
    // its rows handed to DatPrimaryRs and the grid. Errors reach the caller.
    void loadRows(const QString& sql);
    // Sets a choice filter's value (which filters at once).
    void chooseFilter(platform::controls::FormsComboBox& combo, const QString& code);

    // --- What the window adds ------------------------------------------------
    virtual QString baseFilter() const = 0;
    // cmdOK: false (after its message) keeps the window open, nothing handed
    // back.
    virtual bool mayChoose() { return true; }
    // cmdOK: hands the current row back (before the window closes).
    virtual void choose() = 0;
    virtual void clearContext() {}

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Filter {
        QWidget* control = nullptr;
        QString field;
        QString allCode; // choice filters
    };

    // platform::db::RecordsetListener
    void MoveComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                      platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void showPosition();
    void addFilterControl(const QString& label, QWidget& control);
    void connectGrid();

    platform::ErrorContext errorContext_;
    platform::db::DataControl dat_;
    platform::controls::RecordsetLink link_;
    platform::controls::DataGrid* grid_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QGridLayout* filters_ = nullptr;
    QHBoxLayout* footer_ = nullptr;
    QLabel* position_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QWidget* startingFocus_ = nullptr;
    QList<Filter> filterList_;
};

} // namespace forms
