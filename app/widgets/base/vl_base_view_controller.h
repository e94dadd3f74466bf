#pragma once
// The behaviour every screen shares: the back button, right bar buttons, the keyboard toolbar
// with "完成", keyboard avoidance (the edited field moves above the keyboard), a snapshot of
// the screen, a hardware-model test and the search for the screen on top. Each operation takes
// the screen it acts on as its first argument.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/geometry.h"

namespace platform {
class Button;
class Image;
class NavigationController;
struct Notification;
class Toolbar;
class View;
class ViewController;
}  // namespace platform

class VLBaseViewController {
 public:
  using ViewController = platform::ViewController;

  // A 30 × 30 button with the image "return" that pops the screen, as the left bar button.
  static void generateBackButton(ViewController& vc);
  // A custom button with the named image as background (normal and highlighted) that runs
  // `action` when tapped.
  static std::shared_ptr<platform::Button> generateNavButton(const std::string& imageName, std::function<void()> action);
  // A titled button (system font 15), sized to fit, as the right bar button.
  static std::shared_ptr<platform::Button> addRightBarButtonByTitle(ViewController& vc, const std::string& title,
                                                                    std::function<void()> action);
  static void addRightBarButton(ViewController& vc, std::shared_ptr<platform::View> view);
  static void backButtonClicked(ViewController& vc);
  // The screen starts below the navigation bar.
  static void Iphone7LaterViewRectDown(ViewController& vc);

  // A new keyboard toolbar: a flexible space and a "完成" button that hides the keyboard.
  static std::shared_ptr<platform::Toolbar> myInputAccessoryView();
  // The key window's first responder resigns (the keyboard goes).
  static void accessoryViewHideKeyboard();

  // Keyboard avoidance: observe the editing and keyboard notifications for the screen's life.
  static void addNotificationForKeyboardResponder(ViewController& vc);
  static void removeNotificationForKeyboardResponder(ViewController& vc);
  static void textFieldBeginEditing(ViewController& vc, const platform::Notification& notification);
  static void keyBoardShow(ViewController& vc, const platform::Notification& notification);
  static void keyBoardHide(ViewController& vc, const platform::Notification& notification);
  static bool isDefinedTempStoreInputView(const ViewController& vc);
  static std::shared_ptr<platform::View> tempVlInputView(const ViewController& vc);
  static void setTempVlInputView(ViewController& vc, std::shared_ptr<platform::View> view);
  // The keyboard size remembered for the screen (zero when none).
  static platform::Size keyboardSize(const ViewController& vc);
  static void setKeyboardSize(ViewController& vc, platform::Size size);
  // Moves the screen so that the edited field lies above a keyboard of that size.
  static void popKeyBoardUI(ViewController& vc, platform::Size keyboardSize);
  // 64 under a visible navigation bar for a screen that does not extend under it, else 0.
  static double topInset(ViewController& vc);

  // The screen's view as an image of its size whose data is its screen text (there are no
  // pixels here).
  static std::shared_ptr<const platform::Image> screenshot(ViewController& vc);

  static bool is4InchRetinaCellPhoneDevice();
  // The test behind it, for a given hardware model name.
  static bool is4InchRetinaModelName(const std::string& model);

  // The screen on top, searched from `vc` (from the key window's root when null): into the
  // last screen of a navigation stack, the selected tab, and the presented screen.
  static std::shared_ptr<ViewController> topViewControllerWithViewController(std::shared_ptr<ViewController> vc);

  // The default navigation bar background, "navigationBarBg".
  static void useDefaultNavigationBarBackgroundImg(platform::NavigationController& nav);
};
