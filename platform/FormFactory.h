#pragma once
// Windows made by name: a window that code opens by its name ("frmEMPRESAS")
// is made by the maker registered under that name, so a window can open
// another that lives in a part of the program it does not link against, and
// a test can put a stand-in in its place.
//
// - registerFormMaker(name, maker) registers or replaces the maker. A maker
//   gives a window that is in the window registry under `name` (form<W>()
//   does; see Forms.h).
// - formByName(name) gives the loaded window of that name, else one made by
//   its maker, else null (no maker registered). It neither loads nor shows.
// - unregisterFormMaker(name) forgets a maker (tests restore this way).
// User-interface thread only.

#include "platform/Forms.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace platform {

using FormMaker = std::function<QWidget*()>;

void registerFormMaker(const QString& name, FormMaker maker);
void unregisterFormMaker(const QString& name);
bool hasFormMaker(const QString& name);
QWidget* formByName(const QString& name);

// Registers form<W>() under W's window name.
template <class W>
void registerFormMaker()
{
    registerFormMaker(formName<W>(), [] { return static_cast<QWidget*>(&form<W>()); });
}

// Registers a maker of W windows registered under another name: a stand-in
// for the window of that name.
template <class W>
void registerFormMakerAs(const QString& name)
{
    static_assert(!std::is_final_v<W>, "a stand-in window class must not be final");
    registerFormMaker(name, [name] {
        QWidget* window = new detail::Registered<W>();
        detail::adoptCreated(*window, name);
        return window;
    });
}

} // namespace platform
