#pragma once
// The folders above a path that others may not pass through (a private
// temporary folder, as mktemp -d makes) opened to them while a
// PassableAncestors lives, so that an unprivileged process (a check run as
// "nobody", which permissions bind where they do not bind the superuser)
// reaches the path; closed again after.

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace testsupport {

class PassableAncestors {
public:
    explicit PassableAncestors(const QString& path)
    {
        QDir folder(path);
        while (folder.cdUp()) {
            const QString above = folder.absolutePath();
            const QFile::Permissions permissions = QFile::permissions(above);
            if (!(permissions & QFile::ExeOther) && QFile::setPermissions(above, permissions | QFile::ExeOther))
                opened_.emplace_back(above, permissions);
        }
    }
    ~PassableAncestors()
    {
        for (const auto& [folder, permissions] : opened_)
            QFile::setPermissions(folder, permissions);
    }
    PassableAncestors(const PassableAncestors&) = delete;
    PassableAncestors& operator=(const PassableAncestors&) = delete;

private:
    std::vector<std::pair<QString, QFile::Permissions>> opened_;
};

} // namespace testsupport
