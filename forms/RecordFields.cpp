/*
 * Makes the bound input controls of the record windows. Small factories each create one kind of
 * control with its name and defaults. A Field value, built by text, notes, masked, date, check,
 * list, combo or own, carries a kind and its options. makeField turns a Field into a control and
 * then applies the read-only look, the tag and the prepare and keep hooks in that order.
 * placeField puts the control and its caption into a grid layout, or hides it. Helpers also cover
 * the concept combo, the province and municipality combos, fixed grid columns and the default
 * company and contract.
 */
#include "forms/RecordFields.h"

#include "forms/ConsultaMunicipios.h"
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "tarvolib/clsFGen.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QPlainTextEdit>
#include <stdexcept>
#include <utility>

namespace forms::campos {

using namespace platform::controls;

// Always throws a std::logic_error naming the control, its actual class and the class that was
// wanted.
void wrongFieldType(const BoundWidget& made, const char* wanted)
{
    throw std::logic_error(QStringLiteral("The field %1 is a %2, not the %3 its table line wants")
                               .arg(made.objectName(), QString::fromLatin1(made.metaObject()->className()),
                                    QString::fromLatin1(wanted))
                               .toStdString());
}

namespace {

// Room for that many characters.
int widthFor(const QWidget& field, int characters)
{
    // Three quarters of a 'W' per character plus 16 pixels. Example: 'W' 10 px wide and 20
    // characters give 10*20*3/4+16 = 166 px.
    return field.fontMetrics().horizontalAdvance(QLatin1Char('W')) * characters * 3 / 4 + 16;
}

} // namespace

BoundTextBox* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new BoundTextBox(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    // The width is capped at 30 characters; a maxLength of 0 gives only the 16-pixel margin.
    box->setMinimumWidth(widthFor(*box, std::min(maxLength, 30)));
    return box;
}

void makeReadOnly(BoundTextBox& box, ReadOnly how)
{
    box.setLocked(true);
    if (how.skipsFocus)
        box.setFocusPolicy(Qt::NoFocus);
    if (how.right)
        box.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The tint uses kDefaultLockedColour.
    if (how.tinted)
        box.setBackColor(colorFromVb(kDefaultLockedColour));
}

BoundTextBox* shownBox(QWidget* parent, const QString& name, int maxLength, bool right)
{
    BoundTextBox* box = textBox(parent, name, maxLength);
    // A display-only box: locked and skipped by the focus, with tinted left at its default.
    makeReadOnly(*box, {.skipsFocus = true, .right = right});
    return box;
}

BoundTextBox* unitsBox(QWidget* parent, const QString& name)
{
    BoundTextBox* box = textBox(parent, name, 0);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two decimals with thousands grouping.
    box->setDataFormat(QStringLiteral("#,##0.00"));
    return box;
}

BoundTextBox* notesBox(QWidget* parent, const QString& name)
{
    auto* box = new BoundTextBox(parent);
    box->setObjectName(name);
    box->setMultiLine(true);
    box->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

MaskedEdit* maskedBox(QWidget* parent, const QString& name, const QString& mask, const QString& format)
{
    auto* box = new MaskedEdit(parent);
    box->setObjectName(name);
    // With no mask there is no prompt character and no width; makeField then applies maxLength
    // instead.
    if (!mask.isEmpty()) {
        box->setPromptChar(QLatin1Char('_'));
        box->setMask(mask);
        // The width is taken after setMask, since MaxLength is read from the box once the mask is
        // set.
        box->setMinimumWidth(widthFor(*box, box->MaxLength()));
    }
    if (!format.isEmpty())
        box->setFormat(format);
    return box;
}

DatePicker* datePicker(QWidget* parent, const QString& name, const QString& tag)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setAllowEmpty(true);
    picker->setNoneCaption(QStringLiteral("Ninguna"));
    picker->setTodayCaption(QStringLiteral("Hoy"));
    // The tag is set here, which is why makeField skips setTag for Date fields.
    picker->setTag(tag);
    return picker;
}

BoundCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new BoundCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

BoundComboBox* fixedCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new BoundComboBox(parent);
    combo->setObjectName(name);
    for (const QString& item : items)
        combo->AddItem(item);
    return combo;
}

platform::controls::FormsComboBox* conceptCombo(QWidget* parent, int style)
{
    auto* combo = new platform::controls::FormsComboBox(parent);
    combo->setObjectName(QStringLiteral("CmbF_COD_CONCEPTO"));
    combo->setStyle(style);
    combo->setMatchEntry(platform::controls::fmMatchEntryComplete);
    combo->setMaxLength(5);
    combo->setListRows(12);
    return combo;
}

void columnasListaConceptos(FormsComboBox& combo)
{
    combo.setColumnCount(4);
    // Both the bound column and the text column are column 1, so the value and the shown text are
    // the first column; the third column has width 0 and is hidden.
    if (combo.BoundColumn() != 1)
        combo.setBoundColumn(1);
    if (combo.TextColumn() != 1)
        combo.setTextColumn(1);
    combo.setColumnWidths(QStringLiteral("42; 225; 0; 65"));
    combo.setListWidth(337);
}

