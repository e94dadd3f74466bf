#pragma once
// A drop-down date field: a bar that shows the chosen date and, when tapped, covers the window
// with a dimmed sheet holding its own picker and "取消" / "完成". The query screens read
// `value` as "yyyyMMdd" and refuse ranges of 30 days or more with isGreateThan30Day.
//   mode 0 date: year, month, day            "2016-04-09"          value "yyyyMMdd"
//   mode 1 time: hour, minute, second        "0:5:9"               value "HHmmss"
//   mode 2 year and month                    "2016年4月"            value "yyyyMM"
//   mode 3 date and time, six columns        "2016年4月9日 0:5:9"   value "yyyyMMddHHmmss"
// The year column lists the current year and the ten before it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"

class VLDateTimeListView;

namespace platform {
class BarButtonItem;
class Button;
class TextField;
}  // namespace platform

class VLDateTimeListViewDelegate {
 public:
  virtual ~VLDateTimeListViewDelegate() = default;
  // After the sheet has been shown.
  virtual void dropDownButtonClick(VLDateTimeListView& field) {}
};

class VLDateTimeListView : public platform::View,
                           public platform::PickerViewDataSource,
                           public platform::PickerViewDelegate {
 public:
  // initWithFrame: mode 0, no label.
  explicit VLDateTimeListView(platform::Rect frame = {});
  ~VLDateTimeListView() override;
  // initWithFrame:label:mode: as the screens that build the field in code use it.
  static std::shared_ptr<VLDateTimeListView> create(platform::Rect frame, const std::string& label, int64_t mode);

  // A field from a storyboard works in mode 3 until a screen sets another.
  void awakeFromNib() override;
  void initializeWithFrame(platform::Rect frame);

  int64_t mode() const { return mode_; }
  // Stores the mode; the next drop builds a new picker.
  void setMode(int64_t mode);
  const std::optional<std::string>& label() const { return label_; }
  void setLabel(const std::string& label);
  // The chosen value as digits; in mode 0 read from the shown date until something is chosen.
  std::optional<std::string> value();
  const std::optional<std::string>& realValue() const { return realValue_; }
  void setRealValue(std::optional<std::string> v) { realValue_ = std::move(v); }
  // Held strongly.
  std::shared_ptr<VLDateTimeListViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<VLDateTimeListViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<platform::PickerView> datePickerView() const { return datePickerView_; }
  std::shared_ptr<platform::View> dateTimeCharView() const { return dateTimeCharView_; }
  std::shared_ptr<platform::TextField> contentTextField() const { return contentTextField_; }
  std::shared_ptr<platform::Button> dropDownButton() const { return dropDownButton_; }
  // The dimmed sheet while it is open.
  std::shared_ptr<platform::View> bgView() const { return bgView_; }

  void dropClick();
  void confirmClick();
  void cancelClick();

  // Whether this field's date lies 30 days (2,592,000 s) or more after `start` ("yyyyMMdd").
  bool isGreateThan30Day(const std::string& start);
  void setDefaultDate(platform::PickerView& picker);
  std::vector<int64_t> yearsSince1970() const;
  static bool isLeapYear(int64_t year);
  static int daysInYear(int64_t year, int64_t month);
  void generateDateTimeChar(const std::string& text, platform::Rect frame);
  std::shared_ptr<platform::BarButtonItem> initcustomBarButton(const std::string& imageName, const std::string& title,
                                                               std::function<void()> action);
  // The selection passed to `format` in column order (see integer_format.h); none for a mode
  // outside 0 to 3.
  std::optional<std::string> formatSelectDateTime(const std::string& format) const;
  static std::string formatTitle(const std::string& text);

  // Picker data source and delegate.
  int numberOfComponentsInPickerView(platform::PickerView& picker) override;
  int numberOfRowsInComponent(platform::PickerView& picker, int component) override;
  std::optional<double> widthForComponent(platform::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(platform::PickerView& picker, int row, int component) override;
  void didSelectRow(platform::PickerView& picker, int row, int component) override;

 private:
  // The selected values in column order: year, month and day as numbers, times as they are.
  std::vector<int64_t> selection() const;
  int selectedRow(int component) const;
  int daysOfSelectedMonth() const;

  int64_t mode_ = 0;
  std::optional<std::string> label_;
  std::optional<std::string> realValue_;
  std::shared_ptr<VLDateTimeListViewDelegate> delegate_;
  std::shared_ptr<platform::PickerView> datePickerView_;
  std::shared_ptr<platform::View> dateTimeCharView_;
  std::shared_ptr<platform::Button> dropDownButton_;
  std::shared_ptr<platform::TextField> contentTextField_;
  std::shared_ptr<platform::View> bgView_;
  std::shared_ptr<platform::View> actionView_;
};
