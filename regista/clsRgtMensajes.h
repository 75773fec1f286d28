#pragma once
// The library's version class: tells a program which copy of the control
// library it is using. Creatable; shows no window but its own error box.
//
// Interface order: ArchiVersion (get), ArchiInformacion (get), AppOrigen
// (get, let).

#include <QString>

#include <functional>

namespace regista {

class clsRgtMensajes {
public:
    clsRgtMensajes() = default;

    // major + "." + minor + "." + revision of the library as built, each a
    // plain decimal number ("1.0.0.9" gives "1.0.9"). No error handling.
    QString ArchiVersion() const;

    // "Regista - Versión: " + ArchiVersion + " (" + the folder the library
    // file was loaded from, with a trailing separator unless it has one or is
    // empty, + "Regista.ocx)". A caught error is shown in a critical box
    // titled "Regista" and gives the empty text.
    QString ArchiInformacion() const;

    // Kept and returned unchanged; empty when the object is made.
    QString AppOrigen() const { return appOrigen_; }
    void setAppOrigen(const QString& value) { appOrigen_ = value; }

private:
    QString appOrigen_;
};

// The folder the library file was loaded from (no trailing separator, as the
// loader reports it). Raises VbError 53 when it cannot be found.
QString loadedLibraryFolder();

// Replaces where ArchiInformacion takes the folder from (tests: a folder of
// their own, or one that throws); an empty function puts the loader back.
void setLibraryFolderSource(std::function<QString()> source);

} // namespace regista
