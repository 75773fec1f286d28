// Keys typed through a window with pages: Tab from a field above the pages
// goes to the first field of the page shown, never to the row of tabs,
// where the next word typed would be lost and the one after it would land
// in the field meant for the word lost.

#include "platform/controls/TabbedPages.h"

#include "tests/support/KeysAtOnce.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>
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

} // namespace
