#include "app/WindowCatalog.h"

namespace app {

void registerWindows()
{
}

} // namespace app
