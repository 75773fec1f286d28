/*
 * Keeps a process-wide table from window name to maker in a function-local static, so it exists
 * before any registration made during static start-up. formByName prefers a window already loaded
 * under that name and calls the maker only when none is.
 */
#include "platform/FormFactory.h"

#include <QHash>

#include <stdexcept>

namespace platform {

namespace {
QHash<QString, FormMaker>& makers()
{
    static QHash<QString, FormMaker> table;
    return table;
}
} // namespace

void registerFormMaker(const QString& name, FormMaker maker)
{
    // An empty std::function is refused here rather than failing later when formByName calls it.
    if (!maker)
        throw std::invalid_argument("a window maker is needed");
    makers().insert(name, std::move(maker));
}

void unregisterFormMaker(const QString& name)
{
    makers().remove(name);
}

bool hasFormMaker(const QString& name)
{
    return makers().contains(name);
}

QWidget* formByName(const QString& name)
{
    if (QWidget* loaded = findForm(name))
        return loaded;
    const auto maker = makers().constFind(name);
    if (maker == makers().constEnd())
        return nullptr;
    return (*maker)();
}

} // namespace platform
