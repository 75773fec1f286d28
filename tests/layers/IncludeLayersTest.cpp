/*
 * Tests the include checker in two ways. The first runs against the real project, whose layers
 * file and source tree the TARVO_LAYERS_FILE and TARVO_SOURCE_DIR macros give. The second uses a
 * small tree that the fixture writes into a temporary directory. There, each case writes one file,
 * runs checkIncludes over the whole tree, compares the joined messages with the expected text, and
 * then empties the file again, so the next case starts from a tree without includes.
 */
#include "tests/layers/IncludeLayers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using layers::describe;

TEST(IncludeLayersTest, EveryIncludeFollowsTheDeclaredLayers)
{
    const auto layers = layers::readLayers(QStringLiteral(TARVO_LAYERS_FILE));
    // A missing or unreadable layers file parses to empty Layers, and checkIncludes would then
    // pass with nothing to check; requiring the root layer makes that case fail.
    ASSERT_TRUE(layers.depends.contains(QStringLiteral("tarvo_program"))) << TARVO_LAYERS_FILE;
    const QStringList cycle = layers::dependencyCycle(layers);
    // The cycle check comes first: the ASSERT stops the test before includes are judged against
    // layers that have no order.
    ASSERT_TRUE(cycle.isEmpty()) << "the layers build on each other: " << cycle.join(QStringLiteral(" -> ")).toStdString();
    const auto violations = layers::checkIncludes(layers, QStringLiteral(TARVO_SOURCE_DIR));
    EXPECT_TRUE(violations.isEmpty()) << describe(violations).toStdString();
}

