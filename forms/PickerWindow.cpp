/*
 * Builds the picker window: a "Filtros" frame whose controls sit one per column, a read-only grid
 * and a bottom row of derived fields, position caption and OK/Cancel buttons. Each filter added is
 * recorded in filterList_, and any change to it calls FiltraDatos, which turns the base filter
 * plus every non-empty filter into one criteria string and sets it on the open recordset. The
 * grid, the RecordsetLink and the position caption all read the same data control, dat_, which
 * loadRows fills. Handlers run inside platform::guarded, whose error box ends with the text from
 * closing().
 */
#include "forms/PickerWindow.h"

#include "forms/ConsultasSelector.h"
#include "forms/GridHabits.h"
#include "forms/Libreria.h"
#include "forms/WindowParts.h"

#include "app/AppTitle.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace forms {

namespace db = platform::db;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::DataGrid;
using platform::controls::FormsComboBox;

namespace {

// Icon-only button drawn from the current style's standard pixmap; the 48-pixel minimum width
// keeps it usable with no text.
QPushButton* pictureButton(const QString& name, QStyle::StandardPixmap picture, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(tip);
    button->setMinimumWidth(48);
    return button;
}

} // namespace

// link_ is handed a callback to showPosition, so the position caption follows the recordset that
// dat_ carries.
PickerWindow::PickerWindow(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), errorContext_(platform::OwnerKind::Form, name), link_(this, [this] { showPosition(); })
{
    setObjectName(name);
    setWindowTitle(caption);

    frame_ = new QGroupBox(QStringLiteral("Filtros"), this);
    filters_ = new QGridLayout(frame_);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGrid"));
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);

    position_ = forms::positionLabel("DatPrimaryRs", this);

    cmdOK_ = pictureButton(QStringLiteral("cmdOK"), QStyle::SP_DialogOkButton,
                           QStringLiteral("Acepta la selección y cierra la ventana"), this);
    cmdCancel_ = pictureButton(QStringLiteral("cmdCancel"), QStyle::SP_DialogCancelButton,
                               QStringLiteral("Cancela la selección y cierra la ventana"), this);

    // footer_ sits before the stretch, so the fields a derived window adds stay at the left and
    // the position and buttons at the right.
    footer_ = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(footer_);
    bottom->addStretch(1);
    bottom->addWidget(position_);
    bottom->addSpacing(12);
    bottom->addWidget(cmdOK_);
    bottom->addWidget(cmdCancel_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame_);
    outer->addWidget(grid_, 1);
    outer->addLayout(bottom);
    resize(640, 420);

    // The grid and link_ read the same data control, so the rows loadRows hands to dat_ reach
    // both.
    grid_->setDataSource(&dat_);
    link_.setDataControl(&dat_);

    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connectGrid();
}

QString PickerWindow::closing(const QString& procedure) const
{
    // Only the grid's row change and the data control's move take the article "del"; every other
    // procedure, such as "cmdOK_Click", takes "de".
    const bool del = procedure == QLatin1String("grdDataGrid_RowColChange")
                     || procedure == QLatin1String("datPrimaryRS_MoveComplete");
    return errorContext_.closing(procedure, del ? platform::Article::Del : platform::Article::De);
}

void PickerWindow::connectGrid()
{
    // A double click in the grid does exactly what OK does, including the mayChoose check.
    connect(grid_, &DataGrid::DblClick, this, [this] { cmdOK_Click(); });
    connectGridHabits(*this, *grid_,
                      {[this] { return dat_.Recordset(); },
                       [this](const QString& procedure) { return closing(procedure); }, true});
}

void PickerWindow::addColumn(const QString& field, const QString& caption, double widthTwips)
{
    grid_->Columns().Add(field, caption, widthTwips);
}

void PickerWindow::addFilterControl(const QString& label, QWidget& control)
{
    // Called before the filter joins the list: one column per filter.
    const int column = static_cast<int>(filterList_.size());
    auto* caption = new QLabel(label, frame_);
    // The buddy lets the label's mnemonic move the focus to the filter control.
    caption->setBuddy(&control);
    filters_->addWidget(caption, 0, column);
    filters_->addWidget(&control, 1, column);
}

BoundTextBox* PickerWindow::addTextFilter(const QString& name, const QString& label, const QString& field,
                                          int maxLength, std::function<void(int&)> keyFilter)
{
    auto* box = new BoundTextBox(frame_);
    box->setObjectName(name);
    // A maxLength of zero or less leaves the box's own limit in place.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    addFilterControl(label, *box);
    // Text filters keep an empty allCode; filterText tells the two kinds apart by the control's
    // type, not by this field.
    filterList_.append({box, field, QString()});
    connect(box, &BoundTextBox::KeyPress, this, [this, keyFilter](int& keyAscii) {
        // Enter (key 13) accepts at once and is never passed to keyFilter.
        if (keyAscii == 13) {
            cmdOK_Click();
            return;
        }
        if (keyFilter)
            keyFilter(keyAscii);
    });
    connect(box, &BoundTextBox::Change, this, [this] { FiltraDatos(); });
    return box;
}

