#include "platform/ui/picker_view.h"

#include <algorithm>

#include "platform/ui/render/screen_text.h"

namespace platform {

int PickerView::numberOfComponents() const {
  auto ds = dataSource();
  // Negative counts from the data source are read as 0; const_cast is needed because the data
  // source takes a non-const picker.
  return ds ? std::max(0, ds->numberOfComponentsInPickerView(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const {
  auto ds = dataSource();
  // Components outside the data source's range have no rows.
  if (!ds || component < 0 || component >= numberOfComponents()) return 0;
  return std::max(0, ds->numberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

void PickerView::reloadAllComponents() {
  const int n = numberOfComponents();
  // Resizing keeps earlier selections, starts new components at row 0 and drops those past the new
  // count.
  selected_.resize(static_cast<std::size_t>(n), 0);
  for (int c = 0; c < n; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
  if (component < 0) return;
  // Grows the selection list so that any non-negative component has an entry.
  if (static_cast<std::size_t>(component) >= selected_.size()) selected_.resize(static_cast<std::size_t>(component) + 1, 0);
  const int rows = numberOfRowsInComponent(component);
  auto& row = selected_[static_cast<std::size_t>(component)];
  // Example: 3 rows with row 5 selected becomes row 2; no rows resets it to 0.
  row = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
}

void PickerView::selectRow(int row, int component, bool) {
  if (component < 0) return;
  if (static_cast<std::size_t>(component) >= selected_.size()) selected_.resize(static_cast<std::size_t>(component) + 1, 0);
  const int rows = numberOfRowsInComponent(component);
  // Clamps instead of refusing, unlike pickRow.
  selected_[static_cast<std::size_t>(component)] = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
}

int PickerView::selectedRowInComponent(int component) const {
  // A component with rows but no stored selection reads as row 0.
  if (numberOfRowsInComponent(component) == 0) return -1;
  if (component < 0 || static_cast<std::size_t>(component) >= selected_.size()) return 0;
  return selected_[static_cast<std::size_t>(component)];
}

std::optional<std::string> PickerView::titleForRow(int row, int component) const {
  auto d = delegate();
  if (!d) return std::nullopt;
  return d->titleForRow(const_cast<PickerView&>(*this), row, component);
}

bool PickerView::pickRow(int row, int component) {
  // Out-of-range rows are refused here rather than clamped.
  if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
  selectRow(row, component);
  if (auto d = delegate()) d->didSelectRow(*this, row, component);
  return true;
}

bool PickerView::pickTitle(const std::string& title, int component) {
  const int rows = numberOfRowsInComponent(component);
  for (int r = 0; r < rows; ++r) {
    // The first matching row wins; rows the delegate gives no title never match.
    if (titleForRow(r, component) == title) return pickRow(r, component);
  }
  return false;
}

void PickerView::describe(ScreenText& out) const {
  std::string line = "picker:";
  const int n = numberOfComponents();
  for (int c = 0; c < n; ++c) {
    const int row = selectedRowInComponent(c);
    line += c == 0 ? " " : " | ";
    // Example: "picker: Red | row 2 | -", for a titled row, an untitled row and an empty
    // component.
    line += row < 0 ? "-" : titleForRow(row, c).value_or("row " + std::to_string(row));
  }
  out.text(line);
}

}  // namespace platform