// A small tree: core ← shell ← billing, with tests of billing.
class IncludeLayersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root layer here is "root", not one of the composition-root names the checker guards,
        // so tests/support is not restricted from it.
        layers = layers::parseLayers(QStringLiteral("layer core: \n"
                                                    "layer shell: core\n"
                                                    "layer billing: shell\n"
                                                    "layer root: billing\n"
                                                    "file core/Db.h core\n"
                                                    "file shell/Main.h shell\n"
                                                    "file billing/Run.h billing\n"
                                                    "file billing/Run.cpp billing\n"
                                                    "file program/Root.h root\n"
                                                    "tests billing: billing\n"
                                                    "generated Versions.h core\n"));
        // The headers must exist on disk, because a bare quoted name resolves to a sibling only
        // when the file is there.
        for (const char* path : {"core/Db.h", "shell/Main.h", "billing/Run.h", "program/Root.h",
                                 "tests/support/Fixture.h", "tests/shell/Helper.h", "tests/billing/Helper.h"})
            write(QString::fromLatin1(path), {});
    }

    void write(const QString& path, const QString& text)
    {
        // mkpath creates the parent folders; Truncate makes a write of {} empty a file written by
        // an earlier case.
        QDir(dir.path()).mkpath(QFileInfo(path).path());
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // One string per violation. SkipEmptyParts makes a clean tree give an empty list, which joins
    // to "".
    QStringList check() { return describe(layers::checkIncludes(layers, dir.path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    QTemporaryDir dir;
    layers::Layers layers;
};

TEST_F(IncludeLayersFixture, ClosureFollowsDependenciesThroughOthers)
{
    // billing reaches core only through shell.
    EXPECT_EQ(layers::closure(layers, QStringLiteral("billing")),
              (QSet<QString>{QStringLiteral("billing"), QStringLiteral("shell"), QStringLiteral("core")}));
}

TEST_F(IncludeLayersFixture, IncludesAgainstTheLayersAreNamedByFileAndLine)
{
    struct Case {
        const char* file;
        const char* text;
        const char* expected; // empty: no violation
    };
    // Each case gives a file, its text, and the single expected message. For example, "Versions.h"
    // has no sibling in billing/, so it resolves to the generated header of core, which billing's
    // closure contains.
    const Case cases[] = {
        {"billing/Run.cpp", "#include \"billing/Run.h\"\n#include \"core/Db.h\"\n#include \"Versions.h\"\n", ""},
        {"billing/Run.cpp", "// x\n#include \"program/Root.h\"\n",
         "billing/Run.cpp:2: includes \"program/Root.h\" of root, which billing does not build on"},
        {"billing/Run.cpp", "#  include \"Run.h\"\n#include \"Run.moc\"\n", ""},
        {"billing/Run.cpp", "#include \"shell/Missing.h\"\n",
         "billing/Run.cpp:1: includes \"shell/Missing.h\", which belongs to no library"},
        {"billing/Run.cpp", "#include \"Nowhere.h\"\n",
         "billing/Run.cpp:1: includes \"Nowhere.h\", which is no file of the project"},
        {"billing/Run.cpp", "#include \"tests/support/Fixture.h\"\n",
         "billing/Run.cpp:1: includes \"tests/support/Fixture.h\", test code of another folder"},
        {"core/Db.h", "#include \"shell/Main.h\"\n",
         "core/Db.h:1: includes \"shell/Main.h\" of shell, which core does not build on"},
        {"tests/billing/RunTest.cpp",
         "#include \"billing/Run.h\"\n#include \"core/Db.h\"\n#include \"tests/support/Fixture.h\"\n"
         "#include \"tests/billing/Helper.h\"\n", ""},
        {"tests/billing/RunTest.cpp", "#include \"tests/shell/Helper.h\"\n",
         "tests/billing/RunTest.cpp:1: includes \"tests/shell/Helper.h\", test code of another folder"},
        {"tests/billing/RunTest.cpp", "#include \"program/Root.h\"\n",
         "tests/billing/RunTest.cpp:1: includes \"program/Root.h\" of root, which tests/billing does not build on"},
        {"tests/support/Fixture.h", "#include \"billing/Run.h\"\n", ""},
        // Angle brackets: a project folder or generated header is checked as
        // a quoted name is; system, Qt and library headers are not.
        {"billing/Run.cpp", "#include <QString>\n#include <gtest/gtest.h>\n#include <sys/types.h>\n#include <Run.h>\n"
         "#include <Versions.h>\n#include <core/Db.h>\n", ""},
        {"billing/Run.cpp", "#include <vector>\n#include <program/Root.h>\n",
         "billing/Run.cpp:2: includes <program/Root.h> of root, which billing does not build on"},
        {"core/Db.h", "  #  include <billing/Run.h>  // why not\n",
         "core/Db.h:1: includes <billing/Run.h> of billing, which core does not build on"},
        {"billing/Run.cpp", "#include <shell/Missing.h>\n",
         "billing/Run.cpp:1: includes <shell/Missing.h>, which belongs to no library"},
        {"tests/billing/RunTest.cpp", "#include <tests/shell/Helper.h>\n",
         "tests/billing/RunTest.cpp:1: includes <tests/shell/Helper.h>, test code of another folder"},
    };
    for (const Case& c : cases) {
        // Re-running SetUp reparses the layers and rewrites the seven headers empty. The temporary
        // directory is the same one, so files written by earlier cases stay; emptying them after
        // each case keeps them from adding violations.
        SetUp();
        write(QString::fromLatin1(c.file), QString::fromUtf8(c.text));
        // The streamed file and text show which case failed.
        EXPECT_EQ(check().join(QLatin1Char('\n')).toStdString(), std::string(c.expected)) << c.file << ": " << c.text;
        write(QString::fromLatin1(c.file), {});
    }
}

TEST(IncludeLayersTest, EveryLayerHasItsLineOfTheWrittenOrder)
{
    const auto layers = layers::readLayers(QStringLiteral(TARVO_LAYERS_FILE));
    ASSERT_TRUE(layers.depends.contains(QStringLiteral("tarvo_program"))) << TARVO_LAYERS_FILE;
    for (auto it = layers.depends.cbegin(); it != layers.depends.cend(); ++it)
        EXPECT_TRUE(layers.step.contains(it.key())) << it.key().toStdString();
    // tarvo_forms and tarvo_billing are expected on the same line, above tarvo_shell.
    EXPECT_LT(layers.step.value(QStringLiteral("tarvo_shell")), layers.step.value(QStringLiteral("tarvo_forms")));
    EXPECT_EQ(layers.step.value(QStringLiteral("tarvo_forms")), layers.step.value(QStringLiteral("tarvo_billing")));
}

// An include the declared dependencies allow but the written order does
// not: payers shares billing's line, and billing declares it.
TEST_F(IncludeLayersFixture, IncludesAgainstTheWrittenOrderAreNamedWithBothEnds)
{
    // payers and billing share step 2 and billing declares payers, so the closure allows the
    // include. runsDown refuses it because 2 is not below 2.
    layers = layers::parseLayers(QStringLiteral("layer core: \n"
                                                "layer shell: core\n"
                                                "layer payers: shell\n"
                                                "layer billing: shell payers\n"
                                                "layer root: billing\n"
                                                "file core/Db.h core\n"
                                                "file shell/Main.h shell\n"
                                                "file payers/Pay.h payers\n"
                                                "file billing/Run.h billing\n"
                                                "file billing/Run.cpp billing\n"
                                                "file program/Root.h root\n"
                                                "tests billing: billing\n"
                                                "order 0: core\n"
                                                "order 1: shell\n"
                                                "order 2: billing payers\n"
                                                "order 3: root\n"));
    // Pay.h must exist on disk, since the SetUp tree does not create it.
    write(QStringLiteral("payers/Pay.h"), {});
    const struct {
        const char* file;
        const char* text;
        const char* expected; // empty: no violation
    } cases[] = {
        {"billing/Run.cpp", "#include \"billing/Run.h\"\n#include \"Run.h\"\n#include <core/Db.h>\n", ""},
        {"billing/Run.cpp", "#include \"shell/Main.h\"\n#include \"payers/Pay.h\"\n",
         "billing/Run.cpp:2: includes \"payers/Pay.h\" of payers, which is not below billing in the layer order"},
        {"billing/Run.h", "#include <payers/Pay.h>\n",
         "billing/Run.h:1: includes <payers/Pay.h> of payers, which is not below billing in the layer order"},
        // The tests are no layer: they include what they test.
        {"tests/billing/RunTest.cpp", "#include \"payers/Pay.h\"\n#include \"billing/Run.h\"\n", ""},
    };
    for (const auto& c : cases) {
        write(QString::fromLatin1(c.file), QString::fromUtf8(c.text));
        EXPECT_EQ(check().join(QLatin1Char('\n')).toStdString(), std::string(c.expected)) << c.file << ": " << c.text;
        write(QString::fromLatin1(c.file), {});
    }
}

TEST_F(IncludeLayersFixture, ADependencyCycleIsFoundAndNamed)
{
    // Joins the cycle with arrows; a cycle-free graph gives "".
    const auto cycle = [&] { return layers::dependencyCycle(layers).join(QStringLiteral(" -> ")).toStdString(); };
    EXPECT_EQ(cycle(), "");
    // Libraries that are no layer (Qt, system libraries) are no part of a cycle.
    layers.depends[QStringLiteral("core")] = QStringList{QStringLiteral("Qt6::Core")};
    EXPECT_EQ(cycle(), "");

    // The keys are visited in sorted order: billing leads to shell, then root, which meets billing
    // while it is still open.
    layers.depends[QStringLiteral("shell")] << QStringLiteral("root");
    EXPECT_EQ(cycle(), "billing -> shell -> root -> billing");
    layers.depends[QStringLiteral("shell")] = QStringList{QStringLiteral("core")};
    // A self-dependency is a cycle of one. billing is visited first again, and its path reaches
    // core, then core again while open, giving "core -> core".
    layers.depends[QStringLiteral("core")] << QStringLiteral("core");
    EXPECT_EQ(cycle(), "core -> core");
}

} // namespace
