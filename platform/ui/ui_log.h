#pragma once
// Warnings of the screens layer: requests the platform refuses (presenting on a screen that
// already presents one, a segue that does not exist). They go to standard error, or to the
// sink a test installs.
#include <functional>
#include <string>

namespace platform {

void uiWarning(const std::string& message);
// Installs a sink (an empty one restores standard error); answers the one it replaces.
std::function<void(const std::string&)> setUIWarningSink(std::function<void(const std::string&)> sink);

}  // namespace platform
