#pragma once
// The view tree. A view has a frame in its superview's coordinates, a few flags, its subviews
// and a layer; nothing is drawn. Views also answer for the screen text (describe) and take the
// touches and keyboard focus that a person's verbs send them. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/geometry.h"
#include "platform/ui/object.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Layer;
class ScreenText;
class ViewController;
class Window;

class View : public Object {
 public:
  View();
  explicit View(Rect frame);
  ~View() override;

  std::shared_ptr<View> shared() { return sharedAs<View>(); }

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(Rect frame);
  Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
  Point center() const { return {frame_.x + frame_.width / 2, frame_.y + frame_.height / 2}; }
  void setCenter(Point c);
  virtual Size sizeThatFits(Size size) const { return frame_.size(); }
  void sizeToFit();
  // Points between the coordinates of this view and `other` (null: the window).
  Point convertPointTo(Point p, const View* other) const;
  Point convertPointFrom(Point p, const View* other) const;
  Rect convertRectTo(Rect r, const View* other) const;

  // Flags.
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  // Visible on screen as far as this view knows: it and every superview shown, not transparent.
  bool isShownInTree() const;

  // Hierarchy.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void bringSubviewToFront(const View& view);
  void sendSubviewToBack(const View& view);
  void removeFromSuperview();
  void removeAllSubviews();
  bool isDescendantOf(const View& view) const;
  // This view or the first descendant (depth first) with the tag.
  View* viewWithTag(int tag);
  Window* window() const;
  // The controller whose root view this is, if any.
  ViewController* viewController() const { return controller_; }

  // Keyboard focus.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Whether focus on this view brings up the keyboard.
  virtual bool showsKeyboard() const { return false; }
  virtual KeyboardType keyboardType() const { return KeyboardType::defaultType; }
  virtual std::shared_ptr<View> inputView() const { return nullptr; }
  virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
  // Makes the first responder inside this view resign.
  bool endEditing(bool force);

  // Layout: marked views lay out their subviews when asked.
  void setNeedsLayout() { needsLayout_ = true; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  void setNeedsDisplay();

  // The layer, made on first use by makeLayer().
  Layer& layer() const;
  std::shared_ptr<Layer> layerRef() const;

  // Touches, in this view's coordinates.
  virtual void touchesBegan(const std::vector<Point>& points) {}
  virtual void touchesMoved(const std::vector<Point>& points) {}
  virtual void touchesEnded(const std::vector<Point>& points) {}
  virtual void touchesCancelled(const std::vector<Point>& points) {}

  // Loaded from a storyboard or nib.
  virtual void awakeFromNib() {}

  // The screen text: a view writes its own lines, then (unless it said otherwise) the
  // renderer visits its subviews.
  virtual void describe(ScreenText& out) const {}
  virtual bool describesSubviews() const { return true; }
  // A table row writes its labels into its own line.
  virtual bool foldsLabelsOfSubviews() const { return false; }

 protected:
  virtual std::shared_ptr<Layer> makeLayer() const;
  // Where the visible part of the content starts (a scroll view's content offset).
  virtual Point boundsOrigin() const { return {0, 0}; }
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  virtual void didAddSubview(View& view) {}
  virtual void willRemoveSubview(View& view) {}

 private:
  friend class ViewController;
  friend class Window;
  void attach(std::shared_ptr<View> view, std::size_t index);
  void notifyWindowChange(Window* before);

  Rect frame_;
  bool hidden_ = false;
  double alpha_ = 1;
  bool userInteraction_ = true;
  bool exclusiveTouch_ = false;
  bool needsLayout_ = true;
  int tag_ = 0;
  std::optional<Color> backgroundColor_;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  mutable std::shared_ptr<Layer> layer_;
};

using ViewRef = std::shared_ptr<View>;

}  // namespace platform
