#include "platform/MachineRegistry.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QStringList>

#include <map>

namespace platform {

namespace {

QString& chosenFile()
{
    static QString file;
    return file;
}

// The "[...]" name of root\path, compared case-insensitively.
QString sectionName(RegistryRoot root, const QString& path)
{
    QString trimmed = path;
    while (trimmed.startsWith(QLatin1Char('\\')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('\\')))
        trimmed.chop(1);
    const QString name = trimmed.isEmpty() ? registryRootName(root) : registryRootName(root) + QLatin1Char('\\') + trimmed;
    return name.toCaseFolded();
}

struct Section {
    bool found = false;
    std::map<QString, QString> values; // case-folded name → raw text
};

Section readSection(const QString& wanted)
{
    Section section;
    QFile file(machineRegistryFile());
    if (!file.open(QIODevice::ReadOnly))
        return section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inside = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int end = line.lastIndexOf(QLatin1Char(']'));
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            inside = name.toCaseFolded() == wanted;
            section.found = section.found || inside;
            continue;
        }
        if (!inside)
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed().toCaseFolded();
        const QString text = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        section.values.emplace(name, text); // the first occurrence wins
    }
    return section;
}

RegistryValue parseValue(const QString& text)
{
    RegistryValue value;
    if (text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const quint32 number = text.mid(6).trimmed().toUInt(&ok, 16);
        value.type = RegistryValueType::DWord;
        for (int i = 0; i < 4; ++i)
            value.data.append(static_cast<char>(((ok ? number : 0) >> (8 * i)) & 0xFF));
        return value;
    }
    if (text.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        value.type = RegistryValueType::Binary;
        for (const QString& part : text.mid(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            value.data.append(static_cast<char>(part.trimmed().toUInt(nullptr, 16) & 0xFF));
        return value;
    }
    QString string = text;
    if (string.size() >= 2 && string.startsWith(QLatin1Char('"')) && string.endsWith(QLatin1Char('"')))
        string = string.mid(1, string.size() - 2);
    value.type = RegistryValueType::String;
    value.data = string.toUtf8();
    value.data.append('\0');
    return value;
}

} // namespace

QString registryRootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::Users:
        return QStringLiteral("HKEY_USERS");
    }
    return {};
}

void setMachineRegistryFile(const QString& path) { chosenFile() = path; }

QString machineRegistryFile()
{
    if (!chosenFile().isEmpty())
        return chosenFile();
    return programFolder() + QStringLiteral("/machine-registry.ini");
}

RegistryKey::RegistryKey(RegistryRoot root, const QString& path) : root_(root), path_(path)
{
    open_ = readSection(sectionName(root, path)).found;
}

void RegistryKey::close() { open_ = false; }

std::optional<RegistryValue> RegistryKey::value(const QString& name) const
{
    if (!open_)
        return std::nullopt;
    const Section section = readSection(sectionName(root_, path_));
    const auto found = section.values.find(name.toCaseFolded());
    if (found == section.values.end())
        return std::nullopt;
    return parseValue(found->second);
}

} // namespace platform
