/*
 * Builds and runs the chooser's bar and overlay. The first call to initViewStyleWithViewController
 * creates every subview, so the other methods do nothing, or return early, until then. The overlay
 * is added to the controller's view, outside this view. A change in the search field arrives as a
 * notification and reaches the delegate as a settled word. The delegate's later changeSearchArray
 * refills the table. A row tap shows the row's text in the bar and passes the raw item back.
 */
#include "app/widgets/fields/tarvik_auto_complete_view.h"

#include "app/widgets/fields/vl_condition_text_field.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/ui_notifications.h"
#include "platform/ui/view_controller.h"

namespace {
constexpr const char* kCellIdentifier = "autoCell";
}

TarvikAutoCompleteView::TarvikAutoCompleteView(platform::Rect frame) : platform::View(frame) {}

// The overlay sits in the controller's view and would stay on screen without this removal.
TarvikAutoCompleteView::~TarvikAutoCompleteView() {
  platform::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  if (contentView_) contentView_->removeFromSuperview();
}

void TarvikAutoCompleteView::initViewStyleWithViewController(
    const std::shared_ptr<platform::ViewController>& viewController) {
  // isInited_ makes the set-up run once, so calling again cannot stack a second bar or overlay.
  if (isInited_) return;
  isInited_ = true;
  const double w = frame().width;
  const double h = frame().height;
  const auto screen = platform::Screen::main().bounds();
  const double sw = screen.width;
  const double sh = screen.height;

  viewController_ = viewController;
  // Keeps the bar above its siblings so its full-size button gets the taps.
  if (auto* parent = superview()) parent->bringSubviewToFront(*this);
  isEndChanged_ = false;

  auto self = sharedAs<TarvikAutoCompleteView>();
  // The button actions hold only this weak pointer, so they do not keep the view alive.
  std::weak_ptr<TarvikAutoCompleteView> weak = self;

  showButton_ = std::make_shared<platform::Button>(platform::Rect{0, 0, w, h});
  showButton_->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
    if (auto s = weak.lock()) s->showButtonClick();
  });
  addSubview(showButton_);
  showLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 0, w, h});
  showLabel_->setTextColor(chosenBlue());
  showLabel_->setAdjustsFontSizeToFitWidth(true);
  showLabel_->setMinimumScaleFactor(9);
  showLabel_->setNumberOfLines(3);
  showLabel_->setUserInteractionEnabled(false);
  addSubview(showLabel_);

  contentView_ = std::make_shared<platform::View>(platform::Rect{0, 0, sw, sh});
  contentView_->setBackgroundColor(platform::Color::white(0, 0.8));
  // The area starts 20 points down and is 84 shorter than the screen; on a 667-high screen it is
  // 583 high, and the table below the 41-point search row gets 583 - 41 = 542.
  auto area = std::make_shared<platform::View>(platform::Rect{0, 20, sw, sh - 84});
  area->setBackgroundColor(platform::Color::clear());
  contentView_->addSubview(area);

  auto background = std::make_shared<platform::ImageView>(platform::Rect{10, 0, sw - 60, 41});
  background->setImage(platform::Image::named("input_bg")->stretchable(7, 0));
  area->addSubview(background);

  contentTextField_ = std::make_shared<VLConditionTextField>(platform::Rect{20, 0, sw - 80, 41});
  contentTextField_->setTextColor(chosenBlue());
  contentTextField_->setReturnKeyType(platform::ReturnKeyType::done);
  contentTextField_->setClearButtonMode(platform::TextFieldViewMode::whileEditing);
  // Kind 7 takes free text and strips blanks after each change, before this view reads the word.
  contentTextField_->setConditionType(7);
  contentTextField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
  area->addSubview(contentTextField_);

  auto cancel = std::make_shared<platform::Button>(platform::Rect{sw - 50, 0, 50, 41}, platform::ButtonType::system);
  cancel->setTitle("取消");
  cancel->setTitleColor(platform::Color::white(1));
  cancel->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
    if (auto s = weak.lock()) s->cancelButtonClick();
  });
  area->addSubview(cancel);

  autoCompleteTableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 41, sw, sh - 125});
  autoCompleteTableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  autoCompleteTableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  area->addSubview(autoCompleteTableView_);

  // Registered after the field's own rules, so the word read here is already rewritten.
  platform::NotificationCenter::defaultCenter().addObserver(
      observerToken_, platform::kTextFieldTextDidChange, [this](const platform::Notification& n) {
        // Filters on the sender, since every text field posts the same notification.
        if (contentTextField_ && platform::notificationView(n) == contentTextField_) vlTextChange();
      });
}

void TarvikAutoCompleteView::setHint(const std::string& hint) {
  showHint_ = hint;
  if (showLabel_) {
    showLabel_->setText(hint);
    // The hint is drawn grey until a choice replaces it.
    showLabel_->setTextColor(hintGrey());
  }
  if (contentTextField_) contentTextField_->setPlaceholder(hint);
}

