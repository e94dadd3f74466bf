#pragma once
// The picture of an audio-jack reader going into the phone, with a one-line state text. While
// the reader is missing (status 1) the reader picture moves into the jack and back without end
// ("请插入刷卡器"); once it is there (status 0) it settles in the jack ("正在连接刷卡器").
// Loaded from the nib "VLAudioSwiperConnectingView".
#include <memory>
#include <string>

#include "app/swiper/steps/connecting/vl_swipe_connecting_view_protocal.h"
#include "platform/foundation/geometry.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class VLAudioSwiperConnectingView : public platform::View, public VLSwipeConnectingViewProtocal {
 public:
  static constexpr const char* kNibName = "VLAudioSwiperConnectingView";
  static constexpr const char* kAnimationKey = "swiper";
  static constexpr double kPlugDistance = 62;
  static constexpr double kAnimationSeconds = 1.2;
  // Registers the nib (idempotent).
  static void registerNib();

  using platform::View::View;

  void awakeFromNib() override;

  const std::string& pluginRemind() const { return pluginRemind_; }
  const std::string& connecting() const { return connecting_; }
  platform::Point audioSwiperOriginCenterPoint() const { return origin_; }
  platform::Point audioSwiperDestinationPoint() const { return destination_; }
  std::shared_ptr<platform::ImageView> vAudioSwiperImg() const { return picture_.lock(); }
  // Also takes the picture's centre as the start of the movement, 62 points above its end.
  void setVAudioSwiperImg(const std::shared_ptr<platform::ImageView>& picture);
  std::shared_ptr<platform::Label> vConnectStateLabel() const { return label_.lock(); }
  void setVConnectStateLabel(const std::shared_ptr<platform::Label>& label) { label_ = label; }

  // VLSwipeConnectingViewProtocal
  void startAnimating() override;
  void stopAnimating() override;
  bool isAnimating() const override { return animating_; }
  int64_t status() const override { return status_; }
  void setStatus(int64_t status) override;

  void updateViewByStatus();
  // A key-frame movement of the picture's layer position, added under "swiper". Unless it is
  // to finish, it repeats without end, reversing each time.
  platform::LayerAnimation swiperImgPositionAnimationFrom(platform::Point from, platform::Point to, bool willFinish);
  void animationDidStop(bool finished);

 protected:
  void didMoveToSuperview() override;

 private:
  void placePicture(platform::Point position);

  bool animating_ = false;
  std::string pluginRemind_;
  std::string connecting_;
  platform::Point origin_;
  platform::Point destination_;
  int64_t status_ = 0;
  std::weak_ptr<platform::ImageView> picture_;
  std::weak_ptr<platform::Label> label_;
};
