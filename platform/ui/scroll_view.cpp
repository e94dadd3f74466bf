/*
 * Sets the content offset and calls didScroll only when the offset actually changes; the animated
 * flag is ignored.
 */
#include "platform/ui/scroll_view.h"

namespace platform {

void ScrollView::setContentOffset(Point offset, bool) {
  if (offset == offset_) return;
  offset_ = offset;
  didScroll();
}

}  // namespace platform
