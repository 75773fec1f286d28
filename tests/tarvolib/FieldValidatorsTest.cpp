// The field validators of clsFGen on real controls (message, result and
// where the focus ends), the key filters, postal-code provinces, the
// identifier cleaner and the combo loaders.

#include "tarvolib/clsFGen.h"

#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"

#include "tests/tarvolib/ExpectedBoxes.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tarvolib;
using namespace platform::controls;
using platform::Variant;
namespace mb = platform::mb;
namespace db = platform::db;

namespace {

const QString kApp = QStringLiteral("Gestión de Facturación");
constexpr int kExclamation = mb::Exclamation + mb::OKOnly;

QString emptyField(const QString& name)
{
    return QStringLiteral("El dato  \"") + name + QStringLiteral("\" no puede quedar vacío.");
}

QString wrongField(const QString& name)
{
    return QStringLiteral("Escriba el dato \"") + name + QStringLiteral("\" correctamente.");
}

std::shared_ptr<db::Recordset> rows(const std::vector<std::vector<Variant>>& values, int columns = 3)
{
    std::vector<db::ColumnInfo> info;
    const QString names[] = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("EXTRA")};
    for (int column = 0; column < columns; ++column) {
        db::ColumnInfo column_info;
        column_info.name = names[column];
        info.push_back(column_info);
    }
    db::ResultTable table(info);
    for (const auto& row : values)
        table.appendRow(row);
    return db::Recordset::fromRows(QStringLiteral("PROVINCIAS"), std::move(table));
}

std::shared_ptr<db::Recordset> provinces()
{
    return rows({{Variant(28), Variant("MADRID"), Variant("M")},
                 {Variant(8), Variant("BARCELONA"), Variant("B")},
                 {Variant(41), Variant("SEVILLA"), Variant("SE")}});
}

// A shown, active window with the controls under test and one more field
// that holds the focus before each check.
class FieldValidators : public ::testing::Test {
protected:
    void SetUp() override
    {
        gen.setAppOrigen(kApp);
        auto* layout = new QVBoxLayout(&window);
        elsewhere = add<BoundTextBox>(layout);
        text = add<BoundTextBox>(layout);
        text->setTag(QStringLiteral("Nombre"));
        code = add<MaskedEdit>(layout);
        code->setMask(QStringLiteral("#####"));
        code->setTag(QStringLiteral("Código Postal"));
        phone = add<MaskedEdit>(layout);
        phone->setMask(QStringLiteral("###\\-###\\ ###"));
        phone->setTag(QStringLiteral("Teléfono"));
        dateBox = add<MaskedEdit>(layout);
        dateBox->setMask(QStringLiteral("##/##/####"));
        dateBox->setTag(QStringLiteral("Fecha de Alta"));
        start = add<DatePicker>(layout);
        start->setTag(QStringLiteral("Fecha de Inicio"));
        end = add<DatePicker>(layout);
        end->setTag(QStringLiteral("Fecha de Finalización"));
        combo = add<FormsComboBox>(layout);
        combo->setTag(QStringLiteral("Grupo"));
        dataCombo = add<DataCombo>(layout);
        dataCombo->setTag(QStringLiteral("Provincia"));
        window.resize(400, 500);
        window.show();
        activate(window);
        elsewhere->SetFocus();
    }

    void TearDown() override
    {
        combo->comboBox()->hidePopup();
        dataCombo->comboBox()->hidePopup();
    }

    template <class C>
    C* add(QVBoxLayout* layout)
    {
        auto* control = new C(&window);
        layout->addWidget(control);
        return control;
    }

    // The control holding the window's focus (a dropped-down list holds the
    // keyboard meanwhile and gives it back when it closes).
    static bool hasFocus(QWidget* control)
    {
        QWidget* focus = control->window()->focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    }

