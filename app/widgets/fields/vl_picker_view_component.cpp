/*
 * Gives a text field a one-column picker over the data provider's array as its keyboard.
 * awakeFromNib loads the nib, registering it first when the load yields nothing, then installs the
 * input and accessory views, its own text-field delegate and the arrow button. A tap on the text
 * or the arrow asks the delegate and shows the loading state while the list is empty. Scrolling
 * the picker changes only tempSelected_ and selectedTitle_; okBtnTouchHandler commits them through
 * setSelectedItem, which sets the text, moves the picker row and tells the delegate.
 */
#include "app/widgets/fields/vl_picker_view_component.h"

#include <algorithm>

#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

// A field that is already gone lets the edit begin. Otherwise the delegate decides, and no answer
// counts as yes.
bool VLPickerViewComponentTextFeildDelegate::textFieldShouldBeginEditing(platform::TextField&) {
  auto component = target();
  if (!component) return true;
  bool result = true;
  if (auto delegate = component->cmpDelegate()) {
    if (auto answer = delegate->componentWillShowPickerInput(*component)) result = *answer;
  }
  // Set even when the delegate refuses, so an empty list shows the indicator instead of a blank
  // picker.
  component->setIsLoading(component->itemCount() == 0);
  return result;
}

VLPickerViewComponent::VLPickerViewComponent(platform::Rect frame) : platform::TextField(frame) {}

VLPickerViewComponent::~VLPickerViewComponent() = default;

std::shared_ptr<VLPickerViewComponent> VLPickerViewComponent::create(platform::Rect frame, bool enabled) {
  auto field = std::make_shared<VLPickerViewComponent>(frame);
  // Set before waking because addRightButton reads isEnabled: a field created disabled never gets
  // the arrow.
  field->setEnabled(enabled);
  field->awakeFromNib();
  return field;
}

void VLPickerViewComponent::awakeFromNib() {
  TextField::awakeFromNib();
  // An empty result means the nib is not registered yet. The second load runs buildPickerInput,
  // which fills the outlets through connectOutlets; that must happen before the two setters below
  // read them.
  if (platform::Nib::load(kNibName, this).empty()) {
    registerNib();
    platform::Nib::load(kNibName, this);
  }
  setInputView(vCustomeInputView_);
  setInputAccessoryView(vCustomInputAccessory_);
  // The inner delegate holds the field weakly, and cmpInerDelegate_ keeps the delegate alive as
  // long as the field.
  cmpInerDelegate_ = std::make_shared<VLPickerViewComponentTextFeildDelegate>(sharedAs<VLPickerViewComponent>());
  setDelegate(cmpInerDelegate_);
  setClearButtonMode(platform::TextFieldViewMode::never);
  TextField::setText("");
  // isLoading_ starts false, so this call really hides the picker and starts the indicator; the
  // list is still empty here.
  setIsLoading(true);
  addRightButton();
  tempSelected_.reset();
  selectedTitle_.reset();
}

void VLPickerViewComponent::connectOutlets(std::shared_ptr<platform::PickerView> picker,
                                           std::shared_ptr<platform::Button> ok,
                                           std::shared_ptr<platform::Button> cancel,
                                           std::shared_ptr<platform::Label> loadingLabel,
                                           std::shared_ptr<platform::ActivityIndicator> indicator,
                                           std::shared_ptr<platform::View> inputView,
                                           std::shared_ptr<platform::View> accessory) {
  vPicker_ = picker;
  vOkBtn_ = ok;
  vCancelBtn_ = cancel;
  vLoadingLabel_ = loadingLabel;
  vLoadingIndicate_ = indicator;
  vCustomeInputView_ = std::move(inputView);
  vCustomInputAccessory_ = std::move(accessory);
}

void VLPickerViewComponent::addRightButton() {
  if (!isEnabled()) return;
  auto arrow = std::make_shared<platform::Button>(platform::Rect{0, 0, 26, 16});
  arrow->setImage(platform::Image::named("arrowdown.png"));
  // A weak capture, so the arrow's action does not keep the field alive.
  std::weak_ptr<VLPickerViewComponent> weak = sharedAs<VLPickerViewComponent>();
  arrow->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
    if (auto self = weak.lock()) self->dropClick();
  });
  setRightView(arrow);
  setRightViewMode(platform::TextFieldViewMode::always);
}

void VLPickerViewComponent::dropClick() {
  // Asked here and once more by the focus below; the second answer decides.
  if (auto delegate = cmpDelegate()) delegate->componentWillShowPickerInput(*this);
  // Shown before focus so the input appears in the right state at once.
  setIsLoading(itemCount() == 0);
  becomeFirstResponder();
}

