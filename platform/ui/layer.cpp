/*
 * Keeps the layer tree, keyed animations and recorded drawing. A parent owns its sublayers through
 * shared pointers, and each child points back with a raw pointer that is cleared on detach or when
 * the parent is destroyed. A finite animation is ended by a delayed callback that carries a
 * serial, so a callback for an animation already replaced under the same key does nothing. display
 * records the operations of drawInContext and counts the draws.
 */
#include "platform/ui/layer.h"

#include <algorithm>

#include "platform/ui/animation.h"

namespace platform {

Layer::~Layer() {
  // Children may outlive this layer through other owners, so their back pointers must not dangle.
  for (auto& layer : sublayers_) layer->superlayer_ = nullptr;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  // A null layer or the layer itself is ignored.
  if (!layer || layer.get() == this) return;
  // Detaching first keeps a layer in only one list, and adding it again to the same parent moves
  // it to the end.
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer() {
  if (!superlayer_) return;
  // Holding a shared pointer to itself keeps the layer alive while it is erased from the list that
  // may be its last owner.
  auto self = shared_from_this();
  auto& list = superlayer_->sublayers_;
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  superlayer_ = nullptr;
}

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
  // The animation already under this key gets didStop(false) before the new one takes its place.
  removeAnimation(key);
  const auto serial = nextSerial_++;
  const bool ends = !animation.repeatsForever;
  // An autoreversing animation runs there and back, so 0.25 s becomes 0.5 s.
  const double duration = animation.duration * (animation.autoreverses ? 2 : 1);
  animations_[key] = {std::move(animation), serial};
  if (!ends) return;
  std::weak_ptr<Layer> weak = weak_from_this();
  UIAnimation::after(duration, [weak, key, serial] {
    if (auto self = weak.lock()) self->finishAnimation(key, serial);
  });
}

void Layer::finishAnimation(const std::string& key, uint64_t serial) {
  auto it = animations_.find(key);
  // A callback whose serial no longer matches belongs to a replaced animation and is ignored.
  if (it == animations_.end() || it->second.serial != serial) return;
  // The callback is copied before a possible erase destroys the entry.
  auto didStop = it->second.animation.didStop;
  // An animation that is not removed on completion stays listed but is still reported finished.
  if (it->second.animation.removedOnCompletion) animations_.erase(it);
  if (didStop) didStop(true);
}

void Layer::removeAnimation(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  auto didStop = std::move(it->second.animation.didStop);
  animations_.erase(it);
  if (didStop) didStop(false);
}

void Layer::removeAllAnimations() {
  // The keys are copied first because removeAnimation erases from the map.
  for (const auto& key : animationKeys()) removeAnimation(key);
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : &it->second.animation;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, running] : animations_) keys.push_back(key);
  return keys;
}

void Layer::displayIfNeeded() {
  if (needsDisplay_) display();
}

void Layer::display() {
  // The flag is cleared before drawing, so a setNeedsDisplay made while drawing survives.
  needsDisplay_ = false;
  GraphicsContext context;
  drawInContext(context);
  drawing_ = context.operations();
  ++displayCount_;
}

}  // namespace platform