void TarvikAutoCompleteView::showInBar(const std::string& text) {
  if (!showLabel_) return;
  if (text.empty()) {
    showLabel_->setText(showHint_);
    showLabel_->setTextColor(hintGrey());
  } else {
    showLabel_->setText(text);
    showLabel_->setTextColor(chosenBlue());
  }
}

void TarvikAutoCompleteView::setText(const std::string& text) {
  showInBar(text);
  if (contentTextField_) contentTextField_->setText(text);
  // Passing null gives an empty list, since anything that is not an array gives zero rows.
  changeSearchArray(nullptr);
}

std::optional<std::string> TarvikAutoCompleteView::readText() const {
  // The text is compared with the hint, so a chosen text that equals the hint also reads as no
  // value.
  if (!showLabel_ || showLabel_->text() == showHint_) return std::nullopt;
  return showLabel_->text();
}

void TarvikAutoCompleteView::changeSearchArray(const platform::Value& suggestions) {
  searchArray_ = suggestions;
  // The table's row count comes from showCount_, kept here alongside the list.
  showCount_ = searchArray_.is_array() ? static_cast<int64_t>(searchArray_.size()) : 0;
  if (autoCompleteTableView_) autoCompleteTableView_->reloadData();
}

void TarvikAutoCompleteView::showContentView() {
  auto controller = viewController_.lock();
  // The controller is held weakly; once it is gone, the overlay cannot open.
  if (!contentView_ || !controller) return;
  // Removing first keeps a second tap from adding the overlay twice.
  contentView_->removeFromSuperview();
  controller->view()->addSubview(contentView_);
  contentTextField_->becomeFirstResponder();
}

void TarvikAutoCompleteView::hideContentView() {
  if (contentView_) contentView_->removeFromSuperview();
}

void TarvikAutoCompleteView::setKeboardType(platform::KeyboardType type) {
  if (contentTextField_) contentTextField_->setKeyboardType(type);
}

void TarvikAutoCompleteView::vlTextChange() {
  auto d = delegate();
  // Nothing is sent without a delegate, after a row was chosen (isEndChanged_), or while the field
  // is not editing, for example when setText fills it with the overlay closed.
  if (!d || isEndChanged_ || !contentTextField_->isFirstResponder()) return;
  // An input method still composing has no word yet.
  if (contentTextField_->hasMarkedText()) return;
  const auto& word = contentTextField_->text();
  // The same word twice in a row is sent once; beginning to edit seeds the word, so opening the
  // overlay sends no search for text already there.
  if (lastSearchWord_ == word) return;
  lastSearchWord_ = word;
  d->searchWordChanged(*this, word);
}

bool TarvikAutoCompleteView::textFieldShouldBeginEditing(platform::TextField& field) {
  // A new edit lifts the block that a row choice set.
  isEndChanged_ = false;
  lastSearchWord_ = field.text();
  return true;
}

bool TarvikAutoCompleteView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return true;
}

int TarvikAutoCompleteView::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(showCount_);
}

std::string TarvikAutoCompleteView::suggestionText(const platform::Value& item) {
  if (auto d = delegate()) {
    // The delegate's text wins; failing that, the item's first element is used, as a string or,
    // when not a string, in its serialised form; otherwise the row is empty.
    if (auto text = d->autoComplete(*this, item)) return *text;
  }
  if (item.is_array() && !item.empty()) {
    const auto& first = item[0];
    if (first.is_string()) return first.get<std::string>();
    if (!first.is_null()) return first.dump();
  }
  return {};
}

std::shared_ptr<platform::TableViewCell> TarvikAutoCompleteView::cellForRowAtIndexPath(platform::TableView& table,
                                                                                       platform::IndexPath indexPath) {
  // Cells are reused; styling runs only when a new one has to be made.
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::defaultStyle, kCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::gray);
    auto& label = cell->textLabel();
    label.setBackgroundColor(platform::Color::clear());
    label.setFont(platform::Font::system(16));
    label.setTextColor(suggestionGrey());
    label.setTextAlignment(platform::TextAlignment::center);
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  std::string text;
  // Checked against the list itself, so a stale row count cannot index past its end.
  if (searchArray_.is_array() && row < searchArray_.size()) text = suggestionText(searchArray_[row]);
  cell->textLabel().setText(text);
  return cell;
}

void TarvikAutoCompleteView::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) {
  // A strong reference keeps the view alive until this method returns, even if the delegate drops
  // it.
  auto keep = sharedAs<TarvikAutoCompleteView>();
  // Set before the overlay closes, so text changes from here on trigger no search.
  isEndChanged_ = true;
  table.deselectRowAtIndexPath(indexPath, true);
  auto cell = table.cellForRowAtIndexPath(indexPath);
  // The bar shows the text the row displays, not the raw item.
  showInBar(cell ? cell->textLabel().text() : std::string());
  hideContentView();
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (auto d = delegate(); d && searchArray_.is_array() && row < searchArray_.size()) {
    d->selectedChanged(*this, searchArray_[row]);
  }
}
