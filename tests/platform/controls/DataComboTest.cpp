// Data combo and data list: the row source's list, the shown list field, the
// bound column written to the field, matching typed text, refills.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/controls/DataCombo.h"
#include "platform/controls/DataList.h"
#include "platform/controls/RowSourceList.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::EventLog;
using controls_test::TestDb;

namespace {

const char* kPeople = "SELECT * FROM PERSONAS ORDER BY ID";
const char* kProvinces = "SELECT * FROM PROVINCIAS ORDER BY NOMBRE_PROVINCIA";

// Upper-cases typed letters, as the record windows' data combos do.
void upperCaseKeys(BoundWidget& control)
{
    QObject::connect(&control, &BoundWidget::KeyPress, [](int& keyAscii) {
        keyAscii = QChar(static_cast<char16_t>(keyAscii)).toUpper().unicode();
    });
}

} // namespace

TEST(RowSourceList, ReadsTheRowsInTheSourcesOrderWithoutMovingIt)
{
    TestDb db;
    DataControl provinces;
    db.setUp(provinces, kProvinces);
    EventLog log;
    provinces.Recordset()->addListener(&log);
    provinces.Recordset()->MoveLast();
    log.events.clear();
    int refills = 0;
    RowSourceList list([&] { ++refills; });
    list.setRowSource(&provinces);
    list.setListField("NOMBRE_PROVINCIA");
    list.setBoundColumn("CODIGO_PROVINCIA");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.text(0), "ÁVILA");
    EXPECT_EQ(list.bound(0), Variant(std::int16_t(5)));
    EXPECT_EQ(list.boundText(3), "28");
    EXPECT_EQ(list.findText("león"), 2);
    EXPECT_EQ(list.findBoundText("8"), 1);
    EXPECT_EQ(list.findPrefix("m"), 3);
    EXPECT_EQ(list.findText("LEON"), -1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(provinces.Recordset()->AbsolutePosition(), 4);

    // The source's filter and sort; a Refresh; a missing field.
    const int before = refills;
    provinces.Recordset()->setFilter("CODIGO_PROVINCIA > 6");
    EXPECT_EQ(list.count(), 3);
    provinces.setRecordSource("SELECT * FROM PROVINCIAS ORDER BY CODIGO_PROVINCIA DESC");
    provinces.Refresh();
    EXPECT_EQ(list.text(0), "MADRID");
    EXPECT_GT(refills, before);
    list.setBoundColumn("NADA");
    EXPECT_EQ(list.bound(0), Variant::null());
    provinces.Recordset()->removeListener(&log);
}

TEST(DataCombo, ShowsTheListFieldAndStoresTheBoundColumn)
{
    TestDb db;
    DataControl people;
    DataControl provinces;
    db.setUp(people, kPeople);
    db.setUp(provinces, kProvinces);
    QWidget window;
    auto* province = new DataCombo(&window);
    province->setRowSource(&provinces);
    province->setListField("NOMBRE_PROVINCIA");
    province->setBoundColumn("CODIGO_PROVINCIA");
    province->setDataSource(&people);
    province->setDataField("PROVINCIA");
    upperCaseKeys(*province);
    int userChanges = 0;
    QObject::connect(province, &BoundWidget::userChanged, [&] { ++userChanges; });
    controls_test::showActive(window);

    EXPECT_EQ(province->Text(), "MADRID");
    EXPECT_EQ(province->BoundText(), "28");
    EXPECT_TRUE(province->MatchedWithList());
    EXPECT_EQ(province->ListCount(), 4);

    // Typing a province's name.
    province->SetFocus();
    province->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(province, "león");
    EXPECT_EQ(province->Text(), "LEÓN");
    EXPECT_EQ(province->BoundText(), "24");
    EXPECT_EQ(people.Recordset()->value("PROVINCIA"), Variant(std::int16_t(24)));
    EXPECT_GT(userChanges, 0);

    // A text of no row: not matched, the field Null.
    province->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(province, "XX");
    EXPECT_FALSE(province->MatchedWithList());
    EXPECT_EQ(province->BoundText(), "");
    EXPECT_EQ(people.Recordset()->value("PROVINCIA"), Variant::null());

    // Code chooses by bound value; the move saves the row.
    province->setBoundText("8");
    EXPECT_EQ(province->Text(), "BARCELONA");
    people.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 1"), Variant(std::int16_t(8)));
    EXPECT_EQ(province->Text(), "BARCELONA"); // row 2's own province
    people.Recordset()->MoveNext();
    EXPECT_EQ(province->Text(), "");
    EXPECT_FALSE(province->MatchedWithList());

    // F4 opens the list.
    province->SetFocus();
    controls_test::pressKey(province, Qt::Key_F4);
    EXPECT_TRUE(province->comboBox()->view()->isVisible());
    province->comboBox()->hidePopup();
}

