/*
 * Static helpers that act on the screen passed in: navigation buttons, the keyboard toolbar,
 * keyboard avoidance, a text snapshot, a model-name test and the top-screen search.
 * addNotificationForKeyboardResponder binds textFieldBeginEditing, keyBoardShow and keyBoardHide
 * to a screen through weak pointers. The edited field is kept through VLInputViewStore, and a
 * keyboard size is stored as an associated value on the screen. popKeyBoardUI scrolls or moves the
 * view up to uncover the field, and keyBoardHide puts the frame back at topInset.
 */
#include "app/widgets/base/vl_base_view_controller.h"

#include <algorithm>
#include <cstdlib>

#include "app/widgets/base/vl_input_view_store.h"
#include "app/widgets/fields/done_toolbar.h"
#include "platform/foundation/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/render/screen_renderer.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_notifications.h"
#include "platform/ui/window.h"

using platform::Size;
using platform::View;

namespace {

// The associated-value key under which each screen's keyboard size is stored.
constexpr const char* kKeyboardSizeKey = "VLBaseViewController.keyboardSize";
// Duration in seconds of the frame animations in popKeyBoardUI and keyBoardHide.
constexpr double kFrameChangeSeconds = 0.2;
// The keyboard assumed for a field that begins editing before any keyboard was seen.
constexpr Size kFirstKeyboardSize{320, 236};

// The notification centre knows an observer by this address.
const void* observerKey(const platform::ViewController& vc) { return static_cast<const platform::ViewController*>(&vc); }

}  // namespace

void VLBaseViewController::generateBackButton(ViewController& vc) {
  // Held weakly so the button does not keep its screen alive. A tap after the screen is gone does
  // nothing.
  std::weak_ptr<ViewController> weak = vc.weakAs<ViewController>();
  auto button = generateNavButton("return", [weak] {
    if (auto self = weak.lock()) backButtonClicked(*self);
  });
  button->setFrame({0, 0, 30, 30});
  vc.navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(button));
}

std::shared_ptr<platform::Button> VLBaseViewController::generateNavButton(const std::string& imageName,
                                                                          std::function<void()> action) {
  auto button = std::make_shared<platform::Button>(platform::ButtonType::custom);
  auto image = platform::Image::named(imageName);
  button->setBackgroundImage(image, platform::ControlState::normal);
  button->setBackgroundImage(image, platform::ControlState::highlighted);
  button->setShowsTouchWhenHighlighted(true);
  // An empty action is allowed; tapping then does nothing.
  button->addAction(platform::ControlEvent::touchUpInside, [action = std::move(action)](platform::Control&) {
    if (action) action();
  });
  return button;
}

std::shared_ptr<platform::Button> VLBaseViewController::addRightBarButtonByTitle(ViewController& vc,
                                                                                 const std::string& title,
                                                                                 std::function<void()> action) {
  auto button = std::make_shared<platform::Button>(platform::ButtonType::custom);
  button->setTitle(title, platform::ControlState::normal);
  button->titleLabel().setFont(platform::Font::system(15));
  button->addAction(platform::ControlEvent::touchUpInside, [action = std::move(action)](platform::Control&) {
    if (action) action();
  });
  // Sized only after the title and font are set, so the button fits its text.
  button->sizeToFit();
  addRightBarButton(vc, button);
  return button;
}

void VLBaseViewController::addRightBarButton(ViewController& vc, std::shared_ptr<View> view) {
  vc.navigationItem().setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(std::move(view)));
}

void VLBaseViewController::backButtonClicked(ViewController& vc) {
  if (auto* nav = vc.navigationController()) nav->popViewController(true);
}

void VLBaseViewController::Iphone7LaterViewRectDown(ViewController& vc) {
  vc.setEdgesForExtendedLayout(platform::RectEdge::none);
}

std::shared_ptr<platform::Toolbar> VLBaseViewController::myInputAccessoryView() {
  return makeDoneToolbar([] { accessoryViewHideKeyboard(); });
}

void VLBaseViewController::accessoryViewHideKeyboard() {
  auto window = platform::Application::shared().keyWindow();
  if (!window) return;
  if (auto responder = window->firstResponder()) responder->resignFirstResponder();
}

