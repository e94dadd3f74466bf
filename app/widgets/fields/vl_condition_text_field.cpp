/*
 * Keeps each field's text within the rules of its kind. At set-up the field registers observers
 * for its own text changes and ends of editing. Each change runs condition_rules::afterChange with
 * the kind, maxLength_ and oldText_, and writes back only a different result. Writes go through
 * the base setText, which posts nothing, so a rewrite does not feed the observer again. The
 * screen-facing setText posts the change notification; because observers run in the order they
 * registered, this field's rules run before those added later, such as the chooser's.
 */
#include "app/widgets/fields/vl_condition_text_field.h"

#include "app/widgets/fields/done_toolbar.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_notifications.h"

VLConditionTextField::VLConditionTextField() : platform::TextField() { initialize(); }

VLConditionTextField::VLConditionTextField(platform::Rect frame) : platform::TextField(frame) { initialize(); }

VLConditionTextField::~VLConditionTextField() {
  platform::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void VLConditionTextField::awakeFromNib() {
  TextField::awakeFromNib();
  initialize();
}

void VLConditionTextField::initialize() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Registering again replaces the observations rather than doubling them.
  center.removeObserver(observerToken_.get());
  center.addObserver(observerToken_, platform::kTextFieldTextDidChange, [this](const platform::Notification& n) {
    if (platform::notificationView(n).get() == this) vlTextChange();
  });
  center.addObserver(observerToken_, platform::kTextFieldTextDidEndEditing, [this](const platform::Notification& n) {
    if (platform::notificationView(n).get() == this) textDidEndEditing();
  });
  // initialize runs again from awakeFromNib, so any maxLength or kind set before that point is
  // reset here.
  min_ = -9223372036854775808.0f;
  max_ = 9223372036854775808.0f;
  maxLength_ = kMaxLengthNotSet;
  // Kind 6 has no default length, so the field starts with no limit.
  setConditionType(6);
  setKeyboardAppearance(platform::KeyboardAppearance::dark);
  edgeInsets_ = {};
  keyBoardExtraHeight_.store(0);
  setContentVerticalAlignment(platform::ContentVerticalAlignment::center);
}

void VLConditionTextField::setConditionType(int32_t kind) {
  conditionType_ = kind;
  std::optional<uint32_t> defaultLength;
  switch (kind) {
    case 0:
    case 6:
      setKeyboardType(platform::KeyboardType::asciiCapable);
      break;
    case 1:
      setKeyboardType(platform::KeyboardType::numberPad);
      defaultLength = 19;
      break;
    case 2:
    case 4:
      setKeyboardType(platform::KeyboardType::numberPad);
      break;
    case 3:
      setKeyboardType(platform::KeyboardType::decimalPad);
      defaultLength = 12;
      break;
    case 7:
      setKeyboardType(platform::KeyboardType::defaultType);
      break;
    default:
      break;
  }
  // A default applies only while no limit is set: kind 3 then kind 1 keeps 12, and a maxLength set
  // before the kind keeps priority.
  if (defaultLength && maxLength_ == kMaxLengthNotSet) maxLength_ = *defaultLength;
}

void VLConditionTextField::setText(std::string text) {
  TextField::setText(std::move(text));
  if (weak_from_this().expired()) {
    // Not yet owned (still being built): nobody could observe it, so apply the rules here.
    vlTextChange();
    return;
  }
  // Posting reaches this field's own observer and any other listener, such as the chooser.
  platform::postViewNotification(platform::kTextFieldTextDidChange, *this);
}

std::string VLConditionTextField::moneyStr() const {
  if (conditionType_ == 3) return condition_rules::twoDecimals(condition_rules::withoutBlanks(text()));
  return text();
}

platform::Rect VLConditionTextField::textRectForBounds(platform::Rect bounds) const {
  return TextField::textRectForBounds(platform::insetRect(bounds, edgeInsets_));
}

platform::Rect VLConditionTextField::editingRectForBounds(platform::Rect bounds) const {
  return TextField::editingRectForBounds(platform::insetRect(bounds, edgeInsets_));
}

std::shared_ptr<platform::View> VLConditionTextField::inputAccessoryView() const {
  std::weak_ptr<const platform::Object> weak = weak_from_this();
  return makeDoneToolbar([weak] {
    // The weak pointer is const because this method is const; the cast only restores a handle to
    // call the non-const hide.
    if (auto self = std::const_pointer_cast<platform::Object>(weak.lock())) {
      std::static_pointer_cast<VLConditionTextField>(self)->accessoryViewHideKeyboard();
    }
  });
}

void VLConditionTextField::accessoryViewHideKeyboard() { resignFirstResponder(); }

void VLConditionTextField::vlTextChange() {
  auto rewritten = condition_rules::afterChange(conditionType_, maxLength_, text(), oldText_);
  // The base setter avoids posting a new change notification for the rewrite.
  if (rewritten && *rewritten != text()) TextField::setText(*rewritten);
}

void VLConditionTextField::textDidEndEditing() {
  const auto t = condition_rules::withoutBlanks(text());
  if (conditionType_ == 3) {
    const auto amount = condition_rules::twoDecimals(t);
    // Only a changed amount is written, so a text already in form stays untouched.
    if (amount != text()) TextField::setText(amount);
  } else if (conditionType_ == 0) {
    // Kind 0 keeps blanks while typing and drops them only here; other kinds other than 3 are left
    // as they are.
    TextField::setText(t);
  }
}