TEST(DataCombo, FollowsItsRowSourceAndTheDropDownListStyle)
{
    TestDb db;
    DataControl people;
    DataControl provinces;
    db.setUp(people, kPeople);
    db.setUp(provinces, kProvinces);
    DataCombo province;
    province.setDataSource(&people); // bound before it has a list
    province.setDataField("PROVINCIA");
    province.setRowSource(&provinces);
    province.setListField("NOMBRE_PROVINCIA");
    province.setBoundColumn("CODIGO_PROVINCIA");
    EXPECT_EQ(province.Text(), "MADRID");

    // The row source is narrowed: row 1's province leaves the list.
    provinces.setRecordSource("SELECT * FROM PROVINCIAS WHERE CODIGO_PROVINCIA <> 28 ORDER BY NOMBRE_PROVINCIA");
    provinces.Refresh();
    EXPECT_EQ(province.ListCount(), 3);
    EXPECT_EQ(province.Text(), "");
    EXPECT_FALSE(province.MatchedWithList());
    EXPECT_EQ(people.Recordset()->EditMode(), adEditNone); // a refill writes nothing

    // A list of a command's rows, choice from the list only.
    DataCombo state;
    state.setStyle(dbcDropdownList);
    state.setRowSource(people.connection()->Execute("SELECT * FROM ESTADOS ORDER BY LIT_ESTADO"));
    state.setListField("LIT_ESTADO");
    state.setBoundColumn("COD_ESTADO");
    state.setDataSource(&people);
    state.setDataField("ESTADO");
    EXPECT_EQ(state.Text(), "ALTA");
    int clicks = 0;
    QObject::connect(&state, &DataCombo::Click, [&] { ++clicks; });
    state.comboBox()->setCurrentIndex(1);
    emit state.comboBox()->activated(1);
    EXPECT_EQ(state.BoundText(), "B");
    EXPECT_EQ(people.Recordset()->value("ESTADO"), Variant("B"));
    EXPECT_EQ(clicks, 1);
}

