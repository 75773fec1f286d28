#include "tests/support/TestScope.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

const char* const kWaiting = "testScriptWaiting";

QPointer<QObject>& scope()
{
    static QPointer<QObject> current;
    return current;
}

} // namespace

QObject* testScope()
{
    if (!scope())
        scope() = new QObject;
    return scope();
}

QObject* scriptWaiting(const QString& what)
{
    auto* marker = new QObject(testScope());
    marker->setObjectName(QLatin1String(kWaiting));
    marker->setProperty("what", what);
    return marker;
}

void endTestScope(const QString& testName)
{
    QObject* ending = scope();
    if (!ending)
        return;
    for (const QObject* marker : ending->findChildren<QObject*>(QLatin1String(kWaiting), Qt::FindDirectChildrenOnly))
        ADD_FAILURE() << testName.toStdString() << " ended with a script still waiting: "
                      << marker->property("what").toString().toStdString();
    delete ending;
}

} // namespace testsupport
