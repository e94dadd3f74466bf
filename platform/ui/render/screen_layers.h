#pragma once
// What lies on a window, as a person sees it: the screen that fills the window, whatever lies
// over it (presented screens, alerts, overlays added to the window) and the keyboard's bar.
#include <memory>
#include <vector>

namespace platform {

class View;
class Window;

struct ScreenLayer {
  std::shared_ptr<View> view;
  // Takes every touch meant for what lies beneath (a screen, a full-window overlay).
  bool blocksBelow = false;
  bool isKeyboard = false;
};

// Bottom first, from the last screen that hides everything beneath it.
std::vector<ScreenLayer> visibleLayers(Window& window);
// Top first, down to (and including) the first layer that blocks.
std::vector<ScreenLayer> touchableLayers(Window& window);

}  // namespace platform
