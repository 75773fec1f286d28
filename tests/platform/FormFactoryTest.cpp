/*
 * Checks the window factory. A maker registered under a name builds its window on the first lookup
 * and names it after that name; later lookups return the same loaded window. Registering another
 * maker under the same name only takes effect once the loaded window is unloaded, and
 * unregistering removes the maker.
 */
#include "platform/FormFactory.h"

#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class StandInWindow : public QDialog {
    Q_OBJECT
};

class OtherStandIn : public QDialog {
    Q_OBJECT
};

TEST(FormFactory, MakesOnceFindsTheLoadedWindowAndLetsAStandInReplaceTheMaker)
{
    const QString name = QStringLiteral("frmFactoryProbe");
    EXPECT_EQ(platform::formByName(name), nullptr);
    EXPECT_FALSE(platform::hasFormMaker(name));

    platform::registerFormMakerAs<StandInWindow>(name);
    QPointer<QWidget> first = platform::formByName(name);
    ASSERT_TRUE(first);
    EXPECT_NE(qobject_cast<StandInWindow*>(first.data()), nullptr);
    EXPECT_EQ(first->objectName(), name);
    EXPECT_TRUE(platform::isFormLoaded(name));
    EXPECT_EQ(platform::formByName(name), first.data());

    // The new maker replaces the old one but not the live instance. Only after unloadForm succeeds
    // does the next lookup build an OtherStandIn.
    platform::registerFormMakerAs<OtherStandIn>(name);
    EXPECT_EQ(platform::formByName(name), first.data()) << "the loaded window wins";
    ASSERT_TRUE(platform::unloadForm(first));
    QWidget* second = platform::formByName(name);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(qobject_cast<OtherStandIn*>(second), nullptr);
    platform::unloadForm(second);

    platform::unregisterFormMaker(name);
    EXPECT_FALSE(platform::hasFormMaker(name));
}

} // namespace

#include "FormFactoryTest.moc"
