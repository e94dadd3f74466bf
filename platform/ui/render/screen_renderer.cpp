/*
 * Writes each visible layer's text bottom first, with "--" between layers and a keyboard line
 * before the first keyboard layer. If no keyboard layer was written but the keyboard is visible
 * for a view in this window, the keyboard line goes last.
 */
#include "platform/ui/render/screen_renderer.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/render/screen_layers.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

const char* keyboardName(KeyboardType type) {
  switch (type) {
    case KeyboardType::asciiCapable: return "ascii";
    case KeyboardType::numbersAndPunctuation: return "numbers and punctuation";
    case KeyboardType::url: return "url";
    case KeyboardType::numberPad: return "number pad";
    case KeyboardType::phonePad: return "phone pad";
    case KeyboardType::namePhonePad: return "name phone pad";
    case KeyboardType::email: return "email";
    case KeyboardType::decimalPad: return "decimal pad";
    // The default type and any unlisted value read as "default".
    case KeyboardType::defaultType: break;
  }
  return "default";
}

}  // namespace

void renderView(const View& view, ScreenText& out) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  view.describe(out);
  // A view that describes its own subviews ends the walk at itself.
  if (!view.describesSubviews()) return;
  const bool fold = view.foldsLabelsOfSubviews();
  // The fold brackets the whole subtree, so labels in nested subviews are folded too.
  if (fold) out.beginFoldingLabels();
  for (const auto& sub : view.subviews()) renderView(*sub, out);
  if (fold) out.endFoldingLabels();
}

std::string renderScreen(Window& window) {
  ScreenText out;
  bool first = true;
  bool keyboardShown = false;
  for (const auto& layer : visibleLayers(window)) {
    if (layer.isKeyboard) {
      if (!keyboardShown) {
        out.text(std::string("keyboard: ") + keyboardName(Keyboard::shared().type()));
        keyboardShown = true;
      }
    } else if (!first && !out.lines().empty()) {
      out.text("--");
    }
    first = false;
    renderView(*layer.view, out);
  }
  auto& keyboard = Keyboard::shared();
  auto focus = keyboard.focusedView();
  // A visible keyboard with no accessory or input view still gets its line.
  if (!keyboardShown && keyboard.isVisible() && focus && focus->window() == &window) {
    out.text(std::string("keyboard: ") + keyboardName(keyboard.type()));
  }
  return out.str();
}

}  // namespace platform
