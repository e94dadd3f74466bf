#pragma once
// A person at the screen, for tests and the executable: find what is shown by the words on
// it, tap, type, pick a row, answer an alert, and read the screen back as text.
//
// Only what a person could reach is found: the layers on top of the window down to the first
// that covers it (an alert or a waiting overlay leaves nothing beneath to tap). Every verb
// first lets running transitions end (settle) and does so again afterwards. A verb that
// cannot act answers false and leaves the reason, with the screen text, in lastFailure().
//
// Transitions take their time on platform::Clock. On a fake clock, set
// UIAnimation::setTimeScale(0) (or advance the clock yourself): settle never moves the clock.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class AlertController;
class Button;
class TableViewCell;
class View;
class ViewController;
class Window;

class ScreenDriver {
 public:
  // Drives the application's key window at the time of each call. The calling thread
  // becomes (or must already be) the main thread.
  ScreenDriver();
  // Drives the given window.
  explicit ScreenDriver(std::shared_ptr<Window> window);

  std::shared_ptr<Window> window() const;

  // Runs the main loop until no animation or transition is in flight (at most `limit` of
  // real time); on a fake clock only the work that is due runs. True when all has ended.
  bool settle(std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Taps the button (bar buttons, tabs and alert buttons included) whose caption, title or
  // accessibility identifier is `title`; without such a button, the table row showing it.
  bool tap(const std::string& title);
  // Focuses the field (by placeholder, accessibility label or identifier) and types `text`
  // one character at a time at its caret.
  bool type(const std::string& field, const std::string& text);
  // Focuses the field and deletes its text as a person would, character by character.
  bool clearField(const std::string& field);
  bool tapRow(const std::string& text);
  // Taps the button `title` of the alert or action sheet on top.
  bool answerAlert(const std::string& buttonTitle);
  // The back button of the top navigation bar (or its first left bar button).
  bool goBack();
  bool toggleSwitch(const std::string& name);
  // Turns the first visible picker's `component` to the row titled `title`.
  bool pick(const std::string& title, int component = 0);
  // Ends editing in the window: the keyboard goes.
  void endEditing();

  std::shared_ptr<Button> findButton(const std::string& title) const;
  std::shared_ptr<View> findField(const std::string& name) const;
  std::shared_ptr<TableViewCell> findRow(const std::string& text) const;
  // The first reachable view that satisfies `match`.
  std::shared_ptr<View> findView(const std::function<bool(const View&)>& match) const;
  // The alert on top, if one is shown.
  std::shared_ptr<AlertController> alert() const;
  // The screen a person looks at: the top of the presented screens, into navigation stacks
  // and selected tabs.
  std::shared_ptr<ViewController> topViewController() const;

  std::string renderScreen() const;
  // Whether the screen text contains `text`.
  bool showsText(const std::string& text) const;
  const std::string& lastFailure() const { return failure_; }

 private:
  bool fail(const std::string& why);

  std::shared_ptr<Window> window_;
  std::string failure_;
};

}  // namespace platform