void cargaListaConceptos(FormsComboBox& combo, const QString& sql)
{
    // The query fills as many columns as the combo has; on failure a critical box is shown and
    // nothing is thrown.
    if (!shell::FForm::cargaComboMSFormsDeSQL(combo, sql, static_cast<std::int16_t>(combo.ColumnCount())))
        platform::MsgBox(QStringLiteral("Error al cargar los datos en el control desplegable \"Concepto\"."),
                         platform::mb::Critical, app::appTitle());
}

bool conceptoSinElegir(FormsComboBox& combo)
{
    // A blank or all-space value counts as not chosen: the message names the combo's Tag, the
    // focus moves to it, and true is returned.
    if (!platform::textOrEmpty(combo.Value()).trimmed().isEmpty())
        return false;
    mensajes().MsjDatoNoVacio(combo.Tag());
    combo.SetFocus();
    return true;
}

DataCombo* dataCombo(QWidget* parent, const QString& name, const QString& listField, const QString& boundColumn)
{
    auto* combo = new DataCombo(parent);
    combo->setObjectName(name);
    combo->setListField(listField);
    combo->setBoundColumn(boundColumn);
    return combo;
}

void listFromCommand(DataCombo& combo, const QString& command)
{
    // The command is opened only when it has no recordset or that recordset is closed; an open one
    // is reused.
    app::DataEnv::Command& rows = app::DataEnv::command(command);
    if (!rows.recordset || rows.recordset->State() == platform::db::adStateClosed)
        app::DataEnv::Open(command);
    combo.setRowSource(app::DataEnv::command(command).recordset);
}

void keyFilter(BoundWidget& field, void (*filter)(int& keyAscii))
{
    // The connection's context is the field, so it ends when the field is destroyed.
    QObject::connect(&field, &BoundWidget::KeyPress, &field, [filter](int& keyAscii) { filter(keyAscii); });
}

QLabel* addRow(QGridLayout& grid, int row, const QString& label, QWidget* field, int pair)
{
    auto* caption = new QLabel(label);
    // Pair n uses columns 2n and 2n+1; for example, pair 1 puts the label in column 2 and the
    // field in column 3.
    grid.addWidget(caption, row, 2 * pair);
    grid.addWidget(field, row, 2 * pair + 1);
    return caption;
}

namespace {

Field field(Field::Kind kind, const QString& name)
{
    Field made;
    made.kind = kind;
    made.name = name;
    return made;
}

} // namespace

Field text(const QString& name, int maxLength)
{
    Field made = field(Field::Kind::Text, name);
    made.maxLength = maxLength;
    return made;
}

Field notes(const QString& name)
{
    return field(Field::Kind::Notes, name);
}

Field masked(const QString& name, const QString& mask, const QString& format)
{
    Field made = field(Field::Kind::Masked, name);
    made.mask = mask;
    made.format = format;
    return made;
}

Field masked(const QString& name, int maxLength)
{
    Field made = field(Field::Kind::Masked, name);
    made.maxLength = maxLength;
    return made;
}

Field date(const QString& name, const QString& tag)
{
    Field made = field(Field::Kind::Date, name);
    made.tag = tag;
    return made;
}

Field check(const QString& name, const QString& caption)
{
    Field made = field(Field::Kind::Check, name);
    made.controlText = caption;
    return made;
}

Field list(const QString& name, const QString& listField, const QString& boundColumn)
{
    Field made = field(Field::Kind::List, name);
    made.listField = listField;
    made.boundColumn = boundColumn;
    return made;
}

Field combo(const QString& name, const QStringList& items)
{
    Field made = field(Field::Kind::Combo, name);
    made.items = items;
    return made;
}

Field own(std::function<BoundWidget*(QWidget* parent)> make)
{
    // Own fields have no name; the make function builds the control.
    Field made = field(Field::Kind::Own, QString());
    made.make = std::move(make);
    return made;
}

BoundWidget* makeField(QWidget* parent, const Field& field)
{
    BoundWidget* made = nullptr;
    switch (field.kind) {
    case Field::Kind::Text:
        made = textBox(parent, field.name, field.maxLength);
        break;
    case Field::Kind::Notes:
        made = notesBox(parent, field.name);
        break;
    case Field::Kind::Masked: {
        MaskedEdit* box = maskedBox(parent, field.name, field.mask, field.format);
        // A masked field with no mask gets maxLength as its limit.
        if (field.mask.isEmpty())
            box->setMaxLength(field.maxLength);
        made = box;
        break;
    }
    case Field::Kind::Date:
        made = datePicker(parent, field.name, field.tag);
        break;
    case Field::Kind::Check:
        made = checkBox(parent, field.name, field.controlText);
        break;
    case Field::Kind::List:
        made = dataCombo(parent, field.name, field.listField, field.boundColumn);
        break;
    case Field::Kind::Combo:
        made = fixedCombo(parent, field.name, field.items);
        break;
    case Field::Kind::Own:
        made = field.make(parent);
        break;
    }
    // The read-only look is applied to the made control taken as a BoundTextBox.
    if (field.shownOnly)
        makeReadOnly(fieldAs<BoundTextBox>(made), field.readOnlyAs);
    // Date fields already got their tag from datePicker.
    if (!field.tag.isEmpty() && field.kind != Field::Kind::Date)
        made->setTag(field.tag);
    // prepare runs before keep, and both run after the tag and read-only settings.
    if (field.prepare)
        field.prepare(made);
    if (field.keep)
        field.keep(made);
    return made;
}