    // Runs a check that must fail with one box and end with the focus in
    // `control`, or pass silently leaving the focus where it was.
    void expectFails(const std::function<bool()>& check, const QString& box, int flags, QWidget* control)
    {
        elsewhere->SetFocus();
        prompts->expect(box, flags, kApp, mb::OK);
        EXPECT_TRUE(check());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(hasFocus(control));
    }

    void expectPasses(const std::function<bool()>& check)
    {
        elsewhere->SetFocus();
        const std::size_t before = prompts->shown().size();
        EXPECT_FALSE(check());
        EXPECT_EQ(prompts->shown().size(), before);
        EXPECT_TRUE(hasFocus(elsewhere));
    }

    ScriptedPrompts prompts;
    clsFGen gen;
    QWidget window;
    BoundTextBox* elsewhere = nullptr;
    BoundTextBox* text = nullptr;
    MaskedEdit* code = nullptr;
    MaskedEdit* phone = nullptr;
    MaskedEdit* dateBox = nullptr;
    DatePicker* start = nullptr;
    DatePicker* end = nullptr;
    FormsComboBox* combo = nullptr;
    DataCombo* dataCombo = nullptr;
};

} // namespace

TEST_F(FieldValidators, RequeridoRefusesBlankFieldsAndEmptyPickers)
{
    text->setText(QStringLiteral("   "));
    expectFails([&] { return gen.Requerido(*text); }, emptyField(QStringLiteral("Nombre")), kExclamation, text);
    text->setText(QStringLiteral("Ana"));
    expectPasses([&] { return gen.Requerido(*text); });

    // A masked box is empty when nothing was typed, whatever its literals.
    expectFails([&] { return gen.Requerido(*phone); }, emptyField(QStringLiteral("Teléfono")), kExclamation, phone);
    phone->setText(QStringLiteral("912345678"));
    expectPasses([&] { return gen.Requerido(*phone); });

    // An empty date picker counts as empty.
    start->setValue(Variant());
    expectFails([&] { return gen.Requerido(*start); }, emptyField(QStringLiteral("Fecha de Inicio")), kExclamation,
                start);
    start->setValue(Variant(QStringLiteral("01/03/2012")));
    expectPasses([&] { return gen.Requerido(*start); });

    // A Null value (a multi-column combo whose text matches no row) passes.
    combo->setText(QStringLiteral("nada"));
    ASSERT_TRUE(combo->Value().isNull());
    expectPasses([&] { return gen.Requerido(*combo); });

    // Without a Tag the message names nothing.
    text->setTag(QString());
    text->setText(QString());
    expectFails([&] { return gen.Requerido(*text); }, QStringLiteral("El dato  no puede quedar vacío."), kExclamation,
                text);
}

TEST_F(FieldValidators, LongitudExactaComparesTheLengthWithMaxLength)
{
    // Empty: allowed by default, refused on demand.
    expectPasses([&] { return gen.LongitudExacta(*code); });
    expectFails([&] { return gen.LongitudExacta(*code, false); }, emptyField(QStringLiteral("Código Postal")),
                kExclamation, code);

    code->setText(QStringLiteral("28001"));
    expectPasses([&] { return gen.LongitudExacta(*code, false); });
    code->setText(QStringLiteral("2800"));
    expectFails([&] { return gen.LongitudExacta(*code, false); }, wrongField(QStringLiteral("Código Postal")),
                kExclamation, code);

    // The addend: a four-character value in a five-character field, and the
    // two literals of a phone mask.
    text->setMaxLength(5);
    text->setText(QStringLiteral("2800"));
    expectFails([&] { return gen.LongitudExacta(*text); }, wrongField(QStringLiteral("Nombre")), kExclamation, text);
    expectPasses([&] { return gen.LongitudExacta(*text, true, 1); });
    phone->setText(QStringLiteral("912345678"));
    expectPasses([&] { return gen.LongitudExacta(*phone, false, 2); });
    phone->setText(QStringLiteral("91234"));
    expectFails([&] { return gen.LongitudExacta(*phone, false, 2); }, wrongField(QStringLiteral("Teléfono")),
                kExclamation, phone);
}

