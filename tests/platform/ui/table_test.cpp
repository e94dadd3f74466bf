// Tables: rows from the data source, a person's tap through the delegate, reused cells.
#include <gtest/gtest.h>

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// Readers serves two sections: two rows in section 0 and one in section 1. Only section 0 has a
// header. Each cell is taken from the reuse pool under "swiperItem", and made counts the cells
// built because the pool was empty. names is indexed [section][row], and its second entry in
// section 1 is never asked for because that section has one row. willSelect refuses every row in
// section 1.
class Readers : public TableViewDataSource, public TableViewDelegate {
 public:
  int numberOfSectionsInTableView(TableView&) override { return 2; }
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 2 : 1; }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    return section == 0 ? std::optional<std::string>("音频刷卡器") : std::nullopt;
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
    auto cell = table.dequeueReusableCell("swiperItem");
    if (!cell) {
      ++made;
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::value1, "swiperItem");
    }
    static const char* names[2][2] = {{"音频刷卡器A", "音频刷卡器B"}, {"蓝牙刷卡器", ""}};
    cell->textLabel().setText(names[path.section][path.row]);
    // Only the section-1 row gets a detail text, which appears after the row's title in the
    // rendered line.
    cell->detailTextLabel().setText(path.section == 1 ? "未连接" : "");
    cell->setAccessoryType(TableViewCellAccessory::disclosureIndicator);
    return cell;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath path) override {
    if (path.section == 1) return std::nullopt;  // not offered here
    return path;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }
  void didDeselectRowAtIndexPath(TableView&, IndexPath path) override { deselected.push_back(path); }

  int made = 0;
  std::vector<IndexPath> selected;
  std::vector<IndexPath> deselected;
};

TEST_F(UITest, ATableShowsItsRowsAndReportsAPersonsChoice) {
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 500});
  auto readers = std::make_shared<Readers>();
  table->setDataSource(readers);
  table->setDelegate(readers);
  root->view()->addSubview(table);

  // A section header renders as "§ title" and each row as "- title". The disclosure accessory adds
  // " ›", and section 1 has no header line.
  EXPECT_EQ(screen.renderScreen(), "§ 音频刷卡器\n- 音频刷卡器A ›\n- 音频刷卡器B ›\n- 蓝牙刷卡器  未连接 ›\n");
  // The second row of section 0 is expected at y 22 + 44.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().y, 22 + 44);

  // Tapping A after B first deselects B and then selects A. The selected row then renders with "*"
  // in place of "-".
  ASSERT_TRUE(screen.tapRow("音频刷卡器B")) << screen.lastFailure();
  ASSERT_TRUE(screen.tapRow("音频刷卡器A"));
  EXPECT_EQ(readers->selected, (std::vector<IndexPath>{{0, 1}, {0, 0}}));
  EXPECT_EQ(readers->deselected, (std::vector<IndexPath>{{0, 1}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
  EXPECT_TRUE(screen.showsText("* 音频刷卡器A ›"));

  // A row refused by willSelect, or a row that does not exist, makes tapRow answer false, and
  // neither adds a selection.
  EXPECT_FALSE(screen.tapRow("蓝牙刷卡器")) << "the delegate refuses it";
  EXPECT_FALSE(screen.tapRow("没有的"));
  EXPECT_EQ(readers->selected.size(), 2u);

  const int made = readers->made;
  // reloadData asks for every cell again, but existing cells come back from the pool, so made does
  // not grow.
  table->reloadData();
  EXPECT_EQ(readers->made, made) << "cells come back from the reuse pool";
}

}  // namespace
}  // namespace platform::test
