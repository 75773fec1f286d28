#pragma once
// Qt's own texts (the standard dialogs: open file, choose folder, printer,
// page set-up, message-box buttons) in Spanish, from the translations that
// Qt installs with the system (qtbase_es.qm in Qt's translations folder).

class QCoreApplication;

namespace platform {

// Installs the Spanish translation of Qt's own texts in the application,
// once. False when the translation file cannot be found (Qt's English texts
// stay).
bool installQtSpanishTranslations();

// Takes it out again (tests).
void removeQtSpanishTranslations();

} // namespace platform