TEST_F(FieldValidators, FechaCorrectaAcceptsDatesAndEmptyWhenAllowed)
{
    // An empty date mask is empty.
    expectPasses([&] { return gen.FechaCorrecta(*dateBox); });
    expectFails([&] { return gen.FechaCorrecta(*dateBox, false); }, emptyField(QStringLiteral("Fecha de Alta")),
                kExclamation, dateBox);

    const QString incorrect = QStringLiteral("Escriba la fecha correctamente.");
    struct Case {
        const char* typed;
        bool date;
    };
    for (const Case& c : std::vector<Case>{{"25122012", true}, {"31022012", false}, {"2512", false}}) {
        SCOPED_TRACE(c.typed);
        dateBox->setText(QString::fromLatin1(c.typed));
        if (c.date)
            expectPasses([&] { return gen.FechaCorrecta(*dateBox, false); });
        else
            expectFails([&] { return gen.FechaCorrecta(*dateBox, false); }, incorrect, kExclamation, dateBox);
    }

    text->setText(QStringLiteral("mañana"));
    expectFails([&] { return gen.FechaCorrecta(*text); }, incorrect, kExclamation, text);
    text->setText(QStringLiteral("5/3/12"));
    expectPasses([&] { return gen.FechaCorrecta(*text); });

    start->setValue(Variant());
    expectPasses([&] { return gen.FechaCorrecta(*start); });
    expectFails([&] { return gen.FechaCorrecta(*start, false); }, emptyField(QStringLiteral("Fecha de Inicio")),
                kExclamation, start);
}