FormsComboBox* PickerWindow::addChoiceFilter(const QString& name, const QString& label, const QString& field,
                                             const QList<QPair<QString, QString>>& entries, const QString& allCode)
{
    auto* combo = new FormsComboBox(frame_);
    combo->setObjectName(name);
    // The first column has width 0, so only the text shows; Value returns the code (bound column
    // 1) and Text the shown text (column 2).
    combo->setStyle(platform::controls::fmStyleDropDownList);
    combo->setColumnCount(2);
    combo->setColumnWidths(QStringLiteral("0;53"));
    combo->setListWidth(54);
    std::vector<std::vector<Variant>> rows;
    for (const auto& [code, text] : entries)
        rows.push_back({Variant(code), Variant(text)});
    combo->setList(std::move(rows));
    combo->setBoundColumn(1);
    combo->setTextColumn(2);
    addFilterControl(label, *combo);
    filterList_.append({combo, field, allCode});
    connect(combo, &FormsComboBox::Change, this, [this] { FiltraDatos(); });
    return combo;
}

void PickerWindow::chooseFilter(FormsComboBox& combo, const QString& code)
{
    combo.setValue(Variant(code));
}

void PickerWindow::loadRows(const QString& sql)
{
    shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
    // The query's rows replace dat_'s recordset; the grid configuration is loaded before them.
    dat_.setRecordset(consultasSelector::leeFilas(sql));
    grid_->Refresh();
    // Called directly so the caption matches the new rows before any move happens.
    showPosition();
}

QString PickerWindow::filterText() const
{
    QList<consultasSelector::CriterioFiltro> criterios;
    // The criteria keep the order in which the filters were added.
    for (const Filter& filter : filterList_) {
        if (auto* box = qobject_cast<BoundTextBox*>(filter.control)) {
            if (!box->Text().isEmpty())
                criterios.append({filter.field, box->Text(), false});
        } else if (auto* combo = qobject_cast<FormsComboBox*>(filter.control)) {
            // Nz turns a null Value into an empty string, so a combo with nothing chosen adds no
            // criterion. Example: with allCode "0", choosing code "2" shown as "Baja" adds field =
            // "Baja", while choosing "0" adds nothing.
            const QString code = platform::CStr(fgen().Nz(combo->Value(), Variant(QString())));
            if (!code.isEmpty() && code != filter.allCode)
                criterios.append({filter.field, combo->Text(), true});
        }
    }
    return consultasSelector::filtro(baseFilter(), criterios);
}

void PickerWindow::FiltraDatos()
{
    platform::guarded(closing(QStringLiteral("FiltraDatos")), app::appTitle(), [this] {
        const auto rs = dat_.Recordset();
        // Without an open recordset (for example, a Change fired before loadRows), filtering does
        // nothing.
        if (!rs || rs->State() != db::adStateOpen)
            return;
        // The filter is applied to the rows already loaded, and no query is run again.
        rs->setFilter(Variant(filterText()));
        grid_->Refresh();
        showPosition();
    });
}

void PickerWindow::MoveComplete(db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&)
{
    showPosition();
}

void PickerWindow::showPosition()
{
    platform::guarded(closing(QStringLiteral("datPrimaryRS_MoveComplete")), app::appTitle(), [this] {
        // Reset first, so "0/0" stays shown when the recordset is missing, empty or fails below.
        dat_.setCaption(QStringLiteral("0/0"));
        position_->setText(dat_.Caption());
        platform::ignoringErrors(platform::anyError, [this] {
            const auto rs = dat_.Recordset();
            if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0)
                return;
            const int at = rs->AbsolutePosition();
            // Positions below 1 mean there is no current row, and "0/0" is kept.
            if (at < 1)
                return;
            // Example: the third of 25 rows shows "3/25".
            dat_.setCaption(QString::number(at) + QLatin1Char('/') + QString::number(rs->RecordCount()));
            position_->setText(dat_.Caption());
        });
    });
}

void PickerWindow::cmdOK_Click()
{
    platform::guarded(closing(QStringLiteral("cmdOK_Click")), app::appTitle(), [this] {
        if (!mayChoose())
            return;
        // choose runs before close, because closeEvent closes the recordset that the current row
        // comes from.
        choose();
        close();
    });
}

void PickerWindow::cmdCancel_Click()
{
    close();
}

void PickerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Deferred until the show has been processed; the grid gets the focus first, then the starting
    // filter box when one is set.
    QTimer::singleShot(0, this, [this] {
        platform::guarded(closing(QStringLiteral("Form_Activate")), app::appTitle(), [this] {
            grid_->SetFocus();
            if (startingFocus_)
                startingFocus_->setFocus();
        });
    });
}

void PickerWindow::closeEvent(QCloseEvent* event)
{
    platform::guarded(closing(QStringLiteral("Form_Unload")), app::appTitle(), [this] {
        // The derived window's variables are cleared before the recordset closes.
        clearContext();
        platform::ignoringErrors(platform::anyError, [this] {
            const auto rs = dat_.Recordset();
            if (rs && rs->State() == db::adStateOpen)
                rs->Close();
        });
    });
    // The close is always accepted, even when the guarded block reported an error.
    event->accept();
}

} // namespace forms
