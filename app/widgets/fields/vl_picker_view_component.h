#pragma once
// A text field whose keyboard is a one-column picker over the screen's items (banks,
// provinces, record states). The delegate names each item; the field shows the committed
// item's name, shows a loading state while its list is empty, and reports choice and
// completion. Its input view comes from the nib "VLPickerViewComponent".
//
// Items are values; the list is identified by its object, so handing the same list again
// changes nothing while an equal new list reloads the picker.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/text_field.h"

class VLPickerViewComponent;

namespace platform {
class ActivityIndicator;
class Button;
class Label;
}  // namespace platform

using PickerItems = std::shared_ptr<const platform::Value>;

class VLPickerViewComponentDelegate {
 public:
  virtual ~VLPickerViewComponentDelegate() = default;
  // The name of an item: each row's title and the text of a committed item.
  virtual std::string componentTitlAtDataProviderItem(VLPickerViewComponent& component, const platform::Value& item,
                                                      int64_t index) = 0;
  virtual void componentDidSelectedAtIndex(VLPickerViewComponent& component, int64_t index) {}
  virtual void componentDidCancel(VLPickerViewComponent& component) {}
  virtual void componentDidComplete(VLPickerViewComponent& component) {}
  // Whether the picker may open; no value when the delegate does not decide (it opens).
  virtual std::optional<bool> componentWillShowPickerInput(VLPickerViewComponent& component) { return std::nullopt; }
};

// What every picker-backed input offers.
class VLPickerContentSupport {
 public:
  virtual ~VLPickerContentSupport() = default;
  virtual const PickerItems& dataProvider() const = 0;
  virtual void setDataProvider(PickerItems items) = 0;
  virtual std::shared_ptr<VLPickerViewComponentDelegate> cmpDelegate() const = 0;
  virtual void setCmpDelegate(std::weak_ptr<VLPickerViewComponentDelegate> delegate) = 0;
  virtual const std::any& userInfo() const = 0;
  virtual void setUserInfo(std::any info) = 0;
  virtual const std::optional<platform::Value>& selectedItem() const = 0;
  virtual void setSelectedItem(const platform::Value& item) = 0;
};

// The field's own text-field delegate: it decides whether a tap on the text opens the picker.
class VLPickerViewComponentTextFeildDelegate : public platform::TextFieldDelegate {
 public:
  explicit VLPickerViewComponentTextFeildDelegate(std::weak_ptr<VLPickerViewComponent> component)
      : target_(std::move(component)) {}
  std::shared_ptr<VLPickerViewComponent> target() const { return target_.lock(); }
  bool textFieldShouldBeginEditing(platform::TextField& field) override;

 private:
  std::weak_ptr<VLPickerViewComponent> target_;
};

class VLPickerViewComponent : public platform::TextField,
                              public platform::PickerViewDataSource,
                              public platform::PickerViewDelegate,
                              public VLPickerContentSupport {
 public:
  static constexpr const char* kNibName = "VLPickerViewComponent";

  explicit VLPickerViewComponent(platform::Rect frame = {0, 0, 200, 30});
  ~VLPickerViewComponent() override;
  // A field as a storyboard makes it: built, then awakened.
  static std::shared_ptr<VLPickerViewComponent> create(platform::Rect frame, bool enabled = true);
  // Puts the nib "VLPickerViewComponent" in the nib registry.
  static void registerNib();

  // Loads the nib with this field as owner and sets everything up.
  void awakeFromNib() override;
  void addRightButton();
  // The arrow: asks the delegate, then opens as a tap on the text would.
  void dropClick();
  void okBtnTouchHandler();
  void cancelTouchHandler();

  const PickerItems& dataProvider() const override { return dataProvider_; }
  void setDataProvider(PickerItems items) override;
  std::shared_ptr<VLPickerViewComponentDelegate> cmpDelegate() const override { return cmpDelegate_.lock(); }
  void setCmpDelegate(std::weak_ptr<VLPickerViewComponentDelegate> d) override { cmpDelegate_ = std::move(d); }
  const std::any& userInfo() const override { return userInfo_; }
  void setUserInfo(std::any info) override { userInfo_ = std::move(info); }
  const std::optional<platform::Value>& selectedItem() const override { return selectedItem_; }
  // Commits the item when the list holds it: text, picker row and the delegate follow.
  void setSelectedItem(const platform::Value& item) override;
  bool isLoading() const { return isLoading_; }
  void setIsLoading(bool loading);

  // The item under the picker's selection, not yet committed, and its name.
  const std::optional<platform::Value>& tempSelected() const { return tempSelected_; }
  const std::optional<std::string>& selectedTitle() const { return selectedTitle_; }

  // The pieces of the input, connected by the nib.
  std::shared_ptr<platform::PickerView> vPicker() const { return vPicker_.lock(); }
  std::shared_ptr<platform::Button> vOkBtn() const { return vOkBtn_.lock(); }
  std::shared_ptr<platform::Button> vCancelBtn() const { return vCancelBtn_.lock(); }
  std::shared_ptr<platform::Label> vLoadingLabel() const { return vLoadingLabel_.lock(); }
  std::shared_ptr<platform::ActivityIndicator> vLoadingIndicate() const { return vLoadingIndicate_.lock(); }
  std::shared_ptr<platform::View> vCustomeInputView() const { return vCustomeInputView_; }
  std::shared_ptr<platform::View> vCustomInputAccessory() const { return vCustomInputAccessory_; }
  void connectOutlets(std::shared_ptr<platform::PickerView> picker, std::shared_ptr<platform::Button> ok,
                      std::shared_ptr<platform::Button> cancel, std::shared_ptr<platform::Label> loadingLabel,
                      std::shared_ptr<platform::ActivityIndicator> indicator, std::shared_ptr<platform::View> inputView,
                      std::shared_ptr<platform::View> accessory);

  bool canBecomeFirstResponder() const override;
  // Nothing can be pasted.
  bool canPerformAction(const std::string& action) const override;

  int numberOfComponentsInPickerView(platform::PickerView& picker) override { return 1; }
  int numberOfRowsInComponent(platform::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(platform::PickerView& picker, int row, int component) override;
  void didSelectRow(platform::PickerView& picker, int row, int component) override;

 private:
  friend class VLPickerViewComponentTextFeildDelegate;
  std::size_t itemCount() const;
  std::string titleOf(const platform::Value& item, int64_t index);

  PickerItems dataProvider_;
  std::weak_ptr<VLPickerViewComponentDelegate> cmpDelegate_;
  std::any userInfo_;
  std::optional<platform::Value> selectedItem_;
  bool isLoading_ = false;
  std::weak_ptr<platform::PickerView> vPicker_;
  std::weak_ptr<platform::Button> vOkBtn_;
  std::weak_ptr<platform::Button> vCancelBtn_;
  std::weak_ptr<platform::Label> vLoadingLabel_;
  std::weak_ptr<platform::ActivityIndicator> vLoadingIndicate_;
  std::shared_ptr<platform::View> vCustomeInputView_;
  std::shared_ptr<platform::View> vCustomInputAccessory_;
  std::optional<platform::Value> tempSelected_;
  std::optional<std::string> selectedTitle_;
  std::shared_ptr<VLPickerViewComponentTextFeildDelegate> cmpInerDelegate_;
};
