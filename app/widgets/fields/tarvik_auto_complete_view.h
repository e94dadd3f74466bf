#pragma once
// A search-as-you-type chooser. On its screen it is a bar with the chosen text or a grey hint;
// a tap covers the screen's view with a dark overlay holding a search field, "取消" and a list
// of suggestions. Each settled search word goes to the delegate, which answers later with a
// new suggestion list (changeSearchArray); choosing a row closes the overlay and hands the
// chosen item to the delegate.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

class TarvikAutoCompleteView;
class VLConditionTextField;

namespace platform {
class Button;
class Label;
class ViewController;
}  // namespace platform

class TarvikAutoCompleteViewDelegate {
 public:
  virtual ~TarvikAutoCompleteViewDelegate() = default;
  virtual void searchWordChanged(TarvikAutoCompleteView& view, const std::string& word) = 0;
  virtual void selectedChanged(TarvikAutoCompleteView& view, const platform::Value& selected) = 0;
  // The text of a suggestion; no value to show the item's first element.
  virtual std::optional<std::string> autoComplete(TarvikAutoCompleteView& view, const platform::Value& item) {
    return std::nullopt;
  }
};

class TarvikAutoCompleteView : public platform::View,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::TextFieldDelegate {
 public:
  explicit TarvikAutoCompleteView(platform::Rect frame = {});
  ~TarvikAutoCompleteView() override;

  // Builds the bar and the overlay once; later calls do nothing.
  void initViewStyleWithViewController(const std::shared_ptr<platform::ViewController>& viewController);

  void setHint(const std::string& hint);
  // The bar shows the text (the hint when empty); the search field takes it too, and the
  // suggestions are cleared.
  void setText(const std::string& text);
  // No value while the bar shows the hint.
  std::optional<std::string> readText() const;
  void changeSearchArray(const platform::Value& suggestions);
  void showContentView();
  void showButtonClick() { showContentView(); }
  void hideContentView();
  void cancelButtonClick() { hideContentView(); }
  void popToLoginScreen() { hideContentView(); }
  void setKeboardType(platform::KeyboardType type);
  void setTableWidth(int width) { tableWidth_ = width; }

  std::shared_ptr<TarvikAutoCompleteViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TarvikAutoCompleteViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<platform::ViewController> viewController() const { return viewController_.lock(); }
  std::shared_ptr<VLConditionTextField> contentTextField() const { return contentTextField_; }
  std::shared_ptr<platform::TableView> autoCompleteTableView() const { return autoCompleteTableView_; }
  const platform::Value& searchArray() const { return searchArray_; }
  const std::optional<std::string>& lastSearchWord() const { return lastSearchWord_; }
  std::shared_ptr<platform::View> contentView() const { return contentView_; }
  std::shared_ptr<platform::Button> showButton() const { return showButton_; }
  std::shared_ptr<platform::Label> showLabel() const { return showLabel_; }
  const std::string& showHint() const { return showHint_; }

  static platform::Color chosenBlue() { return platform::Color::rgb(75, 133, 228); }
  static platform::Color hintGrey() { return platform::Color::rgb(210, 210, 210); }
  static platform::Color suggestionGrey() { return platform::Color::rgb(119, 119, 119); }

  // A change of the search field's text.
  void vlTextChange();

  // Suggestions.
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 platform::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

  // The search field.
  bool textFieldShouldBeginEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 private:
  void showInBar(const std::string& text);
  std::string suggestionText(const platform::Value& item);

  std::weak_ptr<TarvikAutoCompleteViewDelegate> delegate_;
  std::weak_ptr<platform::ViewController> viewController_;
  std::shared_ptr<VLConditionTextField> contentTextField_;
  std::shared_ptr<platform::TableView> autoCompleteTableView_;
  platform::Value searchArray_;
  std::optional<std::string> lastSearchWord_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::Button> showButton_;
  std::shared_ptr<platform::Label> showLabel_;
  std::string showHint_;
  int64_t showCount_ = 0;
  int64_t tableWidth_ = 0;
  bool isEndChanged_ = false;
  bool isInited_ = false;
  std::shared_ptr<int> observerToken_ = std::make_shared<int>(0);
};
