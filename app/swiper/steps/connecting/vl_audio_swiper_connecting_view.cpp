/*
 * Draws and animates the audio-jack reader picture for the connecting step. The nib builder makes
 * the view, its picture and its label; setVAudioSwiperImg fixes the start and end points from the
 * picture's centre; setStatus and didMoveToSuperview both feed updateViewByStatus, which either
 * starts the endless plug-in movement or settles the picture. Every movement goes through
 * swiperImgPositionAnimationFrom, which replaces any running one, and its end comes back through
 * animationDidStop to placePicture.
 */
#include "app/swiper/steps/connecting/vl_audio_swiper_connecting_view.h"

#include <mutex>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

namespace {

constexpr double kWidth = 320;
constexpr double kHeight = 240;

// The nib: the reader picture above the phone's jack and the state text under it.
std::vector<std::shared_ptr<platform::View>> buildConnectingView(platform::Object*) {
  // The picture frame starts at x 320 / 2 - 30 = 130 and y 20, so its centre, the start of the
  // movement, is (160, 65) and its end is (160, 127); the label sits at y 240 - 40 = 200.
  auto view = std::make_shared<VLAudioSwiperConnectingView>(platform::Rect{0, 0, kWidth, kHeight});
  auto picture = std::make_shared<platform::ImageView>(platform::Rect{kWidth / 2 - 30, 20, 60, 90});
  picture->setAccessibilityIdentifier("vAudioSwiperImg");
  view->addSubview(picture);
  auto label = std::make_shared<platform::Label>(platform::Rect{0, kHeight - 40, kWidth, 21});
  label->setTextAlignment(platform::TextAlignment::center);
  label->setFont(platform::Font::system(15));
  view->addSubview(label);
  view->setVAudioSwiperImg(picture);
  view->setVConnectStateLabel(label);
  return {view};
}

}  // namespace

void VLAudioSwiperConnectingView::registerNib() {
  static std::once_flag once;
  // call_once keeps repeated or concurrent calls from registering the builder twice.
  std::call_once(once, [] { platform::Nib::registerNib(kNibName, buildConnectingView); });
}

void VLAudioSwiperConnectingView::awakeFromNib() {
  animating_ = false;
  pluginRemind_ = "请插入刷卡器";
  connecting_ = "正在连接刷卡器";
}

void VLAudioSwiperConnectingView::setVAudioSwiperImg(const std::shared_ptr<platform::ImageView>& picture) {
  picture_ = picture;
  if (!picture) return;
  origin_ = picture->center();
  destination_ = {origin_.x, origin_.y + kPlugDistance};
  picture->layer().setPosition(origin_);
}

void VLAudioSwiperConnectingView::setStatus(int64_t status) {
  status_ = status;
  // Off screen only the value is kept; didMoveToSuperview applies it once the view is placed.
  if (superview()) updateViewByStatus();
}

void VLAudioSwiperConnectingView::didMoveToSuperview() {
  if (superview()) updateViewByStatus();
}

void VLAudioSwiperConnectingView::updateViewByStatus() {
  auto label = vConnectStateLabel();
  // Any status other than the two known ones leaves the picture and the text as they are.
  if (status_ == kStatusPluginRemind) {
    startAnimating();
    if (label) label->setText(pluginRemind_);
  } else if (status_ == kStatusConnecting) {
    stopAnimating();
    if (label) label->setText(connecting_);
  }
}

platform::LayerAnimation VLAudioSwiperConnectingView::swiperImgPositionAnimationFrom(platform::Point from,
                                                                                    platform::Point to,
                                                                                    bool willFinish) {
  platform::LayerAnimation animation;
  animation.keyPath = "position";
  animation.values = {from, to};
  animation.timingFunction = "easeInEaseOut";
  animation.duration = kAnimationSeconds;
  if (!willFinish) {
    animation.repeatsForever = true;
    animation.autoreverses = true;
    animation.removedOnCompletion = false;
  }
  // The stop callback holds the view weakly, so a running animation does not keep it alive.
  std::weak_ptr<VLAudioSwiperConnectingView> weak = sharedAs<VLAudioSwiperConnectingView>();
  animation.didStop = [weak](bool finished) {
    if (auto self = weak.lock()) self->animationDidStop(finished);
  };
  auto picture = vAudioSwiperImg();
  if (!picture) return animation;
  // Removing first makes a new movement replace the old one rather than run on top of it.
  picture->layer().removeAllAnimations();
  picture->layer().addAnimation(animation, kAnimationKey);
  return animation;
}

void VLAudioSwiperConnectingView::startAnimating() {
  // The flag keeps a second call from restarting the endless movement from its start.
  if (animating_) return;
  swiperImgPositionAnimationFrom(origin_, destination_, false);
  animating_ = true;
}

void VLAudioSwiperConnectingView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  if (auto picture = vAudioSwiperImg()) {
    // Nothing is drawn here, so the presented position is the layer's own.
    const platform::Point presented = picture->layer().position();
    // The finishing movement runs once, from wherever the picture is now to the jack, and the
    // layer's own position is set to the end at once so the picture rests there afterwards.
    swiperImgPositionAnimationFrom(presented, destination_, true);
    placePicture(destination_);
  }
}

void VLAudioSwiperConnectingView::animationDidStop(bool) {
  // Whichever way the movement ends, the picture ends plugged in.
  placePicture(destination_);
}

void VLAudioSwiperConnectingView::placePicture(platform::Point position) {
  auto picture = vAudioSwiperImg();
  if (!picture) return;
  picture->layer().setPosition(position);
  // Here a layer's position and its view's centre are kept apart; on the phone they are one.
  picture->setCenter(position);
}
