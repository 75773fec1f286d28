#pragma once
// Registers the service-user windows by name.

namespace users {

void registerUserWindows();

} // namespace users