void VLBaseViewController::addNotificationForKeyboardResponder(ViewController& vc) {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::shared_ptr<void> observer = vc.shared();
  std::weak_ptr<ViewController> weak = vc.weakAs<ViewController>();
  // Wraps each handler so it runs only while the screen still exists; later notifications are
  // dropped.
  auto bind = [weak](void (*handler)(ViewController&, const platform::Notification&)) {
    return [weak, handler](const platform::Notification& n) {
      if (auto self = weak.lock()) handler(*self, n);
    };
  };
  // Text fields and text views that begin editing are both handled by textFieldBeginEditing.
  center.addObserver(observer, platform::kTextFieldTextDidBeginEditing, bind(&textFieldBeginEditing));
  center.addObserver(observer, platform::kTextViewTextDidBeginEditing, bind(&textFieldBeginEditing));
  center.addObserver(observer, platform::kKeyboardWillShow, bind(&keyBoardShow));
  center.addObserver(observer, platform::kKeyboardWillHide, bind(&keyBoardHide));
}

void VLBaseViewController::removeNotificationForKeyboardResponder(ViewController& vc) {
  platform::NotificationCenter::defaultCenter().removeObserver(observerKey(vc));
}

bool VLBaseViewController::isDefinedTempStoreInputView(const ViewController& vc) {
  // Only screens that also derive from VLInputViewStore take part; for any other screen every
  // keyboard handler returns at once.
  return dynamic_cast<const VLInputViewStore*>(&vc) != nullptr;
}

std::shared_ptr<View> VLBaseViewController::tempVlInputView(const ViewController& vc) {
  auto* store = dynamic_cast<const VLInputViewStore*>(&vc);
  return store ? store->vlInputView() : nullptr;
}

void VLBaseViewController::setTempVlInputView(ViewController& vc, std::shared_ptr<View> view) {
  if (auto* store = dynamic_cast<VLInputViewStore*>(&vc)) store->setVlInputView(std::move(view));
}

Size VLBaseViewController::keyboardSize(const ViewController& vc) {
  const auto* value = vc.associatedValue(kKeyboardSizeKey);
  // A missing value, or a value of another type, reads as a zero size.
  if (!value) return {};
  const auto* size = std::any_cast<Size>(value);
  return size ? *size : Size{};
}

void VLBaseViewController::setKeyboardSize(ViewController& vc, Size size) {
  vc.setAssociatedValue(kKeyboardSizeKey, size);
}

double VLBaseViewController::topInset(ViewController& vc) {
  // A screen that extends under the bars starts at 0.
  if (vc.edgesForExtendedLayout() != platform::RectEdge::none) return 0;
  auto* nav = vc.navigationController();
  const bool barHidden = nav && nav->isNavigationBarHidden();
  // With no navigation controller, barHidden is false, so the inset is still 64.
  return barHidden ? 0 : 64;
}

void VLBaseViewController::textFieldBeginEditing(ViewController& vc, const platform::Notification& notification) {
  auto field = platform::notificationView(notification);
  if (!field || !isDefinedTempStoreInputView(vc)) return;
  setTempVlInputView(vc, field);
  // Moves the screen only if the store actually holds the field after setting it.
  if (!tempVlInputView(vc)) return;
  const Size remembered = keyboardSize(vc);
  // Until a keyboard size is stored, the size is zero, so kFirstKeyboardSize (320 × 236) stands
  // in.
  const bool none = remembered.width == 0 && remembered.height == 0;
  popKeyBoardUI(vc, none ? kFirstKeyboardSize : remembered);
}

void VLBaseViewController::keyBoardShow(ViewController& vc, const platform::Notification& notification) {
  if (!isDefinedTempStoreInputView(vc)) return;
  Size size;
  // Without frame-end information the size stays zero, and popKeyBoardUI then treats the whole
  // view height as visible.
  if (notification.userInfo.is_object() && notification.userInfo.contains(platform::kKeyboardFrameEndUserInfoKey)) {
    if (auto frame = platform::rectFromValue(notification.userInfo[platform::kKeyboardFrameEndUserInfoKey])) {
      size = frame->size();
    }
  }
  const Size remembered = keyboardSize(vc);
  // Only the first keyboard seen is stored here; after that, popKeyBoardUI's inputView branch is
  // what updates it.
  if (remembered.width == 0 && remembered.height == 0) setKeyboardSize(vc, size);
  popKeyBoardUI(vc, size);
}

