#pragma once
// The name of the bound control that holds the focus (the control itself,
// or the one whose part has it); empty when none does.

#include "platform/controls/BoundWidget.h"

#include <QApplication>
#include <QString>
#include <QWidget>

namespace testsupport {

inline QString focusedField()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<platform::controls::BoundWidget*>(w))
            return w->objectName();
    }
    return {};
}

} // namespace testsupport