// The list read again with other rows: an unbound combo (a choice of the
// window's own) keeps its value only while its row is listed; a bound one
// keeps its field's value and shows it again once its row comes back.
TEST(DataCombo, ARefillKeepsAnUnboundValueOnlyWhileItsRowIsListed)
{
    TestDb db;
    DataControl people;
    DataControl provinces;
    db.setUp(people, kPeople);
    db.setUp(provinces, kProvinces);
    auto narrowTo = [&](const char* where) {
        provinces.setRecordSource(QStringLiteral("SELECT * FROM PROVINCIAS WHERE %1 ORDER BY NOMBRE_PROVINCIA")
                                      .arg(QString::fromLatin1(where)));
        provinces.Refresh();
    };

    for (const int style : {dbcDropdownList, dbcDropdownCombo}) {
        SCOPED_TRACE(style == dbcDropdownList ? "drop-down list" : "drop-down combo");
        narrowTo("1 = 1");
        DataCombo chosen;
        chosen.setStyle(style);
        chosen.setRowSource(&provinces);
        chosen.setListField("NOMBRE_PROVINCIA");
        chosen.setBoundColumn("CODIGO_PROVINCIA");
        int changes = 0;
        QObject::connect(&chosen, &BoundWidget::Change, [&] { ++changes; });
        chosen.setText("LEÓN");
        ASSERT_EQ(chosen.BoundText(), "24");

        changes = 0;
        narrowTo("CODIGO_PROVINCIA <> 28"); // León still listed
        EXPECT_EQ(chosen.Text(), "LEÓN");
        EXPECT_EQ(chosen.BoundText(), "24");
        EXPECT_EQ(changes, 0) << "the text did not change";

        narrowTo("CODIGO_PROVINCIA > 24"); // León gone
        EXPECT_EQ(chosen.Text(), "");
        EXPECT_EQ(chosen.BoundText(), "");
        EXPECT_FALSE(chosen.MatchedWithList());
        EXPECT_EQ(changes, 1) << "the text emptied";

        narrowTo("1 = 1"); // back: the value went with its row
        EXPECT_EQ(chosen.Text(), "");
        EXPECT_EQ(chosen.BoundText(), "");
    }

    // Bound: the field's value stays, and shows again with its row.
    narrowTo("1 = 1");
    DataCombo province;
    province.setRowSource(&provinces);
    province.setListField("NOMBRE_PROVINCIA");
    province.setBoundColumn("CODIGO_PROVINCIA");
    province.setDataSource(&people);
    province.setDataField("PROVINCIA");
    ASSERT_EQ(province.Text(), "MADRID");
    narrowTo("CODIGO_PROVINCIA <> 28");
    EXPECT_EQ(province.Text(), "");
    EXPECT_EQ(province.BoundText(), "28");
    narrowTo("1 = 1");
    EXPECT_EQ(province.Text(), "MADRID");
    EXPECT_EQ(province.BoundText(), "28");
    EXPECT_EQ(people.Recordset()->EditMode(), adEditNone);
}

TEST(DataList, AChoiceWritesTheBoundValue)
{
    TestDb db;
    DataControl people;
    DataControl states;
    db.setUp(people, kPeople);
    db.setUp(states, "SELECT * FROM ESTADOS ORDER BY COD_ESTADO");
    DataList list;
    list.setRowSource(&states);
    list.setListField("LIT_ESTADO");
    list.setBoundColumn("COD_ESTADO");
    list.setDataSource(&people);
    list.setDataField("ESTADO");
    int clicks = 0;
    QObject::connect(&list, &DataList::Click, [&] { ++clicks; });
    EXPECT_EQ(list.Text(), "ALTA");
    EXPECT_EQ(list.BoundText(), "A");

    list.listWidget()->setCurrentRow(1); // the user's choice
    EXPECT_EQ(list.Text(), "BAJA");
    EXPECT_EQ(people.Recordset()->value("ESTADO"), Variant("B"));
    EXPECT_EQ(clicks, 1);
    people.Recordset()->CancelUpdate();
    EXPECT_EQ(list.BoundText(), "A");
    list.setText("baja"); // by code: no Click
    EXPECT_EQ(list.BoundText(), "B");
    EXPECT_EQ(clicks, 1);
    people.Recordset()->MoveLast();
    EXPECT_EQ(list.BoundText(), "A");
    people.Recordset()->setValue("ESTADO", Variant::null());
    EXPECT_FALSE(list.MatchedWithList());
}

// A list shown over a grid cell: the window reads the chosen row in Click.
TEST(DataList, AMouseClickOrDoubleClickChoosesTheRowUnderIt)
{
    TestDb db;
    DataControl states;
    db.setUp(states, "SELECT * FROM ESTADOS ORDER BY COD_ESTADO");
    DataList list;
    list.setRowSource(&states);
    list.setListField("LIT_ESTADO");
    list.setBoundColumn("COD_ESTADO");
    list.resize(200, 120);
    list.show();
    QStringList chosen; // the bound text at each Click
    QObject::connect(&list, &DataList::Click, [&] { chosen << list.BoundText(); });
    ASSERT_EQ(list.BoundText(), "");
    QListWidget* view = list.listWidget();
    auto centre = [&](int row) { return view->visualItemRect(view->item(row)).center(); };

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(chosen, QStringList{"B"});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(chosen, (QStringList{"B", "B"})) << "a click on the chosen row chooses it again";
    chosen.clear();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre(0));
    ASSERT_FALSE(chosen.isEmpty());
    for (const QString& code : chosen)
        EXPECT_EQ(code, "A");
    chosen.clear();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(chosen, QStringList{"B"}) << "the keys still choose";
}

