/*
 * Joins, in order and with single spaces, the screen-text lines of each non-null view still shown
 * in the tree; null or hidden views add nothing, so an empty row gives an empty string.
 */
#include "platform/ui/bar_layout.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/render/screen_text.h"

namespace platform {

std::string barViewsCaption(const std::vector<std::shared_ptr<View>>& views) {
  std::string out;
  for (const auto& view : views) {
    if (!view || !view->isShownInTree()) continue;
    ScreenText text;
    view->describe(text);
    for (const auto& line : text.lines()) {
      if (!out.empty()) out += ' ';
      out += line;
    }
  }
  return out;
}

}  // namespace platform
