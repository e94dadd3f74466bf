#pragma once
// The keyboard bar the shared fields install: a flexible space and a "完成" button.
#include <functional>
#include <memory>

namespace platform {
class Toolbar;
}

// Screen-wide, 40 high, black and translucent on a clear background.
std::shared_ptr<platform::Toolbar> makeDoneToolbar(std::function<void()> done);
