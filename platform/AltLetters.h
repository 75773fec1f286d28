#pragma once
// A letter typed with Alt held is an access key, never text. Alt+letter
// that no access key, menu or shortcut took reaches the focused widget as a
// plain key press with the letter as its text, and an edit box would type
// it: a user reaching for a menu or a button the window lacks would leave a
// stray letter in the record. The watch, installed on the application once,
// drops such presses (and the release that follows). Ctrl+Alt is AltGr on
// some keyboards and types its character as usual; keys without text
// (Alt+Down, Alt alone) pass, and so does anything typed in a popup menu.
// User-interface thread only.

#include <QObject>

namespace platform {

class AltLetters final : public QObject {
public:
    // Installs the watch (once; a no-op without an application).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace platform
