// The drop-down date field: its own picker sheet, the value it answers and the 30-day check.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "app/core/util/date_text.h"
#include "app/widgets/fields/vl_date_time_list_view.h"
#include "platform/ui/button.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// Parses a 14-digit yyyyMMddHHmmss text as local time to set the fake clock. The optional is
// dereferenced as it comes back.
platform::Clock::time_point localTime(const std::string& text) {
  return *util::date_text::parseLocal(text, "yyyyMMddHHmmss");
}

// Records whether bgView already exists when the delegate hears the tap, which shows that the
// sheet is built before the delegate is told.
class SheetWatcher : public VLDateTimeListViewDelegate {
 public:
  void dropDownButtonClick(VLDateTimeListView& field) override { sheetShown = field.bgView() != nullptr; }
  bool sheetShown = false;
};

class DateFieldTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
  }
  std::shared_ptr<VLDateTimeListView> place(std::shared_ptr<VLDateTimeListView> field) {
    stage->view()->addSubview(field);
    return field;
  }
  // Reads every row title of one picker column, in row order, from the field's current picker.
  std::vector<std::string> rowTitles(int component) const {
    std::vector<std::string> titles;
    auto& picker = *field->datePickerView();
    for (int r = 0; r < picker.numberOfRowsInComponent(component); ++r) titles.push_back(*picker.titleForRow(r, component));
    return titles;
  }
  // Gives "-" when the selected row has no title, so a missing title shows up as a mismatch
  // instead of an exception.
  std::string selectedTitle(int component) const {
    auto& picker = *field->datePickerView();
    return picker.titleForRow(picker.selectedRowInComponent(component), component).value_or("-");
  }

  // Every test runs against this fixed clock time (hour 0, minute 5, second 9), which is what the
  // picker opens on.
  velmora::test::FakeClockScope clock{localTime("20160305000509")};
  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<VLDateTimeListView> field;
};

TEST_F(DateFieldTest, TheSheetOpensOnTodayAndDoneShowsAndStoresTheChosenDay) {
  field = place(VLDateTimeListView::create({10, 100, 140, 36}, "2016-03-05", 0));
  // Until something is picked, value() is the label's yyyy-MM-dd text with the dashes dropped.
  EXPECT_EQ(field->value(), "20160305") << "read from the label until something is chosen";
  auto watcher = std::make_shared<SheetWatcher>();
  field->setDelegate(watcher);

  ASSERT_TRUE(field->dropDownButton()->tap());
  EXPECT_TRUE(watcher->sheetShown);
  // The year column holds 11 rows: ten years back up to the clock's year, with the clock's year
  // selected.
  const auto years = rowTitles(0);
  ASSERT_EQ(years.size(), 11u);
  EXPECT_EQ(years.front(), "2006年");
  EXPECT_EQ(years.back(), "2016年");
  EXPECT_EQ(selectedTitle(0), "2016年");
  EXPECT_EQ(selectedTitle(1), "03月");
  EXPECT_EQ(selectedTitle(2), "05日");

  // Picking moves only the month and day columns. On "完成" the sheet goes away, so bgView becomes
  // null; the label is written as yyyy-MM-dd and value() as yyyyMMdd.
  ASSERT_TRUE(screen.pick("04月", 1)) << screen.lastFailure();
  ASSERT_TRUE(screen.pick("09日", 2)) << screen.lastFailure();
  ASSERT_TRUE(screen.tap("完成")) << screen.lastFailure();
  EXPECT_FALSE(field->bgView());
  EXPECT_EQ(field->contentTextField()->text(), "2016-04-09");
  EXPECT_EQ(field->value(), "20160409");
  EXPECT_TRUE(screen.showsText("2016-04-09"));
  EXPECT_FALSE(screen.showsText("完成")) << "the sheet has gone";
}

TEST_F(DateFieldTest, TheDayColumnFollowsTheChosenMonthAndYear) {
  // Mode 0 titles carry unit characters and mode 3 titles are plain two-digit numbers. The day
  // column is rebuilt in both modes whenever the month or the year changes.
  for (int64_t mode : {0, 3}) {
    field = place(VLDateTimeListView::create({10, 100, 140, 36}, "2016-03-05", mode));
    field->dropClick();
    const std::string jan = mode == 0 ? "01月" : "01";
    const std::string feb = mode == 0 ? "02月" : "02";
    ASSERT_TRUE(screen.pick(jan, 1));
    EXPECT_EQ(rowTitles(2).size(), 31u) << mode;
    ASSERT_TRUE(screen.pick(feb, 1));
    EXPECT_EQ(rowTitles(2).size(), 29u) << "February 2016, mode " << mode;
    ASSERT_TRUE(screen.pick(mode == 0 ? "2015年" : "2015", 0));
    EXPECT_EQ(rowTitles(2).size(), 28u) << "February 2015, mode " << mode;
    // Cancelling closes the sheet before the next mode's field is placed on the stage.
    ASSERT_TRUE(screen.tap("取消"));
  }
  // daysInYear follows the Gregorian rule: 2000 is divisible by 400, so February has 29 days; 1900
  // is divisible by 100 but not by 400, so it has 28. Month 13 falls through to the February
  // branch.
  EXPECT_EQ(VLDateTimeListView::daysInYear(2000, 2), 29);
  EXPECT_EQ(VLDateTimeListView::daysInYear(1900, 2), 28);
  EXPECT_EQ(VLDateTimeListView::daysInYear(2016, 4), 30);
  EXPECT_EQ(VLDateTimeListView::daysInYear(2016, 13), 29) << "an unknown month counts as February";
}

