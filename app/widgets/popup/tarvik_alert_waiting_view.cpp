/*
 * Builds full-screen popup views in two layouts: a 140-square loading box with a spinner and text,
 * and a 300-wide note box assembled from paper images. The note factories build the box through
 * buildNoteBox, then hand any body to placeBody, which grows the box with growBox and recentres
 * it. addButtonWithTitle grows the box once more for the button row. growBox moves every view
 * listed in bottomAnchored_ down and stretches the middle paper piece, so the paper's bottom and
 * the buttons keep their distance to the box's bottom edge.
 */
#include "app/widgets/popup/tarvik_alert_waiting_view.h"

#include "app/widgets/base/vl_pattern_image_view.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace {

constexpr double kNoteWidth = 300;
constexpr double kNoteHeight = 80;
constexpr double kBodyX = 20;
constexpr double kBodyY = 60;
constexpr double kBodyWidth = 260;
constexpr double kMaxBodyHeight = 280;
constexpr double kButtonHeight = 55;
constexpr double kButtonGap = 8;
constexpr double kButtonMargin = 20;

// Semi-transparent black: the loading box's fill and the dimmed backdrop behind a note box.
const platform::Color kDark = platform::Color::white(0, 0.8);

}  // namespace

platform::Color TarvikAlertWaitingView::greyText() { return platform::Color::rgb(119, 119, 119); }
platform::Color TarvikAlertWaitingView::goldenText() { return platform::Color::rgb(121, 81, 2); }

TarvikAlertWaitingView::TarvikAlertWaitingView() : platform::View(platform::Screen::main().bounds()) {}
TarvikAlertWaitingView::~TarvikAlertWaitingView() = default;

std::shared_ptr<TarvikAlertWaitingView> TarvikAlertWaitingView::initWithTitle(const std::string& text) {
  auto view = std::make_shared<TarvikAlertWaitingView>();
  const auto screen = platform::Screen::main().bounds();
  view->setFrame({0, 0, screen.width, screen.height});
  view->setBackgroundColor(platform::Color::clear());
  view->type_ = kLoadingBox;

  auto box = std::make_shared<platform::View>(platform::Rect{0, 0, 140, 140});
  box->setBackgroundColor(kDark);
  box->layer().setCornerRadius(15);
  box->layer().setMasksToBounds(true);

  auto indicator = std::make_shared<platform::ActivityIndicator>(platform::ActivityIndicatorStyle::whiteLarge);
  // A 37-wide spinner at x 52 sits about centred in the 140 box ((140 − 37) / 2 = 51.5). The label
  // below fills y 80 to 120.
  indicator->setFrame({52, 35, 37, 37});
  indicator->startAnimating();
  box->addSubview(indicator);

  auto label = std::make_shared<platform::Label>(platform::Rect{0, 80, 140, 40});
  label->setBackgroundColor(platform::Color::clear());
  label->setNumberOfLines(0);
  label->setTextColor(platform::Color::white(1));
  label->setFont(platform::Font::system(16));
  label->setTextAlignment(platform::TextAlignment::center);
  label->setText(text.empty() ? "正在加载..." : text);
  box->addSubview(label);

  view->addSubview(box);
  view->contentView_ = box;
  view->titleLabel_ = label;
  // The box is created at the origin; centring moves it to the middle of the full-screen view.
  view->centreBox();
  return view;
}

std::shared_ptr<TarvikAlertWaitingView> TarvikAlertWaitingView::initWithImageName(const std::string& imageName,
                                                                                  const std::string& title) {
  auto view = std::make_shared<TarvikAlertWaitingView>();
  view->buildNoteBox(imageName, title);
  return view;
}

std::shared_ptr<TarvikAlertWaitingView> TarvikAlertWaitingView::initWithImageName(const std::string& imageName,
                                                                                  const std::string& title,
                                                                                  const std::string& message) {
  auto view = std::make_shared<TarvikAlertWaitingView>();
  view->buildNoteBox(imageName, title);
  auto label = std::make_shared<platform::Label>(platform::Rect{kBodyX, kBodyY, kBodyWidth, 0});
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::Color::clear());
  label->setTextColor(greyText());
  label->setFont(platform::Font::system(16));
  label->setText(message);
  // The label is created 0 high and then given the height sizeThatFits reports for a 260 width;
  // placeBody grows the box by that height.
  label->setFrame({kBodyX, kBodyY, kBodyWidth, label->sizeThatFits({kBodyWidth, 0}).height});
  view->messageLabel_ = label;
  // A message 280 high already scrolls, where a custom view scrolls only above 280.
  view->placeBody(label, label->frame().height, label->frame().height >= kMaxBodyHeight);
  return view;
}

