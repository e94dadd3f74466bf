/*
 * Keeps the latest frame and its rectangle for the preview, counts draws, and reports the shown
 * frame's size as screen text.
 */
#include "app/swiper/photo/capture_preview_view.h"

#include <string>

#include "platform/ui/render/screen_text.h"

void CapturePreviewView::drawFrame(std::shared_ptr<const platform::VideoFrame> frame, platform::Rect inRect) {
  frame_ = std::move(frame);
  rect_ = inRect;
  ++drawn_;
}

void CapturePreviewView::describe(platform::ScreenText& out) const {
  if (frame_) out.text("(camera " + std::to_string(frame_->width) + "x" + std::to_string(frame_->height) + ")");
}
