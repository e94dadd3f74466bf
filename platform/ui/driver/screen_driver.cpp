/*
 * Simulates a person at a window's view tree. Lookups walk the window's touchable layers in the
 * order touchableLayers gives, searching each one pre-order through shown views and returning the
 * first match. Each verb settles the main run loop, finds its target, checks that it takes touches
 * where it needs to, acts through the view's own API and settles again. A failure goes through
 * fail, which stores the reason together with a rendering of the screen. The window is either the
 * one given at construction or the application's key window at the time of each call.
 */
#include "platform/ui/driver/screen_driver.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/editable_text.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/render/screen_layers.h"
#include "platform/ui/render/screen_renderer.h"
#include "platform/ui/switch.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Whether touches reach `view`: it and every superview accept them.
bool acceptsTouches(const View& view) {
  // Walks up through every superview; a single ancestor that refuses interaction blocks everything
  // beneath it.
  for (const View* v = &view; v; v = v->superview()) {
    if (!v->isUserInteractionEnabled()) return false;
  }
  return true;
}

// Pre-order over the shown views under `view`.
std::shared_ptr<View> search(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& match) {
  // A hidden view, or one with alpha at most 0.01, prunes its whole subtree. A parent is tested
  // before its subviews, so an outer match wins over an inner one.
  if (view->isHidden() || view->alpha() <= 0.01) return nullptr;
  if (match(*view)) return view;
  for (const auto& sub : view->subviews()) {
    if (auto found = search(sub, match)) return found;
  }
  return nullptr;
}

TextInput* asTextInput(View& view) { return dynamic_cast<TextInput*>(&view); }

// Repeatedly follows a presented controller first, then a navigation stack's top, then a tab bar's
// selected tab. For example, a selected tab holding a navigation controller that presented a modal
// resolves to the modal, or further into it.
ViewController* topOf(ViewController* c) {
  while (c) {
    if (auto presented = c->presentedViewController()) {
      c = presented.get();
    } else if (auto* nav = dynamic_cast<NavigationController*>(c); nav && nav->topViewController()) {
      c = nav->topViewController().get();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(c); tabs && tabs->selectedViewController()) {
      c = tabs->selectedViewController().get();
    } else {
      return c;
    }
  }
  return nullptr;
}

}  // namespace

ScreenDriver::ScreenDriver() {
  // Claims the main loop for this thread if nobody pumped it yet.
  RunLoop::main().runUntil([] { return true; }, std::chrono::milliseconds(0));
}

ScreenDriver::ScreenDriver(std::shared_ptr<Window> window) : ScreenDriver() { window_ = std::move(window); }

std::shared_ptr<Window> ScreenDriver::window() const {
  return window_ ? window_ : Application::shared().keyWindow();
}

bool ScreenDriver::settle(std::chrono::milliseconds limit) {
  auto& loop = RunLoop::main();
  // With a fake clock and a nonzero time scale, nothing here moves the clock, so waiting could not
  // end. Only the work already due is drained, and the result reports whether any animation is
  // still in flight.
  if (Clock::isFake() && UIAnimation::timeScale() > 0) {
    loop.drain();
    return UIAnimation::inFlight() == 0;
  }
  // Otherwise the due work runs first, then the loop runs until no animation is in flight or
  // `limit` of real time has passed.
  loop.drain();
  return loop.runUntil([] { return UIAnimation::inFlight() == 0; }, limit);
}

bool ScreenDriver::fail(const std::string& why) {
  failure_ = why + "\n--- screen ---\n" + renderScreen();
  return false;
}

std::shared_ptr<View> ScreenDriver::findView(const std::function<bool(const View&)>& match) const {
  auto w = window();
  if (!w) return nullptr;
  // The first layer that contains a match decides, even if a later layer has one too.
  for (const auto& layer : touchableLayers(*w)) {
    if (auto found = search(layer.view, match)) return found;
  }
  return nullptr;
}

std::shared_ptr<Button> ScreenDriver::findButton(const std::string& title) const {
  return std::static_pointer_cast<Button>(findView([&](const View& v) {
    auto* b = dynamic_cast<const Button*>(&v);
    // A button matches on its caption, current title or accessibility identifier; when several
    // buttons share a name, the first in search order wins.
    return b && (b->caption() == title || b->currentTitle() == title || b->accessibilityIdentifier() == title);
  }));
}

std::shared_ptr<View> ScreenDriver::findField(const std::string& name) const {
  return findView([&](const View& v) {
    auto* input = dynamic_cast<const TextInput*>(&v);
    if (!input) return false;
    // A field's name is its placeholder when it has one.
    return input->inputName() == name || v.accessibilityIdentifier() == name || v.accessibilityLabel() == name;
  });
}

std::shared_ptr<TableViewCell> ScreenDriver::findRow(const std::string& text) const {
  return std::static_pointer_cast<TableViewCell>(findView([&](const View& v) {
    auto* cell = dynamic_cast<const TableViewCell*>(&v);
    return cell && cell->showsText(text);
  }));
}

bool ScreenDriver::tap(const std::string& title) {
  settle();
  auto button = findButton(title);
  if (!button) {
    // Without a button, a row showing the title is tapped instead; tapRow settles and searches
    // again.
    if (findRow(title)) return tapRow(title);
    return fail("no button \"" + title + "\" on the screen");
  }
  if (!acceptsTouches(*button)) return fail("button \"" + title + "\" does not take touches");
  if (!button->tap()) return fail("button \"" + title + "\" is disabled");
  settle();
  return true;
}