TEST_F(DateFieldTest, TheTimeModeShowsHoursMinutesAndSecondsWithoutPadding) {
  // An empty label makes the picker open on the clock time. The label shows hours, minutes and
  // seconds unpadded, as H:m:s, while value() pads each to two digits.
  field = place(VLDateTimeListView::create({10, 100, 140, 36}, "", 1));
  field->dropClick();
  EXPECT_EQ(selectedTitle(0), "00时");
  EXPECT_EQ(selectedTitle(1), "05分");
  EXPECT_EQ(selectedTitle(2), "09秒");
  ASSERT_TRUE(screen.tap("完成"));
  EXPECT_EQ(field->contentTextField()->text(), "0:5:9");
  EXPECT_EQ(field->value(), "000509");

  // Mode 2 has year and month only. The label has an unpadded month, and value() is yyyyMM.
  field = place(VLDateTimeListView::create({10, 100, 140, 36}, "", 2));
  field->dropClick();
  ASSERT_TRUE(screen.tap("完成"));
  EXPECT_EQ(field->contentTextField()->text(), "2016年3月");
  EXPECT_EQ(field->value(), "201603");
}

TEST_F(DateFieldTest, CancelKeepsTheDateAndTheNextOpeningShowsTheLastSelection) {
  field = place(VLDateTimeListView::create({10, 100, 140, 36}, "2016-03-05", 0));
  field->dropClick();
  // Cancel leaves the label and value alone, but the picker keeps the scrolled year. The next "完成"
  // therefore commits that year with the other columns unchanged.
  ASSERT_TRUE(screen.pick("2014年", 0));
  ASSERT_TRUE(screen.tap("取消"));
  EXPECT_EQ(field->contentTextField()->text(), "2016-03-05");
  EXPECT_EQ(field->value(), "20160305");

  field->dropClick();
  EXPECT_EQ(selectedTitle(0), "2014年");
  ASSERT_TRUE(screen.tap("完成"));
  EXPECT_EQ(field->value(), "20140305");
  // Once something has been chosen, value() stops reading from the label.
  field->setLabel("2016-01-01");
  EXPECT_EQ(field->value(), "20140305") << "a new label does not replace a chosen value";

  // setMode builds a new picker even when the mode is the same, and the new picker starts on the
  // clock time.
  field->setMode(0);
  field->dropClick();
  EXPECT_EQ(selectedTitle(0), "2016年") << "a new mode builds a new picker, on today";
}

// The field's label is the end and the argument is the start, as yyyyMMdd. The range is too long
// when the end is 30 or more days after the start: 30 days is true and 29 is false. A start after
// the end, a start with dashes, or a label that is not a date all give false.
TEST_F(DateFieldTest, ARangeOf30DaysOrMoreIsTooLong) {
  struct Case {
    std::string end;
    std::string start;
    bool tooLong;
  } cases[] = {{"2016-01-31", "20160101", true},  {"2016-01-31", "20160102", false},
               {"2016-03-01", "20160130", true},  {"2016-01-01", "20160131", false},
               {"2016-01-31", "2016-01-01", false},  // a start that is not "yyyyMMdd"
               {"明天", "20160101", false}};
  for (const auto& c : cases) {
    auto end = VLDateTimeListView::create({0, 0, 140, 36}, c.end, 0);
    EXPECT_EQ(end->isGreateThan30Day(c.start), c.tooLong) << c.end << " after " << c.start;
  }
}

TEST_F(DateFieldTest, AStoryboardFieldWorksInMode3UntilConfigured) {
  field = std::make_shared<VLDateTimeListView>(platform::Rect{10, 100, 280, 36});
  // awakeFromNib puts the field into mode 3 with a sample label that does not parse as a date, so
  // value() is empty.
  field->awakeFromNib();
  place(field);
  EXPECT_EQ(field->mode(), 3);
  EXPECT_EQ(field->contentTextField()->text(), "测试日期");
  EXPECT_FALSE(field->value()) << "not a date";
  field->dropClick();
  // Mode 3 has six columns, date then time, plus the dateTimeCharView. Columns 3 to 5 hold the
  // clock's hour, minute and second, without suffixes.
  EXPECT_EQ(field->datePickerView()->numberOfComponents(), 6);
  EXPECT_TRUE(field->dateTimeCharView());
  EXPECT_EQ(selectedTitle(3), "00");
  EXPECT_EQ(selectedTitle(5), "09");
  ASSERT_TRUE(screen.tap("完成"));
  // On commit the label is unpadded, with unit characters and a space before H:m:s, while value()
  // is all 14 digits.
  EXPECT_EQ(field->contentTextField()->text(), "2016年3月5日 0:5:9");
  EXPECT_EQ(field->value(), "20160305000509");
}

}  // namespace
