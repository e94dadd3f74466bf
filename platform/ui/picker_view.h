#pragma once
// A picker: columns (components) of rows, one row selected in each.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(PickerView& picker, int row, int component) { return std::nullopt; }
  virtual std::optional<double> widthForComponent(PickerView& picker, int component) { return std::nullopt; }
  virtual void didSelectRow(PickerView& picker, int row, int component) {}
};

class PickerView : public View {
 public:
  using View::View;

  void setDataSource(std::weak_ptr<PickerViewDataSource> d) { dataSource_ = std::move(d); reloadAllComponents(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  bool showsSelectionIndicator() const { return indicator_; }
  void setShowsSelectionIndicator(bool on) { indicator_ = on; }

  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  // Keeps each selection inside the rows the data source now has.
  void reloadAllComponents();
  void reloadComponent(int component);
  // The program's choice: the delegate is not told.
  void selectRow(int row, int component, bool animated = false);
  // -1 when the component has no rows.
  int selectedRowInComponent(int component) const;
  std::optional<std::string> titleForRow(int row, int component) const;

  // A person turning a wheel to `row`; the delegate is told. False for a row that is not there.
  bool pickRow(int row, int component);
  // The same by the row's title.
  bool pickTitle(const std::string& title, int component);

  void describe(ScreenText& out) const override;

 private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<int> selected_;
  bool indicator_ = false;
};

}  // namespace platform