bool ScreenDriver::type(const std::string& field, const std::string& text) {
  settle();
  auto view = findField(field);
  if (!view) return fail("no field \"" + field + "\" on the screen");
  if (!acceptsTouches(*view)) return fail("field \"" + field + "\" does not take touches");
  // Focuses the field before typing so its focus handling has run, and settles so any keyboard
  // transition ends first.
  if (!view->becomeFirstResponder()) return fail("field \"" + field + "\" refused the focus");
  settle();
  // findField only matches TextInput views, so this cast is not null.
  asTextInput(*view)->typeText(text);
  settle();
  return true;
}

bool ScreenDriver::clearField(const std::string& field) {
  settle();
  auto view = findField(field);
  if (!view) return fail("no field \"" + field + "\" on the screen");
  if (!view->becomeFirstResponder()) return fail("field \"" + field + "\" refused the focus");
  auto* input = asTextInput(*view);
  // Delete from the end; stop when a deletion changes nothing (a refusing delegate).
  for (;;) {
    // For example, "abc" loses c, then b, then a over three passes, and each pass is a separate
    // deletion that the delegate may refuse.
    const auto before = input->inputText();
    if (before.empty()) break;
    input->setSelectedRange({before.size(), 0});  // the caret at the end
    input->deleteBackward();
    if (input->inputText() == before) break;
  }
  settle();
  return true;
}

bool ScreenDriver::tapRow(const std::string& text) {
  settle();
  auto cell = findRow(text);
  if (!cell) return fail("no row \"" + text + "\" on the screen");
  TableView* table = nullptr;
  // The nearest TableView among the cell's ancestors is the table that gets the tap.
  for (View* v = cell->superview(); v && !table; v = v->superview()) table = dynamic_cast<TableView*>(v);
  if (!table) return fail("row \"" + text + "\" is not in a table");
  auto path = table->indexPathForCell(*cell);
  // Fails when the table has no index path for the cell, when touches are blocked on the way up,
  // or when the table refuses the tap.
  if (!path || !acceptsTouches(*cell) || !table->tapRow(*path)) return fail("row \"" + text + "\" did not take the tap");
  settle();
  return true;
}

std::shared_ptr<AlertController> ScreenDriver::alert() const {
  auto w = window();
  if (!w) return nullptr;
  auto layers = visibleLayers(*w);
  // Scans the layers from last to first and skips an alert that is being dismissed, so an alert
  // beneath it can still be answered.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    auto* controller = it->view->viewController();
    if (auto* alert = dynamic_cast<AlertController*>(controller)) {
      if (!alert->isBeingDismissed()) return alert->sharedAs<AlertController>();
    }
  }
  return nullptr;
}

bool ScreenDriver::answerAlert(const std::string& buttonTitle) {
  settle();
  auto shown = alert();
  if (!shown) return fail("no alert on the screen");
  if (!shown->tapAction(buttonTitle)) return fail("the alert has no button \"" + buttonTitle + "\"");
  settle();
  return true;
}

bool ScreenDriver::goBack() {
  settle();
  auto bar = std::static_pointer_cast<NavigationBar>(findView([](const View& v) {
    return dynamic_cast<const NavigationBar*>(&v) != nullptr;
  }));
  if (!bar) return fail("no navigation bar on the screen");
  std::shared_ptr<View> target = bar->backButton();
  if (!target) {
    for (const auto& sub : bar->subviews()) {
      // Without a back button, the first button subview whose x lies in the left third of the bar
      // stands in; on a bar 375 wide, that means x below 125.
      if (sub->frame().x < bar->frame().width / 3 && dynamic_cast<Button*>(sub.get())) {
        target = sub;
        break;
      }
    }
  }
  auto* button = dynamic_cast<Button*>(target.get());
  if (!button || !button->tap()) return fail("the navigation bar has no back button");
  settle();
  return true;
}

bool ScreenDriver::toggleSwitch(const std::string& name) {
  settle();
  auto view = findView([&](const View& v) {
    return dynamic_cast<const Switch*>(&v) && (v.accessibilityLabel() == name || v.accessibilityIdentifier() == name);
  });
  if (!view) return fail("no switch \"" + name + "\" on the screen");
  // findView only matched a Switch, so the static cast holds; a false from toggle is reported as
  // disabled.
  if (!static_cast<Switch&>(*view).toggle()) return fail("switch \"" + name + "\" is disabled");
  settle();
  return true;
}

bool ScreenDriver::pick(const std::string& title, int component) {
  settle();
  auto view = findView([](const View& v) { return dynamic_cast<const PickerView*>(&v) != nullptr; });
  if (!view) return fail("no picker on the screen");
  if (!static_cast<PickerView&>(*view).pickTitle(title, component)) return fail("the picker has no row \"" + title + "\"");
  settle();
  return true;
}

void ScreenDriver::endEditing() {
  if (auto w = window()) w->endEditing(true);
  settle();
}

std::shared_ptr<ViewController> ScreenDriver::topViewController() const {
  auto w = window();
  if (!w || !w->rootViewController()) return nullptr;
  // topOf returns null only when it starts from null, which the root check above rules out.
  auto* top = topOf(w->rootViewController().get());
  return top ? top->shared() : nullptr;
}

std::string ScreenDriver::renderScreen() const {
  auto w = window();
  // With no window the text is a fixed line, so showsText and failure messages still get a screen
  // to read.
  return w ? platform::renderScreen(*w) : std::string("(no window)\n");
}

bool ScreenDriver::showsText(const std::string& text) const { return renderScreen().find(text) != std::string::npos; }

}  // namespace platform
