// Test main shared by every test program: an offscreen Qt application and a
// strict scripted prompt service, so a box no test scripted fails the test.

#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "tests/support/TestScope.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each test's timers and scripts end with it (TestScope.h).
class EndsTestScope : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        testsupport::endTestScope(QString::fromStdString(std::string(test.test_suite_name()) + "." + test.name()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto strict = std::make_shared<platform::ScriptedPromptService>();
    strict->setUnexpectedHandler([](const QString& description) {
        ADD_FAILURE() << "Unscripted prompt: " << description.toStdString();
    });
    platform::setPrompts(strict);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndsTestScope);
    const int result = RUN_ALL_TESTS();
    platform::setPrompts(nullptr);
    return result;
}
