#pragma once
// The library's messages for a field named by its display name, and the
// field that has the focus, for the tests of the windows' save checks.

#include "platform/controls/BoundWidget.h"

#include <QApplication>
#include <QString>
#include <QWidget>

namespace testsupport {

// "El dato  "tag" no puede quedar vacío."
inline QString emptyDatum(const QString& tag)
{
    return QStringLiteral("El dato  \"") + tag + QStringLiteral("\" no puede quedar vacío.");
}

// "Escriba el dato "tag" correctamente."
inline QString wrongDatum(const QString& tag)
{
    return QStringLiteral("Escriba el dato \"") + tag + QStringLiteral("\" correctamente.");
}

// The name of the bound field of window that has the keyboard focus; empty
// when the focus is elsewhere.
inline QString focusedField(QWidget& window)
{
    for (QWidget* w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<platform::controls::BoundWidget*>(w))
            return w->objectName();
    }
    return {};
}

} // namespace testsupport
