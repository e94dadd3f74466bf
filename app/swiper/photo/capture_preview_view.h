#pragma once
// The live camera picture on the card photo screen. Frames are drawn straight from the camera's
// buffers into a rectangle of the view, without making an image per frame; here drawing keeps
// the frame and the rectangle, which is what the screen's behaviour depends on.
#include <memory>

#include "platform/camera/video_frame.h"
#include "platform/ui/view.h"

class CapturePreviewView : public platform::View {
 public:
  using platform::View::View;

  void drawFrame(std::shared_ptr<const platform::VideoFrame> frame, platform::Rect inRect);
  const std::shared_ptr<const platform::VideoFrame>& lastDrawnFrame() const { return frame_; }
  platform::Rect lastDrawnRect() const { return rect_; }
  int drawnFrameCount() const { return drawn_; }

  // "(camera 1280x720)" once a frame is shown.
  void describe(platform::ScreenText& out) const override;

 private:
  std::shared_ptr<const platform::VideoFrame> frame_;
  platform::Rect rect_;
  int drawn_ = 0;
};
