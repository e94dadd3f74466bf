#pragma once
// Shared by the bars: the screen text of a row of bar views.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

// "[A] [B]" for the visible views of a bar (buttons by their caption).
std::string barViewsCaption(const std::vector<std::shared_ptr<View>>& views);

}  // namespace platform
