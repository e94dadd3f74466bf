#pragma once
// A table: sections of rows made by a data source, selected by a person's tap and reported to
// a delegate. Every row is built (a headless table has no scrolling window to save).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"

namespace platform {

class TableView;
class TableViewCell;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& table) { return 1; }
  virtual int numberOfRowsInSection(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(TableView& table, int section) { return std::nullopt; }
  virtual std::optional<std::string> titleForFooterInSection(TableView& table, int section) { return std::nullopt; }
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // The row to select instead, or none to refuse the tap.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& table, IndexPath indexPath) { return indexPath; }
  virtual void didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {}
  virtual void didDeselectRowAtIndexPath(TableView& table, IndexPath indexPath) {}
  virtual std::optional<double> heightForRowAtIndexPath(TableView& table, IndexPath indexPath) { return std::nullopt; }
  virtual std::optional<double> heightForHeaderInSection(TableView& table, int section) { return std::nullopt; }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& table, int section) { return nullptr; }
  virtual void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath indexPath) {}
};

enum class TableViewStyle { plain, grouped };

class TableView : public ScrollView {
 public:
  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> d);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> d) { delegate_ = std::move(d); }
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  std::shared_ptr<View> tableHeaderView() const { return headerView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableFooterView() const { return footerView_; }
  void setTableFooterView(std::shared_ptr<View> v);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }

  // Cells for an identifier are made by the registered factory when none is free (a
  // storyboard prototype); without one, dequeue answers null and the data source makes one.
  void registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

  // Asks the data source again for every section and row.
  void reloadData();
  void reloadRows(const std::vector<IndexPath>& rows) { reloadData(); }
  int numberOfSections() const { return static_cast<int>(rowCounts_.size()); }
  int numberOfRowsInSection(int section) const;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;

  // The program's selection: the delegate is not told.
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated = false);
  void deselectRowAtIndexPath(IndexPath indexPath, bool animated = false);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // A person's tap on a row: willSelect, then the selection, then didSelect. False when the row
  // does not exist or the tap is refused.
  bool tapRow(IndexPath indexPath);

  void layoutSubviews() override;

 private:
  void rebuild();

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  std::shared_ptr<View> headerView_;
  std::shared_ptr<View> footerView_;
  bool allowsSelection_ = true;
  bool needsReload_ = true;
  std::vector<int> rowCounts_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
  std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
  std::vector<std::shared_ptr<View>> sectionViews_;
  std::optional<IndexPath> selected_;
};

}  // namespace platform