// A box that keeps the Tab and Return keys it gets.
class KeyKeeper : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<int> kept;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Return) {
                kept << key;
                return true;
            }
        }
        return QLineEdit::event(event);
    }
};

// Picking by typing: what is typed selects the row it names, or else the
// first that begins with it (case ignored), without choosing it; a
// character that leaves no row is dropped with NoMatch; Return or Tab then
// chooses the row selected (Click) and goes on to what the choice focused.
TEST(DataList, TypingPicksARowThatReturnOrTabChooses)
{
    struct Case {
        const char* typed; // '\b' is Backspace
        const char* selected;
        const char* search;
        QStringList unmatched;
    };
    const Case cases[] = {
        {"c", "CUOTA MENSUAL", "c", {}},
        {"CO", "COMEDOR", "CO", {}},
        {"comedor", "COMEDOR", "comedor", {}},
        {"cox", "COMEDOR", "co", {"cox"}},
        {"x", "", "", {"x"}},
        {"co\b", "CUOTA MENSUAL", "c", {}},
        {"t", "TRANSPORTE", "t", {}},
    };
    TestDb db;
    DataControl concepts;
    db.setUp(concepts, "SELECT * FROM CONCEPTOS ORDER BY COD_CONCEPTO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* list = new DataList(&window);
        auto* next = new KeyKeeper(&window);
        layout->addWidget(list);
        layout->addWidget(next);
        list->setRowSource(&concepts);
        list->setListField("NOMBRE_CONCEPTO");
        list->setBoundColumn("COD_CONCEPTO");
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QListWidget* view = list->listWidget();
        view->setFocus();
        QStringList chosen; // the bound text at each Click
        QStringList unmatched;
        QObject::connect(list, &DataList::Click, [&] {
            chosen << list->BoundText();
            next->setFocus();
        });
        QObject::connect(list, &DataList::NoMatch, [&](const QString& typed) { unmatched << typed; });

        for (const QChar ch : QString::fromLatin1(c.typed)) {
            if (ch == QLatin1Char('\b'))
                QTest::keyClick(view, Qt::Key_Backspace);
            else
                QTest::keyClick(view, ch.toLatin1());
        }
        EXPECT_EQ(list->Text(), c.selected);
        EXPECT_EQ(list->SearchText(), c.search);
        EXPECT_EQ(unmatched, c.unmatched);
        EXPECT_TRUE(chosen.isEmpty()) << "typing chooses nothing yet";

        QTest::keyClick(view, Qt::Key_Tab);
        if (*c.selected) {
            EXPECT_EQ(chosen, QStringList{list->BoundText()});
            EXPECT_EQ(next->kept, QList<int>{Qt::Key_Tab}) << "the Tab goes on to what the choice focused";
            EXPECT_EQ(list->SearchText(), "");
        } else {
            EXPECT_TRUE(chosen.isEmpty()) << "nothing selected: nothing chosen";
        }
    }

    // Return on the row chosen already chooses it again, and goes on to the
    // focus the choice left: here the list itself keeps it.
    DataList list;
    list.setRowSource(&concepts);
    list.setListField("COD_CONCEPTO");
    list.setBoundColumn("COD_CONCEPTO");
    list.show();
    list.setBoundText("02");
    list.listWidget()->setFocus();
    int clicks = 0;
    bool byKey = false;
    QObject::connect(&list, &DataList::Click, [&] {
        ++clicks;
        byKey = list.ChoosingByKey();
    });
    QTest::keyClick(list.listWidget(), '0');
    QTest::keyClick(list.listWidget(), '2');
    QTest::keyClick(list.listWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(byKey);
    EXPECT_FALSE(list.ChoosingByKey());
    EXPECT_EQ(list.BoundText(), "02");
}