std::shared_ptr<TarvikAlertWaitingView> TarvikAlertWaitingView::initWithImageName(
    const std::string& imageName, const std::string& title, std::shared_ptr<platform::View> customView) {
  auto view = std::make_shared<TarvikAlertWaitingView>();
  view->buildNoteBox(imageName, title);
  // A null custom view leaves a note box with only its title. Otherwise the view keeps its own
  // height but is moved to x 20, y 60 and made 260 wide.
  if (customView) {
    const double height = customView->frame().height;
    customView->setFrame({kBodyX, kBodyY, kBodyWidth, height});
    view->placeBody(customView, height, height > kMaxBodyHeight);
  }
  return view;
}

void TarvikAlertWaitingView::buildNoteBox(const std::string& imageName, const std::string& title) {
  const auto screen = platform::Screen::main().bounds();
  setFrame({0, 0, screen.width, screen.height});
  // Unlike the loading box, a note box dims the whole screen behind it.
  setBackgroundColor(kDark);
  type_ = kNoteBox;

  auto box = std::make_shared<platform::View>(platform::Rect{0, 0, kNoteWidth, kNoteHeight});
  addSubview(box);
  contentView_ = box;
  // contentView_ must be set first, since the paper pieces are sized from the box and added to it.
  initBackgroundWithWidth(static_cast<float>(kNoteWidth));

  if (!imageName.empty()) {
    auto icon = std::make_shared<platform::ImageView>(platform::Rect{20, 31, 22, 22});
    icon->setImageNamed(imageName);
    box->addSubview(icon);
  }
  auto label = std::make_shared<platform::Label>(platform::Rect{50, 30, 230, 22});
  label->setBackgroundColor(platform::Color::clear());
  label->setTextColor(greyText());
  label->setFont(platform::Font::system(16));
  label->setText(title.empty() ? "温馨提示" : title);
  box->addSubview(label);
  titleLabel_ = label;
  // Arms the one-time growth that makes room for the first button.
  addedButtonFlag_ = true;
}

void TarvikAlertWaitingView::initBackgroundWithWidth(float width) {
  auto box = contentView_.lock();
  if (!box) return;
  const double boxHeight = box->frame().height;
  // For the 80-high box: top at y 6, middle from 18 to 62 (80 − 36 = 44 high), bottom at 62.
  auto top = std::make_shared<platform::ImageView>(platform::Rect{0, 6, width, 18});
  top->setImageNamed("note_top.png");
  auto middle = std::make_shared<VLPatternImageView>(platform::Rect{0, 18, width, boxHeight - 36},
                                                     platform::Image::named("note_middle.png"));
  auto bottom = std::make_shared<platform::ImageView>(platform::Rect{0, boxHeight - 18, width, 18});
  bottom->setImageNamed("note_bottom.png");
  box->addSubview(top);
  // Index 0 puts the middle behind the pieces already in the box.
  box->insertSubview(middle, 0);
  box->addSubview(bottom);
  stretched_ = middle;
  // Only the bottom piece follows the box's bottom edge; the top stays put.
  bottomAnchored_.push_back(bottom);
}

void TarvikAlertWaitingView::placeBody(std::shared_ptr<platform::View> body, double height, bool scrolls) {
  auto box = contentView_.lock();
  if (!box) return;
  double shown = height;
  // A scrolling body shows a 280-high window at x 20, y 60, with the body at the scroll view's
  // origin. The box then grows by 280 instead of the body's full height.
  if (scrolls) {
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{kBodyX, kBodyY, kBodyWidth, kMaxBodyHeight});
    body->setFrame({0, 0, kBodyWidth, height});
    scroll->setContentSize({kBodyWidth, height});
    scroll->addSubview(body);
    body = scroll;
    shown = kMaxBodyHeight;
  }
  box->addSubview(body);
  body_ = body;
  // Growing by the shown height leaves 20 below the body: a 100-high message at y 60 ends at 160,
  // in a box grown from 80 to 180.
  growBox(shown);
  centreBox();
}

