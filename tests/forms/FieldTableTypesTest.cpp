// A field table line's member and set-up are checked against the control
// the line makes: a slip stops the making with the field's name, while
// the control's own class and its bases are taken.

#include "forms/RecordFields.h"

#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace forms::campos;
using namespace platform::controls;

// The message a made line stops with; empty when it is made.
std::string makingFailure(QWidget& parent, const Field& line)
{
    // Only std::logic_error is caught, so any other failure still ends the test. An empty result
    // means the field was made.
    try {
        makeField(&parent, line);
    } catch (const std::logic_error& failure) {
        return failure.what();
    }
    return {};
}

TEST(FieldTableTypes, AMemberOfAnotherControlStopsTheMakingWithTheFieldsName)
{
    QWidget page;
    // The members start null and are filled only by lines that are made. Some are shared between a
    // failing line and a later made one, so the names checked after the loop come from the made
    // lines.
    MaskedEdit* maskedMember = nullptr;
    BoundTextBox* textMember = nullptr;
    DatePicker* pickerMember = nullptr;
    DataCombo* dataComboMember = nullptr;
    BoundComboBox* fixedMember = nullptr;
    BoundCheckBox* checkMember = nullptr;
    const struct {
        const char* name;
        Field line;
        // The message names the field by its object name, the class it really is, and the class
        // the line asked for.
        std::string failure; // empty: made
    } cases[] = {
        {"a text box into a masked member", text("TxtNIF_CLIENTE", 9).into(maskedMember),
         "The field TxtNIF_CLIENTE is a platform::controls::BoundTextBox, not the platform::controls::MaskedEdit "
         "its table line wants"},
        {"a masked box into a text member", masked("MkCP", kMascaraCP).into(textMember),
         "The field MkCP is a platform::controls::MaskedEdit, not the platform::controls::BoundTextBox its table "
         "line wants"},
        {"a data combo into a fixed combo member", list("DCmPROVINCIA", "NOMBRE", "COD").into(fixedMember),
         "The field DCmPROVINCIA is a platform::controls::DataCombo, not the platform::controls::BoundComboBox its "
         "table line wants"},
        {"a check box set up as a date", check("chkPUBLICO", "¿Es Público?").setUp<DatePicker>([](DatePicker&) {}),
         "The field chkPUBLICO is a platform::controls::BoundCheckBox, not the platform::controls::DatePicker its "
         "table line wants"},
        {"a window's own control", own([](QWidget* parent) {
             // The window builds its own control here, and the object name it sets is the one the
             // message reports.
             auto* box = new BoundTextBox(parent);
             box->setObjectName(QStringLiteral("txtPROPIO"));
             return box;
         }).into(pickerMember),
         "The field txtPROPIO is a platform::controls::BoundTextBox, not the platform::controls::DatePicker its "
         "table line wants"},
        {"notes into a text member", notes("OBSV1").into(textMember), {}},
        {"a masked box without mask", masked("MkTLF", 9).into(maskedMember), {}},
        {"a date", date("DTP_FALTA").into(pickerMember), {}},
        {"a data combo", list("DCmPROVINCIA", "NOMBRE", "COD").into(dataComboMember), {}},
        {"a fixed combo", combo("CmbTIPO", {QStringLiteral("1")}).into(fixedMember), {}},
        {"a check box", check("chkPUBLICO", "¿Es Público?").setUp<BoundCheckBox>([](BoundCheckBox&) {}).into(checkMember),
         {}},
    };
    // All cases make their fields on the same page, in order, so a later case can set a member an
    // earlier case also used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makingFailure(page, c.line), c.failure);
    }
    // Each line that was made has stored its control in its member: MkTLF, not the text box of the
    // first case; OBSV1 from the notes line.
    EXPECT_EQ(maskedMember->objectName(), "MkTLF");
    EXPECT_EQ(textMember->objectName(), "OBSV1");
    EXPECT_EQ(pickerMember->objectName(), "DTP_FALTA");
    EXPECT_EQ(dataComboMember->objectName(), "DCmPROVINCIA");
    EXPECT_EQ(fixedMember->objectName(), "CmbTIPO");
    EXPECT_EQ(checkMember->objectName(), "chkPUBLICO");

    // A base of the control's class takes any field.
    BoundWidget* any = nullptr;
    // Asking for BoundWidget, a base of DatePicker, is accepted, so the check takes the control's
    // class or any of its bases.
    EXPECT_EQ(makingFailure(page, date("DTP_FBAJA").into(any)), "");
    EXPECT_EQ(any->objectName(), "DTP_FBAJA");
}

} // namespace