TEST_F(FieldValidators, DateComparisonsNeedTwoDatesInTheRightOrder)
{
    using Check = bool (clsFGen::*)(InputControl&, InputControl&) const;
    struct Case {
        const char* name;
        Check check;
        const char* first;
        const char* second;
        const char* message; // nullptr: passes
    };
    const std::vector<Case> cases = {
        {"FechaMayorQue, equal", &clsFGen::FechaMayorQue, "01/03/2012", "01/03/2012",
         "La Fecha de Finalización debe ser posterior a la Fecha de Inicio."},
        {"FechaMayorQue, after", &clsFGen::FechaMayorQue, "02/03/2012", "01/03/2012", nullptr},
        {"FechaMayorQue, no second date", &clsFGen::FechaMayorQue, "01/03/2012", "", nullptr},
        {"FechaMayorIgualQue, equal", &clsFGen::FechaMayorIgualQue, "01/03/2012", "01/03/2012", nullptr},
        {"FechaMayorIgualQue, before", &clsFGen::FechaMayorIgualQue, "28/02/2012", "01/03/2012",
         "La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio."},
        {"FechaMayorIgualQue, no second date", &clsFGen::FechaMayorIgualQue, "28/02/2012", "", nullptr},
        {"FechaMenorQue, equal", &clsFGen::FechaMenorQue, "01/03/2012", "01/03/2012",
         "La Fecha de Finalización debe ser anterior a la Fecha de Inicio."},
        {"FechaMenorQue, before", &clsFGen::FechaMenorQue, "28/02/2012", "01/03/2012", nullptr},
        {"FechaMenorIgualQue, equal", &clsFGen::FechaMenorIgualQue, "01/03/2012", "01/03/2012", nullptr},
        {"FechaMenorIgualQue, after", &clsFGen::FechaMenorIgualQue, "02/03/2012", "01/03/2012",
         "La Fecha de Finalización debe ser anterior o igual a la Fecha de Inicio."},
        {"FechaMenorIgualQue, no first date", &clsFGen::FechaMenorIgualQue, "", "01/03/2012", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        end->setValue(Variant(QString::fromLatin1(c.first)));
        start->setValue(Variant(QString::fromLatin1(c.second)));
        auto check = [&] { return (gen.*c.check)(*end, *start); };
        if (c.message)
            expectFails(check, QString::fromUtf8(c.message), kExclamation, end);
        else
            expectPasses(check);
    }

    // A masked date box compares by the date it shows.
    dateBox->setText(QStringLiteral("15/03/2012"));
    start->setValue(Variant(QStringLiteral("20/03/2012")));
    expectFails([&] { return gen.FechaMayorQue(*dateBox, *start); },
                QStringLiteral("La Fecha de Alta debe ser posterior a la Fecha de Inicio."), kExclamation, dateBox);
}

TEST_F(FieldValidators, ValidateComboAListaRefusesTextsOutsideTheList)
{
    combo->setColumnCount(2);
    combo->setTextColumn(2);
    combo->setList({{Variant("A"), Variant("Alfa")}, {Variant("B"), Variant("Beta")}});

    combo->setText(QStringLiteral("Alfa"));
    ASSERT_FALSE(combo->Value().isNull());
    expectPasses([&] { return gen.ValidateComboALista(*combo); });

    // Typed text that matches no row: the list is dropped down.
    combo->setText(QStringLiteral("Gamma"));
    expectFails([&] { return gen.ValidateComboALista(*combo); },
                QStringLiteral("¡Seleccione un elemento de la lista!"), mb::Information + mb::OKOnly, combo);
    EXPECT_TRUE(combo->listView()->isVisible());
    combo->comboBox()->hidePopup();

    // Without list entries there is nothing to drop down: the message only.
    combo->Clear();
    combo->setText(QStringLiteral("Gamma"));
    elsewhere->SetFocus();
    prompts->expect(QStringLiteral("¡Valor no válido para este campo!"), kExclamation, kApp, mb::OK);
    EXPECT_TRUE(gen.ValidateComboALista(*combo));
    EXPECT_TRUE(hasFocus(elsewhere));

    // Empty: passes unless required.
    combo->setText(QString());
    expectPasses([&] { return gen.ValidateComboALista(*combo); });
    expectFails([&] { return gen.ValidateComboALista(*combo, true); }, emptyField(QStringLiteral("Grupo")),
                kExclamation, combo);
}

TEST_F(FieldValidators, ValidateDataComboAListaRefusesTextsOutsideTheList)
{
    dataCombo->setRowSource(provinces());
    dataCombo->setListField(QStringLiteral("NOMBRE"));
    dataCombo->setBoundColumn(QStringLiteral("CODIGO"));

    dataCombo->setText(QStringLiteral("Sevilla"));
    ASSERT_TRUE(dataCombo->MatchedWithList());
    expectPasses([&] { return gen.ValidateDataComboALista(*dataCombo); });
    expectPasses([&] { return gen.ValidateDataComboALista(*dataCombo, true); });

    dataCombo->setText(QStringLiteral("Toledo"));
    expectFails([&] { return gen.ValidateDataComboALista(*dataCombo); },
                QStringLiteral("Seleccione un elemento de la lista."), kExclamation, dataCombo);
    EXPECT_TRUE(dataCombo->comboBox()->view()->isVisible());
    dataCombo->comboBox()->hidePopup();

    dataCombo->setText(QString());
    expectPasses([&] { return gen.ValidateDataComboALista(*dataCombo); });
    expectFails([&] { return gen.ValidateDataComboALista(*dataCombo, true); }, emptyField(QStringLiteral("Provincia")),
                kExclamation, dataCombo);
}

// --- Key filters ----------------------------------------------------------------

TEST(KeyFilters, SoloNumeroLetsNumbersThrough)
{
    clsFGen gen;
    struct Case {
        int key;
        bool onlyPositive;
        bool pointToComma;
        int result;
    };
    const std::vector<Case> cases = {
        {8, false, false, 8},     {9, false, false, 9},     {27, false, false, 27},  {',', false, false, ','},
        {'.', false, false, '.'}, {'.', false, true, ','},  {'-', false, false, '-'}, {'-', true, false, 0},
        {'0', true, true, '0'},   {'9', false, false, '9'}, {'a', false, false, 0},   {13, false, false, 0},
        {' ', false, false, 0},   {'+', false, false, 0},   {0x00F1, false, false, 0}, // ñ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " positive " << c.onlyPositive << " comma "
                                        << c.pointToComma);
        int key = c.key;
        EXPECT_EQ(gen.Solo_Numero(key, c.onlyPositive, c.pointToComma), c.result);
        EXPECT_EQ(key, c.result); // written back too
    }
}

