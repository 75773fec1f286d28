// Keys typed through a window with pages: Tab from a field above the pages
// goes to the first field of the page shown, never to the row of tabs,
// where the next word typed would be lost and the one after it would land
// in the field meant for the word lost.

#include "platform/controls/TabbedPages.h"

#include "tests/support/KeysAtOnce.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::controls::TabbedPages;

TEST(TabbedPages, TabFromAFieldAboveThePagesGoesToTheFirstFieldOfThePageShown)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    layout->addWidget(name);
    auto* pages = new TabbedPages(&window);
    layout->addWidget(pages);
    QWidget* first = pages->addPage(QStringLiteral("&Datos"));
    auto* street = new QLineEdit(first);
    auto* town = new QLineEdit(first);
    (new QVBoxLayout(first))->addWidget(street);
    first->layout()->addWidget(town);
    QWidget* second = pages->addPage(QStringLiteral("&Otros"));
    auto* other = new QLineEdit(second);
    (new QVBoxLayout(second))->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    name->setFocus();
    QApplication::processEvents();

    testsupport::typeAtOnce(QStringLiteral("JOSE\tCALLE A 1\tZARAGOZA"));
    EXPECT_EQ(name->text(), QStringLiteral("JOSE"));
    EXPECT_EQ(street->text(), QStringLiteral("CALLE A 1"));
    EXPECT_EQ(town->text(), QStringLiteral("ZARAGOZA"));
    EXPECT_TRUE(other->text().isEmpty());
    EXPECT_EQ(pages->Tab(), 0);
    EXPECT_FALSE(pages->tabBar()->hasFocus());

    // A click on a tab still changes the page; Shift+Tab from the page's
    // first field goes back to the field above.
    pages->setTab(1);
    pages->setTab(0);
    street->setFocus();
    QApplication::processEvents();
    testsupport::typeAtOnce(QStringLiteral("\x19"));
    EXPECT_EQ(QApplication::focusWidget(), name);
}

// A page the clerk chooses takes what they type next into its first field:
// not into the button where the caret last was on that page, nor into a
// field of the page put away. A page brought forward by the program leaves
// the caret where it is.
TEST(TabbedPages, APageTheClerkChoosesTakesTheNextKeysInItsFirstField)
{
    struct Case {
        const char* route;
        std::function<void(TabbedPages&)> choose;
        bool byClerk;
    };
    const std::vector<Case> cases = {
        {"a click on its tab",
         [](TabbedPages& pages) {
             QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(0).center());
         },
         true},
        {"its access key", [](TabbedPages&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); },
         true},
        {"the program", [](TabbedPages& pages) { pages.setTab(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* name = new QLineEdit(&window);
        layout->addWidget(name);
        auto* pages = new TabbedPages(&window);
        layout->addWidget(pages);
        QWidget* first = pages->addPage(QStringLiteral("&Datos"));
        auto* start = new QLineEdit(first);
        auto* groups = new QPushButton(QStringLiteral("Grupos"), first);
        (new QVBoxLayout(first))->addWidget(start);
        first->layout()->addWidget(groups);
        QWidget* second = pages->addPage(QStringLiteral("&Otros"));
        auto* other = new QLineEdit(second);
        (new QVBoxLayout(second))->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();

        // The caret last on the first page's button; Tab goes on to the
        // second page, where the clerk types.
        groups->setFocus();
        QApplication::processEvents();
        testsupport::typeAtOnce(QStringLiteral("\tOTRO"));
        ASSERT_EQ(pages->Tab(), 1);
        ASSERT_EQ(other->text(), QStringLiteral("OTRO"));

        c.choose(*pages);
        QApplication::processEvents();
        ASSERT_EQ(pages->Tab(), 0);
        if (c.byClerk) {
            testsupport::typeAtOnce(QStringLiteral("01012027"));
            EXPECT_EQ(start->text(), QStringLiteral("01012027"));
            EXPECT_EQ(other->text(), QStringLiteral("OTRO"));
        } else {
            EXPECT_NE(QApplication::focusWidget(), start) << "the program's own page change moves no caret";
        }
    }
}

} // namespace
