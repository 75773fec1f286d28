#pragma once
// Making the fields of the master-data record windows: named input controls
// with their masks, lengths and display names, data combos over the data
// environment's commands, the upper-casing key filters, and label + field
// rows on a grid.

#include <QString>
#include <initializer_list>
#include <memory>

class QGridLayout;
class QLabel;
class QWidget;

namespace platform::controls {
class BoundCheckBox;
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

namespace masterdata::campos {

inline const QString kMascaraNIF = QStringLiteral(">A#######A");
inline const QString kMascaraCP = QStringLiteral("#####");
inline const QString kMascaraTelefono = QStringLiteral("###\\-###\\ ###");
inline const QString kMascaraCCC = QStringLiteral("####\\ ####\\ ##\\ ##########");

platform::controls::BoundTextBox* textBox(QWidget* parent, const QString& name, int maxLength);
// A box that only shows: locked, skipped by the focus, right-aligned when
// right (a line's description, price and amount).
platform::controls::BoundTextBox* shownBox(QWidget* parent, const QString& name, int maxLength, bool right);
// A line's units: right-aligned, "#,##0.00".
platform::controls::BoundTextBox* unitsBox(QWidget* parent, const QString& name);
// Multi-line with a vertical scroll bar, no limit.
platform::controls::BoundTextBox* notesBox(QWidget* parent, const QString& name);
// Prompt "_"; MaxLength the mask's positions.
platform::controls::MaskedEdit* maskedBox(QWidget* parent, const QString& name, const QString& mask,
                                          const QString& format = {});
// The province of a typed postal code chosen in the province combo; true
// when that changed it (an empty code changes nothing).
bool provinciaDeCP(const QString& cp, platform::controls::DataCombo& provincia);
// The municipalities of a province, by name.
QString consultaMunicipios(int province);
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
// Its list: the rows of a data-environment command, opened when closed
// (TARVO must be open).
void listFromCommand(platform::controls::DataCombo& combo, const QString& command);

// Typed characters go through filter (FGenerales' upper-casing filters).
void keyFilter(platform::controls::BoundWidget& field, void (*filter)(int& keyAscii));

// A concept line's fields in one row under their captions: concept,
// description (the column that stretches), units, price and amount.
QGridLayout* filaConcepto(QWidget* parent, QWidget* concepto, QWidget* descripcion, QWidget* unidades,
                          QWidget* precio, QWidget* importe);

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

} // namespace masterdata::campos
