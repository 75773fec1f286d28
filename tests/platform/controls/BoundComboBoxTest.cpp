// The plain combo box with its own fixed list: its value is its text,
// whether the list holds it or not; the user's edits are told apart from
// code and loads.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/controls/BoundComboBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;

TEST(BoundComboBox, StoresItsTextTypedOrChosenAndShowsTheField)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    QWidget window;
    auto* combo = new BoundComboBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(combo);
    for (const QString& item : {QStringLiteral("8"), QStringLiteral("28")})
        combo->AddItem(item);
    combo->setDataSource(&dc);
    combo->setDataField("PROVINCIA");
    int user = 0;
    int clicks = 0;
    QObject::connect(combo, &BoundWidget::userChanged, [&user] { ++user; });
    QObject::connect(combo, &BoundComboBox::Click, [&clicks] { ++clicks; });
    controls_test::showActive(window);

    EXPECT_EQ(combo->Text(), "28");
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(combo->ListCount(), 2);
    EXPECT_EQ(user, 0) << "a load is no edit";

    // A text the list does not hold is the value all the same.
    combo->SetFocus();
    combo->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(combo, "50");
    EXPECT_EQ(combo->Value(), Variant("50"));
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_GT(user, 0);
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 1"), Variant(std::int16_t(50)));
    EXPECT_EQ(combo->Text(), "8");

    // Chosen from the list.
    const int typed = user;
    combo->comboBox()->setCurrentIndex(1);
    emit combo->comboBox()->activated(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(user, typed);
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 2"), Variant(std::int16_t(28)));

    // By code: written, not the user's; empty is Null.
    const int before = user;
    combo->setText(QString());
    EXPECT_EQ(user, before);
    dc.Recordset()->MoveFirst();
    EXPECT_TRUE(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 3").isNull());
}
