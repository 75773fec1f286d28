#include "platform/MachineRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryValueType;

namespace {

class MachineRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        platform::setMachineRegistryFile(dir_.filePath(QStringLiteral("machine-registry.ini")));
    }
    void TearDown() override { platform::setMachineRegistryFile(QString()); }

    void write(const QByteArray& text)
    {
        QFile file(platform::machineRegistryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
};

TEST_F(MachineRegistryTest, WithoutTheFileEveryKeyIsMissing)
{
    RegistryKey key(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"));
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(key.value(QStringLiteral("PATH")).has_value());
}

TEST_F(MachineRegistryTest, ReadsValuesByRootKeyAndName)
{
    write("; tools of this machine\r\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool]\r\n"
          "PATH=/usr/bin/tool\r\n"
          "Quoted=\"  con blancos  \"\r\n"
          "Limit=dword:00000110\r\n"
          "Blob=hex:01,02,ff\r\n"
          "Empty=\r\n"
          "PATH=/second/is/ignored\r\n"
          "[HKEY_CURRENT_USER\\SOFTWARE\\Vendor\\Tool]\r\n"
          "PATH=/home/user/tool\r\n");
    struct Case {
        const char* name;
        RegistryRoot root;
        QString key;
        QString value;
        bool keyOpens;
        std::optional<RegistryValueType> type; // nullopt: no such value
        QByteArray data;
    };
    const QString tool = QStringLiteral("SOFTWARE\\Vendor\\Tool");
    const std::vector<Case> cases = {
        {"string with its NUL", RegistryRoot::LocalMachine, tool, QStringLiteral("PATH"), true,
         RegistryValueType::String, QByteArray("/usr/bin/tool\0", 14)},
        {"names and paths ignore case", RegistryRoot::LocalMachine, QStringLiteral("software\\VENDOR\\tool"),
         QStringLiteral("path"), true, RegistryValueType::String, QByteArray("/usr/bin/tool\0", 14)},
        {"quotes keep blanks", RegistryRoot::LocalMachine, tool, QStringLiteral("Quoted"), true,
         RegistryValueType::String, QByteArray("  con blancos  \0", 16)},
        {"dword little-endian", RegistryRoot::LocalMachine, tool, QStringLiteral("Limit"), true,
         RegistryValueType::DWord, QByteArray("\x10\x01\x00\x00", 4)},
        {"binary bytes", RegistryRoot::LocalMachine, tool, QStringLiteral("Blob"), true, RegistryValueType::Binary,
         QByteArray("\x01\x02\xff", 3)},
        {"empty string", RegistryRoot::LocalMachine, tool, QStringLiteral("Empty"), true, RegistryValueType::String,
         QByteArray("\0", 1)},
        {"other root, same path", RegistryRoot::CurrentUser, tool, QStringLiteral("PATH"), true,
         RegistryValueType::String, QByteArray("/home/user/tool\0", 16)},
        {"value missing in an existing key", RegistryRoot::LocalMachine, tool, QStringLiteral("Otro"), true,
         std::nullopt, {}},
        {"key missing", RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Vendor"), QStringLiteral("PATH"), false,
         std::nullopt, {}},
        {"root without the key", RegistryRoot::Users, tool, QStringLiteral("PATH"), false, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryKey key(c.root, c.key);
        EXPECT_EQ(key.isOpen(), c.keyOpens);
        const auto value = key.value(c.value);
        ASSERT_EQ(value.has_value(), c.type.has_value());
        if (!value)
            continue;
        EXPECT_EQ(value->type, *c.type);
        EXPECT_EQ(value->data, c.data);
    }
}

TEST_F(MachineRegistryTest, ClosedKeyReadsNothing)
{
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\nPATH=/x\n");
    RegistryKey key(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Vendor"));
    ASSERT_TRUE(key.isOpen());
    key.close();
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(key.value(QStringLiteral("PATH")).has_value());
}

} // namespace