void VLBaseViewController::popKeyBoardUI(ViewController& vc, Size keyboard) {
  auto field = tempVlInputView(vc);
  if (!field) return;
  // A field with its own input view stores that view's size for later edits, but this call still
  // uses `keyboard`.
  if (auto input = field->inputView()) setKeyboardSize(vc, input->frame().size());
  auto view = vc.view();
  // Bottom edge of the field in the screen view's coordinates. For example, with a view 568 high
  // and a keyboard 236 high, visible is 332, so a bottom at 400 overlaps by 68.
  const double bottom = field->convertPointTo({0, field->frame().height}, view.get()).y;
  const auto frame = view->frame();
  const double visible = frame.height - keyboard.height;
  if (auto* scroll = dynamic_cast<platform::ScrollView*>(view.get())) {
    // A scroll view scrolls by the overlap (68 in the example), never to a negative offset, and
    // its frame stays put.
    scroll->setContentOffset({scroll->contentOffset().x, std::max(0.0, bottom - visible)}, true);
    return;
  }
  const double top = topInset(vc);
  // Otherwise the frame moves up by the overlap: top 64 gives y = 64 − 68 = −4. A field that
  // already fits leaves y at the top inset.
  const double y = bottom > visible ? top - (bottom - visible) : top;
  platform::UIAnimation::animate(kFrameChangeSeconds, [&] { view->setFrame({0, y, frame.width, frame.height}); });
}

void VLBaseViewController::keyBoardHide(ViewController& vc, const platform::Notification&) {
  if (!isDefinedTempStoreInputView(vc)) return;
  auto view = vc.view();
  const auto frame = view->frame();
  const double top = topInset(vc);
  // The view returns to the top inset wherever popKeyBoardUI had moved it.
  platform::UIAnimation::animate(kFrameChangeSeconds, [&] { view->setFrame({0, top, frame.width, frame.height}); });
  auto field = tempVlInputView(vc);
  if (!field) return;
  // The accessory view is dropped and the field resigns before it is forgotten, so the next edit
  // starts afresh.
  if (auto* textField = dynamic_cast<platform::TextField*>(field.get())) textField->setInputAccessoryView(nullptr);
  if (auto* textView = dynamic_cast<platform::TextView*>(field.get())) textView->setInputAccessoryView(nullptr);
  field->resignFirstResponder();
  setTempVlInputView(vc, nullptr);
}

std::shared_ptr<const platform::Image> VLBaseViewController::screenshot(ViewController& vc) {
  auto view = vc.view();
  platform::ScreenText text;
  platform::renderView(*view, text);
  const auto rendered = text.str();
  // The image's bytes are the rendered screen text, and its size is the view's frame size.
  return platform::Image::blank(view->frame().size(), "screenshot", platform::Bytes(rendered.begin(), rendered.end()));
}

bool VLBaseViewController::is4InchRetinaCellPhoneDevice() {
  return is4InchRetinaModelName(platform::Device::hardwareModel());
}

bool VLBaseViewController::is4InchRetinaModelName(const std::string& model) {
  // "iPhone" followed by '3' or '4' as the seventh character: "iPhone4,1" passes, "iPhone5,2"
  // fails, and "iPhone" alone fails on the size check.
  return model.rfind("iPhone", 0) == 0 && model.size() > 6 && (model[6] == '3' || model[6] == '4');
}

std::shared_ptr<platform::ViewController> VLBaseViewController::topViewControllerWithViewController(
    std::shared_ptr<ViewController> vc) {
  // A null start begins at the key window's root, and with no key window the result is null.
  if (!vc) {
    auto window = platform::Application::shared().keyWindow();
    if (!window) return nullptr;
    vc = window->rootViewController();
  }
  while (vc) {
    // A navigation controller with an empty stack falls through to the tab and presented checks.
    if (auto* nav = dynamic_cast<platform::NavigationController*>(vc.get()); nav && !nav->viewControllers().empty()) {
      vc = nav->viewControllers().back();
      continue;
    }
    if (auto* tabs = dynamic_cast<platform::TabBarController*>(vc.get())) {
      // A tab bar without a selected tab is itself the top (unless it presents a screen):
      // searching on from nothing would start again at the root, for ever.
      if (auto selected = tabs->selectedViewController()) {
        vc = selected;
        continue;
      }
    }
    if (auto presented = vc->presentedViewController()) {
      vc = presented;
      continue;
    }
    // Nothing deeper to follow, so this screen is the top.
    return vc;
  }
  // Reached only when the starting screen, or the window's root, is null.
  return nullptr;
}

void VLBaseViewController::useDefaultNavigationBarBackgroundImg(platform::NavigationController& nav) {
  nav.navigationBar().setBackgroundImage(platform::Image::named("navigationBarBg"));
}
