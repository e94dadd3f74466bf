/*
 * Declares a view whose bounds origin is its content offset, so scrolling is just moving that
 * offset. Content size, inset and the scroll flag are stored values that this class only keeps.
 */
#pragma once
// A scroll view: content larger than the view, shown from the content offset.
#include "platform/ui/view.h"

namespace platform {

class ScrollView : public View {
 public:
  using View::View;

  Point contentOffset() const { return offset_; }
  void setContentOffset(Point offset, bool animated = false);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets e) { inset_ = e; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }

 protected:
  // The content offset stands in as the bounds origin that View uses for placing subviews.
  Point boundsOrigin() const override { return offset_; }
  // Hook run by setContentOffset after a real change of offset; empty here.
  virtual void didScroll() {}

 private:
  Point offset_;
  Size contentSize_;
  EdgeInsets inset_;
  bool scrollEnabled_ = true;
};

}  // namespace platform
