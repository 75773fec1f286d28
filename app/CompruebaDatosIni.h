#pragma once
// The check at the end of start-up that the working context is complete:
// current company, client and an existing contract, receipts and backup
// folders. An administrator may open the options window at once; anyone else
// is told to ask the administrator.

namespace app::Globales {

void CompruebaDatosIni();

} // namespace app::Globales
