/*
 * Rebuilds the whole table from the data source whenever a reload is pending. Built cells return
 * to per-identifier reuse pools, then each section's header, rows and footer are stacked top to
 * bottom and the content size is set to the total height. Setters for the source, header or footer
 * mark a reload and request layout, so layoutSubviews or a tap does the rebuild. Selection is an
 * index path: selectRowAtIndexPath sets it without telling the delegate, and tapRow runs it
 * through the delegate.
 */
#include "platform/ui/table_view.h"

#include <algorithm>

#include "platform/ui/table_view_cell.h"

namespace platform {

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {}
TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
  dataSource_ = std::move(d);
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(v);
  // The header goes first among the subviews, and rebuild starts the first section below its
  // height.
  if (headerView_) insertSubview(headerView_, 0);
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (footerView_) footerView_->removeFromSuperview();
  footerView_ = std::move(v);
  if (footerView_) addSubview(footerView_);
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::registerCellFactory(const std::string& identifier,
                                    std::function<std::shared_ptr<TableViewCell>()> factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  // operator[] makes an empty pool for a new identifier; free cells are taken last-in first-out
  // and reset by prepareForReuse, and with no factory the result is null.
  auto& pool = reusable_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it == factories_.end() || !it->second) return nullptr;
  return it->second();
}

int TableView::numberOfRowsInSection(int section) const {
  // Counts come from the last rebuild; a section out of range reads as 0 rows.
  if (section < 0 || section >= static_cast<int>(rowCounts_.size())) return 0;
  return rowCounts_[static_cast<std::size_t>(section)];
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
  auto it = cells_.find(indexPath);
  return it == cells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // A linear search over the built cells, in index path order.
  for (const auto& [path, c] : cells_) {
    if (c.get() == &cell) return path;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (const auto& [path, c] : cells_) out.push_back(c);
  return out;
}

void TableView::reloadData() {
  needsReload_ = true;
  rebuild();
}

void TableView::layoutSubviews() {
  if (needsReload_) rebuild();
}

void TableView::rebuild() {
  needsReload_ = false;
  // A strong reference holds the table through the whole rebuild while data source and delegate
  // callbacks run.
  auto keep = shared();
  for (auto& [path, cell] : cells_) {
    cell->removeFromSuperview();
    // Cells without a reuse identifier are dropped rather than pooled.
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
  }
  cells_.clear();
  for (auto& v : sectionViews_) v->removeFromSuperview();
  sectionViews_.clear();
  rowCounts_.clear();

  auto source = dataSource();
  if (!source) return;
  auto del = delegate();
  const double width = frame().width;
  double y = headerView_ ? headerView_->frame().height : 0;
  // Negative section or row counts from the data source count as 0.
  const int sections = std::max(0, source->numberOfSectionsInTableView(*this));
  for (int s = 0; s < sections; ++s) {
    const int rows = std::max(0, source->numberOfRowsInSection(*this, s));
    rowCounts_.push_back(rows);
    // A delegate's header view wins over a data source title, and an empty title gives no header.
    std::shared_ptr<View> header = del ? del->viewForHeaderInSection(*this, s) : nullptr;
    if (!header) {
      if (auto title = source->titleForHeaderInSection(*this, s); title && !title->empty()) {
        header = std::make_shared<TableSectionHeader>(*title);
      }
    }
    // Header height is 22 with a header and 0 without, unless the delegate gives one, which can
    // reserve space even with no header view.
    const double headerHeight = del ? del->heightForHeaderInSection(*this, s).value_or(header ? 22 : 0) : (header ? 22 : 0);
    if (header) {
      header->setFrame({0, y, width, headerHeight});
      addSubview(header);
      sectionViews_.push_back(header);
    }
    y += headerHeight;
    for (int r = 0; r < rows; ++r) {
      const IndexPath path{s, r};
      auto cell = source->cellForRowAtIndexPath(*this, path);
      // A null cell is skipped without advancing y, yet rowCounts_ still counts its row.
      if (!cell) continue;
      // With the default 44, a 100-point table header and one titled section of 2 rows, the rows
      // sit at y 122 and 166 and the section ends at 210.
      const double height = del ? del->heightForRowAtIndexPath(*this, path).value_or(rowHeight_) : rowHeight_;
      cell->setFrame({0, y, width, height});
      // A selection kept across the reload is shown on the rebuilt cell.
      cell->setSelected(selected_ == path);
      y += height;
      if (del) del->willDisplayCell(*this, *cell, path);
      cells_[path] = cell;
      addSubview(cell);
    }
    // A footer title uses the section header view type at a fixed 22 points.
    if (auto footer = source->titleForFooterInSection(*this, s); footer && !footer->empty()) {
      auto view = std::make_shared<TableSectionHeader>(*footer);
      view->setFrame({0, y, width, 22});
      y += 22;
      addSubview(view);
      sectionViews_.push_back(view);
    }
  }
  if (footerView_) {
    auto f = footerView_->frame();
    // The footer keeps its own size and moves to just below the last section.
    footerView_->setFrame({0, y, f.width, f.height});
    y += f.height;
    bringSubviewToFront(*footerView_);
  }
  setContentSize({width, y});
  // A selection whose row has no cell after the reload is dropped.
  if (selected_ && !cellForRowAtIndexPath(*selected_)) selected_.reset();
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool) {
  // The old cell is unmarked first, so only one cell shows as selected.
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false);
  }
  selected_ = indexPath;
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(true);
  }
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool) {
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  // Deselecting a row other than the selected one only unmarks its cell and keeps the selection.
  if (selected_ == indexPath) selected_.reset();
}

bool TableView::tapRow(IndexPath indexPath) {
  // A pending reload runs first so the tapped row's cell exists.
  if (needsReload_) rebuild();
  if (!allowsSelection_ || !cellForRowAtIndexPath(indexPath)) return false;
  auto keep = shared();
  auto del = delegate();
  std::optional<IndexPath> target = indexPath;
  // The delegate may redirect the tap to another row or refuse it with none.
  if (del) target = del->willSelectRowAtIndexPath(*this, indexPath);
  if (!target) return false;
  // Tapping the already selected row sends no didDeselect; the row is selected again and didSelect
  // is sent.
  if (selected_ && *selected_ != *target) {
    const auto previous = *selected_;
    deselectRowAtIndexPath(previous);
    if (del) del->didDeselectRowAtIndexPath(*this, previous);
  }
  selectRowAtIndexPath(target);
  if (del) del->didSelectRowAtIndexPath(*this, *target);
  return true;
}

}  // namespace platform