void VLPickerViewComponent::okBtnTouchHandler() {
  // The OK button is disabled while loading; this guard also stops direct calls.
  if (isLoading_) return;
  // Keeps the field alive through resignFirstResponder and the delegate call, even if those drop
  // other references to it.
  auto keep = sharedAs<VLPickerViewComponent>();
  // With no pending item the text becomes empty; otherwise setSelectedItem below writes the same
  // title again.
  TextField::setText(selectedTitle_.value_or(""));
  if (tempSelected_) setSelectedItem(*tempSelected_);
  resignFirstResponder();
  if (auto delegate = cmpDelegate()) delegate->componentDidComplete(*this);
}

void VLPickerViewComponent::cancelTouchHandler() { resignFirstResponder(); }

std::size_t VLPickerViewComponent::itemCount() const {
  // A missing provider or a value that is not an array counts as zero items.
  return dataProvider_ && dataProvider_->is_array() ? dataProvider_->size() : 0;
}

std::string VLPickerViewComponent::titleOf(const platform::Value& item, int64_t index) {
  auto delegate = cmpDelegate();
  return delegate ? delegate->componentTitlAtDataProviderItem(*this, item, index) : std::string();
}

void VLPickerViewComponent::setDataProvider(PickerItems items) {
  // Compares pointers: the same list object returns early, while an equal list in a new object
  // reloads.
  if (items == dataProvider_) return;
  dataProvider_ = std::move(items);
  if (auto picker = vPicker()) picker->reloadAllComponents();
  tempSelected_.reset();
  // The first item becomes pending, so OK without scrolling commits item 0; selectedItem_ keeps
  // its old value until then.
  if (itemCount() > 0) {
    tempSelected_ = (*dataProvider_)[0];
    selectedTitle_ = titleOf(*tempSelected_, 0);
  }
}

void VLPickerViewComponent::setSelectedItem(const platform::Value& item) {
  const std::size_t count = itemCount();
  if (count == 0) return;
  const auto& items = *dataProvider_;
  // count marks "not found". For the list [A, B, C] and item B, index becomes 1, row 1 is selected
  // and the delegate gets 1; for an item not in the list nothing changes and the delegate hears
  // nothing.
  std::size_t index = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (items[i] == item) {
      index = i;
      break;
    }
  }
  if (index == count) return;
  selectedItem_ = item;
  tempSelected_ = item;
  selectedTitle_ = titleOf(item, static_cast<int64_t>(index));
  TextField::setText(*selectedTitle_);
  // Animated only while the picker is on screen.
  if (auto picker = vPicker()) picker->selectRow(static_cast<int>(index), 0, isFirstResponder());
  if (auto delegate = cmpDelegate()) delegate->componentDidSelectedAtIndex(*this, static_cast<int64_t>(index));
}

void VLPickerViewComponent::setIsLoading(bool loading) {
  // Repeated calls with the same state do nothing, so the indicator is not restarted.
  if (loading == isLoading_) return;
  isLoading_ = loading;
  if (auto picker = vPicker()) picker->setHidden(loading);
  if (auto indicator = vLoadingIndicate()) {
    if (loading) {
      indicator->startAnimating();
      indicator->setHidden(false);
    } else {
      indicator->stopAnimating();
      indicator->setHidden(true);
    }
  }
  if (auto label = vLoadingLabel()) label->setHidden(!loading);
  if (auto ok = vOkBtn()) ok->setEnabled(!loading);
}

bool VLPickerViewComponent::canBecomeFirstResponder() const {
  // The keyboard avoidance of the screens takes the bar away when the keyboard hides.
  if (!inputAccessoryView() && vCustomInputAccessory_) {
    const_cast<VLPickerViewComponent*>(this)->setInputAccessoryView(vCustomInputAccessory_);
  }
  return TextField::canBecomeFirstResponder();
}

bool VLPickerViewComponent::canPerformAction(const std::string& action) const {
  if (action == "paste:") return false;
  return TextField::canPerformAction(action);
}

int VLPickerViewComponent::numberOfRowsInComponent(platform::PickerView&, int) {
  // The cap keeps the cast to int from overflowing.
  return static_cast<int>(std::min<std::size_t>(itemCount(), 1'000'000));
}

std::optional<std::string> VLPickerViewComponent::titleForRow(platform::PickerView&, int row, int) {
  // Rows outside the list, for example after it has shrunk, get no title.
  if (row < 0 || static_cast<std::size_t>(row) >= itemCount()) return std::nullopt;
  return titleOf((*dataProvider_)[static_cast<std::size_t>(row)], row);
}

void VLPickerViewComponent::didSelectRow(platform::PickerView&, int row, int) {
  if (row < 0 || static_cast<std::size_t>(row) >= itemCount()) return;
  // Only pending; okBtnTouchHandler commits it.
  tempSelected_ = (*dataProvider_)[static_cast<std::size_t>(row)];
  selectedTitle_ = titleOf(*tempSelected_, row);
  if (auto delegate = cmpDelegate()) delegate->componentDidSelectedAtIndex(*this, row);
}
