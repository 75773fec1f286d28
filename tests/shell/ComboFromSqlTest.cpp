#include "shell/FForm.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/controls/FormsComboBox.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class ComboFromSqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    testsupport::DatabaseFixture db;
    ScriptedPrompts prompts;
};

TEST_F(ComboFromSqlTest, FillsWithRowsAndLeavesTheComboWithoutThem)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("anterior"));
    EXPECT_FALSE(shell::FForm::CargaComboDeSQL(
        combo, QStringLiteral("SELECT NOMBRE_PROVINCIA FROM PROVINCIAS WHERE CODIGO_PROVINCIA = 255")));
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("anterior"));

    EXPECT_TRUE(shell::FForm::CargaComboDeSQL(
        combo, QStringLiteral("SELECT NOMBRE_PROVINCIA, CODIGO_PROVINCIA FROM PROVINCIAS WHERE CODIGO_PROVINCIA "
                              "IN (1, 2) ORDER BY CODIGO_PROVINCIA")));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_NE(combo.itemText(0), QStringLiteral("anterior"));

    platform::controls::FormsComboBox forms;
    EXPECT_TRUE(shell::FForm::cargaComboMSFormsDeSQL(
        forms, QStringLiteral("SELECT CODIGO_PROVINCIA, NOMBRE_PROVINCIA FROM PROVINCIAS WHERE CODIGO_PROVINCIA <= 3"),
        2));
    EXPECT_EQ(forms.ListCount(), 3);
}

} // namespace
