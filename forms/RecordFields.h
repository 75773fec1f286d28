#pragma once
// Making the fields of the record windows: named input controls
// with their masks, lengths and display names, data combos over the data
// environment's commands, the upper-casing key filters, label + field rows
// on a grid, and the field table a record window's fields are made from.

#include "platform/controls/BoundWidget.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace platform::controls {
class BoundCheckBox;
class BoundComboBox;
class BoundTextBox;
class BoundWidget;
class DataCombo;
class DataGrid;
class DatePicker;
class FormsComboBox;
class MaskedEdit;
} // namespace platform::controls

namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace forms::campos {

// Stops the window's making: the field made is not the Control its table
// line wants (into, setUp); names the field and both classes.
[[noreturn]] void wrongFieldType(const platform::controls::BoundWidget& made, const char* wanted);

// The made control as the Control a table line wants; a slip of the table
// fails here, when the window is made.
template <class Control>
Control& fieldAs(platform::controls::BoundWidget* made)
{
    static_assert(std::is_base_of_v<platform::controls::BoundWidget, Control>,
                  "a field table line holds a bound control");
    auto* control = dynamic_cast<Control*>(made);
    if (!control)
        wrongFieldType(*made, Control::staticMetaObject.className());
    return *control;
}

inline const QString kMascaraNIF = QStringLiteral(">A#######A");
inline const QString kMascaraCP = QStringLiteral("#####");
inline const QString kMascaraTelefono = QStringLiteral("###\\-###\\ ###");
inline const QString kMascaraCCC = QStringLiteral("####\\ ####\\ ##\\ ##########");

platform::controls::BoundTextBox* textBox(QWidget* parent, const QString& name, int maxLength);
// How a box that only shows behaves: it is locked; Tab and clicks pass it
// by when skipsFocus; its text keeps to the right when right; it has the
// locked fields' light yellow when tinted.
struct ReadOnly {
    bool skipsFocus = false;
    bool right = false;
    bool tinted = false;
};
// The usual box that only shows: locked, and Tab passes it by.
inline constexpr ReadOnly kShownOnly{.skipsFocus = true};
// Makes box a box that only shows, as how says: the one way a window makes
// a read-only box (a table line asks for it with Field::readOnly).
void makeReadOnly(platform::controls::BoundTextBox& box, ReadOnly how = {});
// A text box of maxLength made read-only, skipped by the focus and
// right-aligned when right (a line's description, price and amount).
platform::controls::BoundTextBox* shownBox(QWidget* parent, const QString& name, int maxLength, bool right);
// A line's units: right-aligned, "#,##0.00".
platform::controls::BoundTextBox* unitsBox(QWidget* parent, const QString& name);
// Multi-line with a vertical scroll bar, no limit.
platform::controls::BoundTextBox* notesBox(QWidget* parent, const QString& name);
// Prompt "_"; MaxLength the mask's positions, room for them. Without a
// mask: no prompt, MaxLength unlimited and the box's own width.
platform::controls::MaskedEdit* maskedBox(QWidget* parent, const QString& name, const QString& mask,
                                          const QString& format = {});
// The province of a typed postal code chosen in the province combo; true
// when that changed it (an empty code changes nothing).
bool provinciaDeCP(const QString& cp, platform::controls::DataCombo& provincia);
// A new row's company and contract: the opener's when it gave a company,
// otherwise the working ones.
void empresaContratoPorDefecto(platform::controls::BoundTextBox& empresa, platform::controls::BoundTextBox& contrato,
                               const QString& codEmpresa, const QString& codContrato);
// A new row's province and municipality: the working ones (the municipality
// only when one is set).
void provinciaMunicipioPorDefecto(platform::controls::DataCombo& provincia, platform::controls::DataCombo& municipio);
// Lists in municipio (through its row source municipios) the municipalities
// of the province chosen in provincia; nothing happens while none or no
// number is chosen. The stored municipality stays until another is chosen.
// A failure other than a type mismatch is reported with closing.
void filtraMunicipios(const platform::controls::DataCombo& provincia, platform::db::DataControl& municipios,
                      platform::controls::DataCombo& municipio, const QString& closing);

// LongitudExacta on a masked box, whose value holds the typed positions
// only: the mask's literals count towards its length.
bool longitudMascaraIncorrecta(platform::controls::MaskedEdit& box, bool permitirVacio);
// "dd/MM/yyyy", may be empty ("Ninguna"), "Hoy"; tag: its display name.
platform::controls::DatePicker* datePicker(QWidget* parent, const QString& name, const QString& tag = {});
platform::controls::BoundCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
// A combo box whose value is its text, offering items.
platform::controls::BoundComboBox* fixedCombo(QWidget* parent, const QString& name, const QStringList& items);
// A data combo that shows listField and stands for boundColumn.
platform::controls::DataCombo* dataCombo(QWidget* parent, const QString& name, const QString& listField,
                                         const QString& boundColumn);
// The concept box of a line window, "CmbF_COD_CONCEPTO": completes what is
// typed, codes of 5, 12 rows shown; style fmStyleDropDownList or
// fmStyleDropDownCombo.
platform::controls::FormsComboBox* conceptCombo(QWidget* parent, int style);
// Its columns: code (bound and shown), name, description (hidden) and
// price, 337 wide.
void columnasListaConceptos(platform::controls::FormsComboBox& combo);
// Fills it with the rows of sql; a failure shows "Error al cargar los datos
// en el control desplegable "Concepto"." (critical, application title).
void cargaListaConceptos(platform::controls::FormsComboBox& combo, const QString& sql);
// The check of a line's concept box: with no concept chosen (which reads as
// Null, and Null passes clsFGen::Requerido) the empty-datum message naming
// the box by its Tag, the focus to it, and true.
bool conceptoSinElegir(platform::controls::FormsComboBox& combo);
// Its list: the rows of a data-environment command, opened when closed
// (TARVO must be open).
void listFromCommand(platform::controls::DataCombo& combo, const QString& command);

// Typed characters go through filter (FGenerales' upper-casing filters).
void keyFilter(platform::controls::BoundWidget& field, void (*filter)(int& keyAscii));

// A read-only grid column: bound field, caption, width in twips, number
// format ("" for none), shown or hidden.
struct ColumnaFija {
    const char* field;
    const char* caption;
    double width;
    const char* format;
    bool visible;
};
// Adds the columns, each locked, to a grid that neither adds nor updates
// rows.
void columnasFijas(platform::controls::DataGrid& grid, std::initializer_list<ColumnaFija> columns);

// label in column 2 * pair, field in the next one, on row.
QLabel* addRow(QGridLayout& grid, int row, const QString& label, QWidget* field, int pair = 0);

// Where at() puts a table line's field across its row. An int is the
// pair-th pair of columns: the label in column 2 * pair, the field in the
// next one.
struct Place {
    Place(int pair) : fieldColumn(2 * pair + 1) {}
    int fieldColumn;
    bool labelAbove = false; // the label in the row above, same column
};
// The field in gridColumn; its label, if any, in the column(s) just before.
inline Place inColumn(int gridColumn)
{
    Place place(0);
    place.fieldColumn = gridColumn;
    return place;
}
// The field in gridColumn, its label in the same column of the row above.
inline Place underLabel(int gridColumn)
{
    Place place = inColumn(gridColumn);
    place.labelAbove = true;
    return place;
}

// One line of a field table: the control, the column it is bound to, the
// caption on its left and its cell on the grid. Built by the makers below
// and the chained setters, e.g.
//   text("TxtNOMBRE", 40).bind("NOMBRE").label("Nombre:").at(1)
// A table holds the window's fields only: what reacts to them is wired
// apart, once the table is made.
struct Field {
    enum class Kind { Text, Notes, Masked, Date, Check, List, Combo, Own };

    Kind kind = Kind::Text;
    QString name;    // object name
    QString column;  // bound column; empty: not bound
    QString caption; // the label's; empty: no label (a check box has its own)
    int row = 0;
    int gridColumn = 1; // the field's; the label is in the column before
    bool captionAbove = false; // the label is in the row above, same column
    int span = 1;
    Qt::Alignment alignment;  // the field's in its cell; none: filling it
    int labelSpan = 1;        // columns of the label beside, ending before the field's
    Qt::Alignment labelTextAlignment; // the label's text; none: the label's own
    int maxLength = 0;    // Text; Masked without a mask
    QString mask;         // Masked
    QString format;       // Masked: display format
    QString controlText;  // Check: its caption
    QString tag;          // its display name (Tag)
    QString listField;    // List: the column shown
    QString boundColumn;  // List: the column it stands for
    QStringList items;    // Combo: its fixed list
    bool followsPage = true; // focusing it brings its page forward
    bool placed = true;      // false: made and bound, laid out nowhere, hidden
    bool shownOnly = false;  // a read-only text box, as readOnlyAs says
    ReadOnly readOnlyAs;
    QString labelName;    // the label's object name
    Qt::Alignment labelAlignment;
    std::function<platform::controls::BoundWidget*(QWidget* parent)> make; // Own
    std::function<void(platform::controls::BoundWidget*)> prepare;
    std::function<void(platform::controls::BoundWidget*)> keep;
    std::function<void(QLabel*)> keepLabel;

    Field& bind(const QString& boundTo) { column = boundTo; return *this; }
    Field& named(const QString& displayName) { tag = displayName; return *this; }
    Field& label(const QString& text, Qt::Alignment alignment = {})
    {
        caption = text;
        labelAlignment = alignment;
        return *this;
    }
    // The one way a line is placed: its field on fieldRow where place says
    // (by default the first label + field pair), spanning columns, e.g.
    //   .at(1)  .at(1, 1)  .at(8, 0, 3)  .at(4, inColumn(2), 2)  .at(1, underLabel(0))
    Field& at(int fieldRow, Place place = 0, int columns = 1)
    {
        row = fieldRow;
        gridColumn = place.fieldColumn;
        captionAbove = place.labelAbove;
        span = columns;
        return *this;
    }
    // at(gridRow, inColumn(fieldColumn), columns); the field-table tests
    // still place lines so, windows use at().
    Field& cell(int gridRow, int fieldColumn, int columns = 1)
    {
        return at(gridRow, inColumn(fieldColumn), columns);
    }
    // at(captionRow + 1, underLabel(column), columns); the field-table tests
    // still place lines so, windows use at().
    Field& labelAbove(int captionRow, int column, int columns = 1)
    {
        return at(captionRow + 1, underLabel(column), columns);
    }
    // The field sized to its own hint and placed in its cell by alignment.
    Field& aligned(Qt::Alignment inCell) { alignment = inCell; return *this; }
    // The label beside spanning columns (the last one just before the field).
    Field& labelSpanning(int columns) { labelSpan = columns; return *this; }
    // The label's text aligned so within the label, which fills its cell.
    Field& labelText(Qt::Alignment textAlignment) { labelTextAlignment = textAlignment; return *this; }
    // Bound on a page but not bringing it forward when focused.
    Field& pageless() { followsPage = false; return *this; }
    // Made, bound and hidden, on no grid (a key column the window never
    // shows).
    Field& hidden() { placed = false; return *this; }
    // A text box that only shows, as makeReadOnly() makes it.
    Field& readOnly(ReadOnly how = {})
    {
        shownOnly = true;
        readOnlyAs = how;
        return *this;
    }
    // setUp runs on the made control (of type Control) before it is bound.
    template <class Control, class SetUp>
    Field& setUp(SetUp setUp)
    {
        static_assert(std::is_base_of_v<platform::controls::BoundWidget, Control>,
                      "a field table line sets up a bound control");
        prepare = [setUp](platform::controls::BoundWidget* made) { setUp(fieldAs<Control>(made)); };
        return *this;
    }
    // The made control is stored in member, whose type must be the kind's
    // control or one of its bases: checked when the field is made.
    template <class Control>
    Field& into(Control*& member)
    {
        static_assert(std::is_base_of_v<platform::controls::BoundWidget, Control>,
                      "a field table line stores a bound control");
        keep = [&member](platform::controls::BoundWidget* made) { member = &fieldAs<Control>(made); };
        return *this;
    }
    // The label gets objectName and is stored in member.
    Field& labelInto(QLabel*& member, const QString& objectName)
    {
        labelName = objectName;
        keepLabel = [&member](QLabel* made) { member = made; };
        return *this;
    }
};

// A record window's fields in their tab order.
using FieldTable = std::vector<Field>;

// A text box of maxLength (0: no limit) as textBox().
Field text(const QString& name, int maxLength);
// A notes box as notesBox().
Field notes(const QString& name);
// A masked box as maskedBox().
Field masked(const QString& name, const QString& mask, const QString& format = {});
// A masked box without a mask, taking up to maxLength characters.
Field masked(const QString& name, int maxLength);
// A date picker as datePicker(); tag: its display name.
Field date(const QString& name, const QString& tag = {});
// A check box with its own caption.
Field check(const QString& name, const QString& caption);
// A data combo as dataCombo().
Field list(const QString& name, const QString& listField, const QString& boundColumn);
// A plain combo box with a fixed list of its own, as fixedCombo().
Field combo(const QString& name, const QStringList& items);
// A control the window makes itself (with its object name) on the parent
// it is given, made in its turn.
Field own(std::function<platform::controls::BoundWidget*(QWidget* parent)> make);

// The control a table line describes, on parent, handed to its keep.
platform::controls::BoundWidget* makeField(QWidget* parent, const Field& field);
// Its label (when it has a caption) and the control on grid, the label
// beside or above it; the label, or null. A hidden line's control is only
// hidden.
QLabel* placeField(QGridLayout& grid, const Field& field, QWidget* control);

} // namespace forms::campos