TEST(KeyFilters, SoloFechaLetsDatesThrough)
{
    clsFGen gen;
    struct Case {
        int key;
        int result;
    };
    const std::vector<Case> cases = {{8, 8},  {'/', '/'}, {'-', '-'}, {'5', '5'}, {'a', 0},
                                     {9, 0},  {27, 0},    {'.', 0},   {' ', 0},   {13, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int key = c.key;
        EXPECT_EQ(gen.Solo_Fecha(key), c.result);
        EXPECT_EQ(key, c.result);
    }
}

TEST(KeyFilters, ConvierteMayUpperCasesSpanishLetters)
{
    clsFGen gen;
    struct Case {
        char16_t key;
        char16_t result;
    };
    const std::vector<Case> cases = {{u'a', u'A'}, {u'z', u'Z'}, {u'ñ', u'Ñ'}, {u'á', u'Á'}, {u'ü', u'Ü'},
                                     {u'ç', u'Ç'}, {u'A', u'A'}, {u'1', u'1'}, {8, 8},       {u'ß', u'ß'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        int key = c.key;
        EXPECT_EQ(gen.Convierte_May(key), c.result);
        EXPECT_EQ(key, c.result);
    }
}

TEST(KeyFilters, AnImpossibleCodeIsReportedAndComesBackUnchanged)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    const QString invalid = QStringLiteral("Argumento o llamada a procedimiento no válida");
    expectBoxes(prompts, {errorReport(5, invalid, QStringLiteral(") en procedimiento Solo_Numero del Módulo FGen.")),
                          errorReport(5, invalid, QStringLiteral(") en procedimiento Solo_Fecha del Módulo FGen.")),
                          errorReport(5, invalid,
                                      QStringLiteral(") en procedimiento Convierte_May del Módulo de clase clsFGen."))});
    int key = 70000; // no UTF-16 unit
    EXPECT_EQ(gen.Solo_Numero(key), 70000);
    EXPECT_EQ(gen.Solo_Fecha(key), 70000);
    EXPECT_EQ(gen.Convierte_May(key), 70000);
    EXPECT_EQ(key, 70000);
}

// --- Postal codes and identifiers ----------------------------------------------

TEST(PostalCodes, ProvinceIsTheFirstTwoDigitsOfFive)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    gen.setAppOrigen(kApp);
    struct Case {
        const char* cp;
        int province;
    };
    for (const Case& c : std::vector<Case>{{"28001", 28}, {"8001", 8}, {"08001", 8}, {"50", 0}, {"41", 0}}) {
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(gen.ProvinciaDeCP(QString::fromLatin1(c.cp)), c.province);
    }

    prompts->expect(QStringLiteral("Error en el Código Postal"), mb::Critical + mb::OKOnly, QStringLiteral("tarvolib"),
                    mb::OK);
    EXPECT_EQ(gen.ProvinciaDeCP(QStringLiteral("123456")), 0);

    expectBoxes(prompts, {errorReport(13, QStringLiteral("No coinciden los tipos"),
                                      QStringLiteral(") en procedimiento ProvinciaDeCP del Módulo de clase clsFGen."))});
    EXPECT_EQ(gen.ProvinciaDeCP(QStringLiteral("abc")), 0);
}

