/*
 * visibleLayers lays the window out and keeps its shown subviews. It drops everything below the
 * last screen that hides what lies beneath, marks which of the rest take touches, then adds the
 * keyboard's accessory and input views when the keyboard serves a view in this window.
 * touchableLayers walks that list from the top down to the first blocking layer.
 */
#include "platform/ui/render/screen_layers.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// A screen that hides what lies beneath: the window's root, or a screen presented full.
bool isOpaqueScreen(const Window& window, const View& view) {
  // A view without its own controller never counts as an opaque screen.
  auto* controller = view.viewController();
  if (!controller) return false;
  if (window.rootViewController().get() == controller) return true;
  return controller->presentingViewController() && coversPresenter(controller->modalPresentationStyle());
}

bool blocks(const Window& window, const View& view) {
  // Any controller's view blocks; other views block only when they take touches and their frame
  // covers the whole window.
  if (view.viewController()) return true;
  if (!view.isUserInteractionEnabled()) return false;
  return rectContainsRect(view.frame(), window.bounds());
}

}  // namespace

std::vector<ScreenLayer> visibleLayers(Window& window) {
  window.layoutIfNeeded();
  std::vector<std::shared_ptr<View>> shown;
  for (const auto& view : window.subviews()) {
    // Alpha at or below 0.01 counts as invisible, the same threshold renderView uses.
    if (!view->isHidden() && view->alpha() > 0.01) shown.push_back(view);
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The last opaque screen wins: for [root, alert, full modal, overlay] the list starts at the
    // modal; with none it starts at 0.
    if (isOpaqueScreen(window, *shown[i])) start = i;
  }
  std::vector<ScreenLayer> layers;
  for (std::size_t i = start; i < shown.size(); ++i) layers.push_back({shown[i], blocks(window, *shown[i]), false});

  auto& keyboard = Keyboard::shared();
  auto focus = keyboard.focusedView();
  if (keyboard.isVisible() && focus && focus->window() == &window) {
    // Keyboard layers never block, so touches under them reach the screens beneath.
    if (auto accessory = keyboard.accessoryView()) layers.push_back({accessory, false, true});
    if (auto input = keyboard.customInputView()) layers.push_back({input, false, true});
  }
  return layers;
}

std::vector<ScreenLayer> touchableLayers(Window& window) {
  auto layers = visibleLayers(window);
  std::vector<ScreenLayer> touchable;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    touchable.push_back(*it);
    if (it->blocksBelow) break;
  }
  return touchable;
}

}  // namespace platform
