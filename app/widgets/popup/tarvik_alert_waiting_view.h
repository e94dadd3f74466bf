#pragma once
// A popup placed straight on the key window, of two kinds: a loading box (a dark square with a
// spinning indicator and a short text) and a note box (a paper panel with an optional icon, a
// title, a message or a view of the caller's, and up to two buttons that dismiss it).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

class TarvikAlertWaitingView;

namespace platform {
class ActivityIndicator;
class Button;
class Label;
}  // namespace platform

class TarvikAlertWaitingViewDelegate {
 public:
  virtual ~TarvikAlertWaitingViewDelegate() = default;
  virtual void dismissAlertView(TarvikAlertWaitingView& view) = 0;
};

class TarvikAlertWaitingView : public platform::View {
 public:
  static constexpr int kLoadingBox = 1;
  static constexpr int kNoteBox = 2;

  // A loading box; "正在加载..." for an empty text.
  static std::shared_ptr<TarvikAlertWaitingView> initWithTitle(const std::string& text);
  // A note box without body; no icon for an empty image name, "温馨提示" for an empty title.
  static std::shared_ptr<TarvikAlertWaitingView> initWithImageName(const std::string& imageName,
                                                                   const std::string& title);
  // A note box with a message; one 280 or more high scrolls in 280.
  static std::shared_ptr<TarvikAlertWaitingView> initWithImageName(const std::string& imageName,
                                                                   const std::string& title,
                                                                   const std::string& message);
  // A note box with the caller's view, 260 wide; one taller than 280 scrolls in 280.
  static std::shared_ptr<TarvikAlertWaitingView> initWithImageName(const std::string& imageName,
                                                                   const std::string& title,
                                                                   std::shared_ptr<platform::View> customView);

  TarvikAlertWaitingView();
  ~TarvikAlertWaitingView() override;

  int alertWaitingViewType() const { return type_; }
  // A loading box shows the text; a note box ignores it.
  void setTitle(const std::string& text);
  // A golden button over the box's width (a second one turns the first grey); every button
  // dismisses. Null for a loading box and from the third call on.
  std::shared_ptr<platform::Button> addButtonWithTitle(const std::string& title);
  void show();
  void dismiss();

  std::shared_ptr<TarvikAlertWaitingViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TarvikAlertWaitingViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<platform::View> contentView() const { return contentView_.lock(); }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<platform::Label> messageLabel() const { return messageLabel_.lock(); }
  // What the note box shows as its body: the message label, the caller's view, or the scroll
  // view holding either.
  std::shared_ptr<platform::View> bodyView() const { return body_.lock(); }
  int64_t buttonIndex() const { return buttonIndex_; }
  bool addedButtonFlag() const { return addedButtonFlag_; }
  const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }

  // The paper background of the box: top, patterned middle and bottom pieces.
  void initBackgroundWithWidth(float width);

  static platform::Color greyText();
  static platform::Color goldenText();

 private:
  void buildNoteBox(const std::string& imageName, const std::string& title);
  // The body below the title; a scrolling one shows 280 of its height.
  void placeBody(std::shared_ptr<platform::View> body, double height, bool scrolls);
  // Grows the box by `delta`, moving what keeps its distance to the bottom and stretching the
  // middle of the paper.
  void growBox(double delta);
  void centreBox();

  int type_ = 0;
  int64_t buttonIndex_ = 0;
  bool addedButtonFlag_ = false;
  std::weak_ptr<TarvikAlertWaitingViewDelegate> delegate_;
  std::weak_ptr<platform::View> contentView_;
  std::weak_ptr<platform::Label> titleLabel_;
  std::weak_ptr<platform::Label> messageLabel_;
  std::weak_ptr<platform::View> body_;
  std::vector<std::weak_ptr<platform::View>> bottomAnchored_;
  std::weak_ptr<platform::View> stretched_;
  std::vector<std::shared_ptr<platform::Button>> buttons_;
};
