// The contract's dates typed at once as the clerk types them: eight digits
// are a date and reach the database; what is no date is refused with a box
// and the caret kept, the keys typed on behind the box dropped, nothing
// stored until it is mended.

#include "masterdata/frmCONTRATOS.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/DatePicker.h"
#include "platform/db/Recordset.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using masterdata::frmCONTRATOS;
using platform::Variant;
using platform::controls::DatePicker;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");

QString notADate(const QString& typed)
{
    return QLatin1Char('"') + typed
           + QStringLiteral("\" no es una fecha.\r\rEscriba el dato \"Fecha de Finalización\" correctamente: día, mes "
                            "y año, como 31/12/2027 o 31122027.");
}

class ContractDatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmCONTRATOS>();
        harness.db().addContract({});
        harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30, "
                                            "FORPAG_CTO = 'TR'"));
        window = harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"), [](frmCONTRATOS& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.NifCliente = testsupport::kClient;
        });
        ASSERT_NE(window, nullptr);
        end = harness.control<DatePicker>(QStringLiteral("DTP_FECFIN_CTO"));
        ASSERT_NE(end, nullptr);
    }

    // The caret in the end date, its text selected, as the clerk enters it.
    void intoTheEndDate()
    {
        ASSERT_TRUE(testsupport::focusAsClerk(*end->lineEdit()));
        end->lineEdit()->selectAll();
    }

    QString storedEnd()
    {
        return platform::CStr(harness.db().scalar(QStringLiteral("SELECT FECFIN_CTO FROM CONTRATOS")));
    }

    WindowHarness harness;
    frmCONTRATOS* window = nullptr;
    DatePicker* end = nullptr;
};

} // namespace

TEST_F(ContractDatesTest, EightDigitsTypedAtOnceAreTheEndDateTheSaveStores)
{
    for (const auto& [typed, stored] : {std::pair{"31122027\t", "31/12/2027"}, std::pair{"1/6/2028\t", "01/06/2028"}}) {
        SCOPED_TRACE(typed);
        intoTheEndDate();
        testsupport::typeAtOnce(QString::fromLatin1(typed));
        EXPECT_FALSE(end->lineEdit()->hasFocus()) << "the Tab went on";
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(storedEnd(), QString::fromLatin1(stored));
    }
}

TEST_F(ContractDatesTest, NoDateIsRefusedWithTheCaretKeptAndNothingStoredUntilMended)
{
    intoTheEndDate();
    // The word typed on behind the box is no answer to it and reaches no field.
    harness.expect(notADate(QStringLiteral("31022027")), mb::Exclamation, kTitle, mb::OK);
    testsupport::typeAtOnce(QStringLiteral("31022027\tACTIVO"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_TRUE(end->lineEdit()->hasFocus());
    EXPECT_EQ(end->Text(), "31022027");
    EXPECT_EQ(end->Value(), Variant(platform::DateValue(QDate(2013, 12, 31))));
    EXPECT_FALSE(window->rowChanged()) << "nothing typed behind the box reached another field";

    EXPECT_FALSE(harness.control<QWidget>(QStringLiteral("NavegadorReg1/CmdSave"))->isEnabled());
    EXPECT_EQ(storedEnd(), "31/12/2013");

    // Mended, it is saved.
    end->lineEdit()->selectAll();
    testsupport::typeAtOnce(QStringLiteral("28022027\t"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(storedEnd(), "28/02/2027");
}