TEST(Identifiers, QuitaCaracteresyEspaciosDropsSeparators)
{
    clsFGen gen;
    QString nif = QStringLiteral("B-12.345 67/8");
    gen.QuitaCaracteresyEspacios(nif);
    EXPECT_EQ(nif, QStringLiteral("B12345678"));
    QString plain = QStringLiteral("X1234567L");
    gen.QuitaCaracteresyEspacios(plain);
    EXPECT_EQ(plain, QStringLiteral("X1234567L"));
}

// --- Combo loaders --------------------------------------------------------------

TEST(ComboLoaders, SingleColumnComboTakesTheFirstFieldAndKeepsThePosition)
{
    clsFGen gen;
    auto rs = provinces();
    rs->MoveNext(); // on BARCELONA
    QComboBox combo;
    combo.addItem(QStringLiteral("antiguo"));
    EXPECT_TRUE(gen.CargaComboDeRecordset(combo, *rs));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("28"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("41"));
    EXPECT_EQ(rs->value(1), Variant("BARCELONA"));

    // At the end of the rows it stays at the end.
    QListWidget list;
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_TRUE(gen.CargaComboDeRecordset(list, *rs));
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(rs->isEOF());

    // No rows: false and the old items stay.
    auto none = rows({});
    EXPECT_FALSE(gen.CargaComboDeRecordset(combo, *none));
    EXPECT_EQ(combo.count(), 3);

    // Any list with Clear and AddItem.
    FormsComboBox forms;
    forms.AddItem(QStringLiteral("antiguo"));
    rs->MoveFirst();
    EXPECT_TRUE(gen.CargaComboDeRecordset(forms, *rs));
    ASSERT_EQ(forms.ListCount(), 3);
    EXPECT_EQ(forms.List(1, 0), Variant("8"));
    EXPECT_FALSE(gen.CargaComboDeRecordset(forms, *none));
    EXPECT_EQ(forms.ListCount(), 3);
}

TEST(ComboLoaders, NullFirstFieldEndsTheLoadingWithAReport)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    auto rs = rows({{Variant("A"), Variant("x"), Variant("y")}, {Variant::null(), Variant("x"), Variant("y")}});
    QComboBox combo;
    expectBoxes(prompts, {errorReport(94, QStringLiteral("Uso no válido de Null"),
                                      QStringLiteral(") en procedimiento CargaComboDeRecordset del Módulo de clase "
                                                     "clsFGen."))});
    EXPECT_FALSE(gen.CargaComboDeRecordset(combo, *rs));
    EXPECT_EQ(combo.count(), 1);
}

TEST(ComboLoaders, MultiColumnComboTakesTheFirstFieldsOfEveryRow)
{
    clsFGen gen;
    auto rs = provinces();
    FormsComboBox combo;

    EXPECT_TRUE(gen.cargaComboMSFormsDeRecordset(combo, *rs, 2));
    EXPECT_EQ(combo.ColumnCount(), 2);
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(1, 0), Variant(8));
    EXPECT_EQ(combo.List(1, 1), Variant("BARCELONA"));
    EXPECT_EQ(combo.List()[0].size(), 2u);
    EXPECT_EQ(rs->value(0), Variant(28)); // back on the first row

    // 0 (or a number not below the field count) takes every field.
    EXPECT_TRUE(gen.cargaComboMSFormsDeRecordset(combo, *rs));
    EXPECT_EQ(combo.ColumnCount(), 3);
    EXPECT_EQ(combo.List(2, 2), Variant("SE"));
    EXPECT_TRUE(gen.cargaComboMSFormsDeRecordset(combo, *rs, 5));
    EXPECT_EQ(combo.ColumnCount(), 3);

    // No rows: the combo is emptied and the loading still succeeds.
    auto none = rows({});
    EXPECT_TRUE(gen.cargaComboMSFormsDeRecordset(combo, *none, 2));
    EXPECT_EQ(combo.ListCount(), 0);
}