void TarvikAlertWaitingView::growBox(double delta) {
  auto box = contentView_.lock();
  if (!box) return;
  auto f = box->frame();
  box->setFrame({f.x, f.y, f.width, f.height + delta});
  if (auto middle = stretched_.lock()) {
    auto m = middle->frame();
    middle->setFrame({m.x, m.y, m.width, m.height + delta});
  }
  // Only listed views move; the title, icon and body keep their distance from the top.
  for (const auto& weak : bottomAnchored_) {
    if (auto view = weak.lock()) {
      auto v = view->frame();
      view->setFrame({v.x, v.y + delta, v.width, v.height});
    }
  }
}

void TarvikAlertWaitingView::centreBox() {
  // Uses this view's own size, which the factories set to the screen's.
  if (auto box = contentView_.lock()) box->setCenter({frame().width / 2, frame().height / 2});
}

void TarvikAlertWaitingView::setTitle(const std::string& text) {
  // Loading boxes only: a note box's title label is left unchanged.
  if (type_ != kLoadingBox) return;
  if (auto label = titleLabel_.lock()) label->setText(text);
}

std::shared_ptr<platform::Button> TarvikAlertWaitingView::addButtonWithTitle(const std::string& title) {
  // The index advances before the checks, so every call counts, even one that returns null. The
  // third call yields 3 and is refused, and a call on a loading box also uses up a number.
  ++buttonIndex_;
  auto box = contentView_.lock();
  if (type_ != kNoteBox || buttonIndex_ >= 3 || !box) return nullptr;

  // Only the newest button stays golden; the one before it turns grey.
  if (!buttons_.empty()) {
    auto& previous = buttons_.back();
    previous->setBackgroundImage(platform::Image::named("gray_button.png")->stretchable(12, 0));
    previous->setTitleColor(greyText());
  }
  auto button = std::make_shared<platform::Button>(platform::ButtonType::custom);
  button->setExclusiveTouch(true);
  button->setBackgroundImage(platform::Image::named("golden_button.png")->stretchable(12, 0));
  button->setTitleColor(goldenText());
  button->setTitle(title);
  // Tags are 1 for the first button and 2 for the second.
  button->setTag(static_cast<int>(buttonIndex_));
  button->titleLabel().setFont(platform::Font::system(16));
  // Captured weakly because the view holds the button in buttons_. A strong capture would keep the
  // view alive through its own button.
  std::weak_ptr<TarvikAlertWaitingView> weakSelf = sharedAs<TarvikAlertWaitingView>();
  button->addAction(platform::ControlEvent::touchUpInside, [weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->dismiss();
  });
  box->addSubview(button);
  buttons_.push_back(button);
  bottomAnchored_.push_back(button);

  // Only the first button grows the box, by 55 plus 12; a second one shares the same row.
  if (addedButtonFlag_) {
    growBox(kButtonHeight + 12);
    addedButtonFlag_ = false;
  }
  const auto boxFrame = box->frame();
  const double usable = boxFrame.width - 2 * kButtonMargin;
  const auto n = static_cast<double>(buttons_.size());
  // Buttons share the 260 between the margins, with 8 between them. One button is 260 wide at x
  // 20; two are 126 wide, at x 20 and 154. Each sits 20 above the box's bottom edge.
  const double width = (usable - kButtonGap * (n - 1)) / n;
  double x = kButtonMargin;
  for (auto& b : buttons_) {
    b->setFrame({x, boxFrame.height - kButtonMargin - kButtonHeight, width, kButtonHeight});
    x += width + kButtonGap;
  }
  centreBox();
  return button;
}

void TarvikAlertWaitingView::show() {
  // With no key window the popup is not shown.
  if (auto window = platform::Application::shared().keyWindow()) window->addSubview(shared());
}

void TarvikAlertWaitingView::dismiss() {
  // Keeps a reference so the view lives on through its removal while the delegate is told, in case
  // removal drops the last other reference.
  auto keep = shared();
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->dismissAlertView(*this);
}