QLabel* placeField(QGridLayout& grid, const Field& field, QWidget* control)
{
    // A field that is not placed is still made, but it is hidden and gets no caption.
    if (!field.placed) {
        control->hide();
        return nullptr;
    }
    QLabel* caption = nullptr;
    if (!field.caption.isEmpty()) {
        caption = new QLabel(field.caption, grid.parentWidget());
        if (field.labelTextAlignment)
            caption->setAlignment(field.labelTextAlignment);
        if (!field.labelName.isEmpty())
            caption->setObjectName(field.labelName);
        // A caption above goes one row up in the same column; otherwise it sits to the left,
        // spanning labelSpan columns. Example: gridColumn 3 and labelSpan 1 put it in column 2.
        if (field.captionAbove)
            grid.addWidget(caption, field.row - 1, field.gridColumn, field.labelAlignment);
        else
            grid.addWidget(caption, field.row, field.gridColumn - field.labelSpan, 1, field.labelSpan,
                           field.labelAlignment);
        if (field.keepLabel)
            field.keepLabel(caption);
    }
    grid.addWidget(control, field.row, field.gridColumn, 1, field.span, field.alignment);
    return caption;
}

bool provinciaDeCP(const QString& cp, DataCombo& provincia)
{
    // Returns true only when the province changes. Example: BoundText "28" with ProvinciaDeCP
    // giving 28 returns false.
    if (cp.isEmpty())
        return false;
    const QString code = QString::number(fgen().ProvinciaDeCP(cp));
    if (code == provincia.BoundText())
        return false;
    provincia.setBoundText(code);
    return true;
}

void columnasFijas(DataGrid& grid, std::initializer_list<ColumnaFija> columns)
{
    for (const ColumnaFija& c : columns) {
        auto& column = grid.Columns().Add(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.width);
        // An empty format string leaves the number format untouched.
        if (*c.format)
            column.setNumberFormat(QString::fromUtf8(c.format));
        column.setVisible(c.visible);
        column.setLocked(true);
    }
    // Every column is locked and the grid allows no new or edited rows.
    grid.setAllowAddNew(false);
    grid.setAllowUpdate(false);
}

void empresaContratoPorDefecto(BoundTextBox& empresa, BoundTextBox& contrato, const QString& codEmpresa,
                               const QString& codContrato)
{
    // A given company takes the given contract too, even an empty one; with no company, both come
    // from the globals.
    if (!codEmpresa.isEmpty()) {
        empresa.setText(codEmpresa);
        contrato.setText(codContrato);
    } else {
        empresa.setText(app::Globales::EMPRESA);
        contrato.setText(app::Globales::CONTRATO);
    }
}

void provinciaMunicipioPorDefecto(DataCombo& provincia, DataCombo& municipio)
{
    // The province is always set; the municipality only when the global one is non-empty.
    provincia.setBoundText(QString::number(app::Globales::PROVINCIA));
    if (!app::Globales::MUNICIPIO.isEmpty())
        municipio.setBoundText(app::Globales::MUNICIPIO);
}

void filtraMunicipios(const DataCombo& provincia, platform::db::DataControl& municipios, DataCombo& municipio,
                      const QString& closing)
{
    // Errors numbered 13 are dropped silently; all others are reported with the caller's closing
    // text.
    constexpr std::int32_t kTypeMismatch = 13;
    try {
        const QString code = provincia.BoundText();
        // An empty or non-numeric province code leaves the municipality list unchanged.
        if (code.isEmpty() || !platform::IsNumeric(platform::Variant(code)))
            return;
        // The connection string is set only while the data control has none.
        if (municipios.ConnectionString().isEmpty())
            municipios.setConnectionString(app::Globales::CadenaConexion);
        municipios.setRecordSource(consultaMunicipios(platform::CByte(platform::Variant(code))));
        municipios.Refresh();
        // ReFill after Refresh so the combo shows the rows of the new province.
        municipio.ReFill();
    } catch (const std::exception& failure) {
        const platform::VbError error = platform::asVbError(failure);
        if (error.number() != kTypeMismatch)
            platform::showErrorReport(error, closing, app::appTitle());
    }
}

bool longitudMascaraIncorrecta(MaskedEdit& box, bool permitirVacio)
{
    // Returns what LongitudExacta gives, passing the mask's count of literal characters as the
    // third argument.
    return fgen().LongitudExacta(box, permitirVacio, static_cast<std::int16_t>(box.editMask().literalCount()));
}

} // namespace forms::campos
