/*
 * Provides a drop-down that picks a date, a time, a year and month, or both date and time,
 * according to mode_. A tap builds a dimmed overlay in the key window with a picker and a toolbar;
 * the view itself is the picker's data source and delegate. "完成" turns the selected rows into
 * numbers, writes a display text into the field and keeps a digit-only value in realValue_. Row
 * counts, titles and widths come from the mode's column layout; the day column depends on the
 * selected year and month and is reloaded when either changes.
 */
#include "app/widgets/fields/vl_date_time_list_view.h"

#include <string>

#include "app/core/util/date_text.h"
#include "app/core/util/utility.h"
#include "app/widgets/fields/integer_format.h"
#include "platform/foundation/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

namespace {

// The year column lists the current year and the ten before it, oldest first.
constexpr int kYearRows = 11;
constexpr double kPickerHeight = 216;
constexpr double kToolbarHeight = 44;

// Per mode, how many columns there are and the formats that turn the selected numbers into text;
// all of them take integers only.
struct ModeLayout {
  int columns;
  const char* display;        // the text the bar shows after "完成"
  const char* storedPattern;  // the digits `value` answers
  const char* storedFormat;   // the same digits written from the selection
};

std::optional<ModeLayout> layoutOf(int64_t mode) {
  switch (mode) {
    // Mode 0 is date, 1 is time, 2 is year and month, 3 is date and time; every other mode has no
    // layout and shows no columns.
    case 0: return ModeLayout{3, "%@-%02ld-%02ld", "yyyyMMdd", "%04ld%02ld%02ld"};
    case 1: return ModeLayout{3, "%ld:%ld:%ld", "HHmmss", "%02ld%02ld%02ld"};
    case 2: return ModeLayout{2, "%@年%ld月", "yyyyMM", "%04ld%02ld"};
    case 3:
      return ModeLayout{6, "%@年%ld月%ld日 %ld:%ld:%ld", "yyyyMMddHHmmss", "%04ld%02ld%02ld%02ld%02ld%02ld"};
    default: return std::nullopt;
  }
}

// The kind of value a column holds, by mode and column.
enum class Column { year, month, day, hour, minute, second, none };

Column columnOf(int64_t mode, int component) {
  static constexpr Column kDate[] = {Column::year, Column::month, Column::day};
  static constexpr Column kTime[] = {Column::hour, Column::minute, Column::second};
  static constexpr Column kAll[] = {Column::year, Column::month, Column::day,
                                    Column::hour, Column::minute, Column::second};
  // A negative column has no kind in any mode.
  if (component < 0) return Column::none;
  switch (mode) {
    case 0: return component < 3 ? kDate[component] : Column::none;
    case 1: return component < 3 ? kTime[component] : Column::none;
    case 2: return component < 2 ? kDate[component] : Column::none;
    case 3: return component < 6 ? kAll[component] : Column::none;
    default: return Column::none;
  }
}

// Today's calendar fields in local time: year, month, day, hour, minute, second.
std::vector<int64_t> nowFields() {
  // Read from fixed-width fields of a formatted text: widths 4, 2, 2, 2, 2 and 2 add up to the
  // pattern's 14 digits.
  const auto text = util::date_text::formatLocal(platform::Clock::now(), "yyyyMMddHHmmss");
  std::vector<int64_t> fields;
  const size_t widths[] = {4, 2, 2, 2, 2, 2};
  size_t at = 0;
  for (size_t w : widths) {
    fields.push_back(std::stoll(text.substr(at, w)));
    at += w;
  }
  return fields;
}

}  // namespace

VLDateTimeListView::VLDateTimeListView(platform::Rect frame) : platform::View(frame) { initializeWithFrame(frame); }

VLDateTimeListView::~VLDateTimeListView() {
  // The overlay lives in the key window, so it outlives this view unless removed here.
  if (bgView_) bgView_->removeFromSuperview();
}

std::shared_ptr<VLDateTimeListView> VLDateTimeListView::create(platform::Rect frame, const std::string& label,
                                                               int64_t mode) {
  auto field = std::make_shared<VLDateTimeListView>(frame);
  field->setLabel(label);
  field->setMode(mode);
  return field;
}

void VLDateTimeListView::awakeFromNib() {
  // A view loaded from a storyboard always uses mode 3.
  mode_ = 3;
  initializeWithFrame(frame());
}

void VLDateTimeListView::initializeWithFrame(platform::Rect frame) {
  // Old subviews go first, so building again does not stack a second button and field.
  if (dropDownButton_) dropDownButton_->removeFromSuperview();
  if (contentTextField_) contentTextField_->removeFromSuperview();
  const double w = frame.width;
  const double h = frame.height;
  setBackgroundColor(platform::Color::clear());

  auto background = platform::Image::named("selecte_bg.png")->stretchable(12, 0);
  const double imageWidth = background->size().width;
  dropDownButton_ = std::make_shared<platform::Button>(platform::Rect{0, 0, w, h});
  dropDownButton_->setBackgroundImage(background);
  dropDownButton_->setImage(platform::Image::named("arrowdown.png"));
  // The left inset pushes the arrow to the right: with a width of 200 and a 30-wide image, the
  // inset is 150.
  dropDownButton_->setImageEdgeInsets({0, w - imageWidth - 20, 0, 0});
  dropDownButton_->addAction(platform::ControlEvent::touchUpInside, [this](platform::Control&) { dropClick(); });

  contentTextField_ = std::make_shared<platform::TextField>(platform::Rect{10, 0, w - imageWidth - 30, h});
  contentTextField_->setUserInteractionEnabled(false);
  contentTextField_->setTextAlignment(platform::TextAlignment::center);
  contentTextField_->setFont(platform::Font::system(16));
  contentTextField_->setTextColor(platform::Color::rgb(77, 154, 196));
  // The text stays in the field; if it was never set, a fixed default is shown.
  contentTextField_->setText(label_.value_or("测试日期"));
  const auto before = contentTextField_->frame();
  contentTextField_->sizeToFit();
  const double fitted = contentTextField_->frame().height;
  // Centres the fitted height in the original whole-point height: 40.6 high truncates to 40, and
  // with a fitted height of 20 the field sits at y 10.
  contentTextField_->setFrame({before.x, (static_cast<double>(static_cast<int64_t>(before.height)) - fitted) * 0.5,
                               static_cast<double>(static_cast<int64_t>(before.width)), fitted});

  addSubview(dropDownButton_);
  addSubview(contentTextField_);
}

void VLDateTimeListView::setMode(int64_t mode) {
  mode_ = mode;
  // Dropping the picker makes the next tap build columns for the new mode; realValue_ is kept.
  datePickerView_.reset();
  dateTimeCharView_.reset();
}

void VLDateTimeListView::setLabel(const std::string& label) {
  // An unchanged label leaves the field's text alone.
  if (label_ == label) return;
  label_ = label;
  contentTextField_->setText(label);
}

std::optional<std::string> VLDateTimeListView::value() {
  // A value kept by "完成" is returned first; without one, only mode 0 can read the field, parsing
  // its "yyyy-MM-dd" text and caching the digits.
  if (realValue_) return realValue_;
  if (mode_ != 0) return std::nullopt;
  auto date = util::date_text::parseLocal(contentTextField_->text(), "yyyy-MM-dd");
  if (!date) return std::nullopt;
  realValue_ = util::date_text::formatLocal(*date, "yyyyMMdd");
  return realValue_;
}

bool VLDateTimeListView::isGreateThan30Day(const std::string& start) {
  auto own = value();
  if (!own) return false;
  auto end = util::date_text::parseLocal(*own, "yyyyMMdd");
  auto begin = util::date_text::parseLocal(start, "yyyyMMdd");
  if (!end || !begin) return false;
  // 2,592,000 seconds is 30 × 86,400, so exactly 30 days counts; either date failing to parse
  // answers false.
  return *end - *begin >= std::chrono::seconds(2'592'000);
}

std::vector<int64_t> VLDateTimeListView::yearsSince1970() const {
  const int64_t current = nowFields()[0];
  std::vector<int64_t> years;
  // Ascending, so the last row, kYearRows - 1, is the current year.
  for (int64_t y = current - (kYearRows - 1); y <= current; ++y) years.push_back(y);
  return years;
}

bool VLDateTimeListView::isLeapYear(int64_t year) { return Utility::isLeapYear(static_cast<int>(year)); }

// Returns the days of the given month; month 2, and any number outside 1 to 12, takes the February
// rule.
int VLDateTimeListView::daysInYear(int64_t year, int64_t month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    default: return isLeapYear(year) ? 29 : 28;
  }
}

int VLDateTimeListView::selectedRow(int component) const {
  if (!datePickerView_) return 0;
  const int row = datePickerView_->selectedRowInComponent(component);
  // A picker with no row selected reports a negative row, read here as the first row.
  return row < 0 ? 0 : row;
}

int VLDateTimeListView::daysOfSelectedMonth() const {
  const auto years = yearsSince1970();
  // Clamped so a year row never indexes past the list.
  const int yearRow = std::min(selectedRow(0), kYearRows - 1);
  return daysInYear(years[static_cast<size_t>(yearRow)], selectedRow(1) + 1);
}

// One number per column in column order: the year from the list, month and day as row + 1, hour,
// minute and second as the row; mode 2 rows 10 and 0 give the current year and 1.
std::vector<int64_t> VLDateTimeListView::selection() const {
  std::vector<int64_t> values;
  const auto layout = layoutOf(mode_);
  if (!layout) return values;
  const auto years = yearsSince1970();
  for (int c = 0; c < layout->columns; ++c) {
    const int row = selectedRow(c);
    switch (columnOf(mode_, c)) {
      case Column::year: values.push_back(years[static_cast<size_t>(std::min(row, kYearRows - 1))]); break;
      case Column::month:
      case Column::day: values.push_back(row + 1); break;
      default: values.push_back(row); break;
    }
  }
  return values;
}

std::optional<std::string> VLDateTimeListView::formatSelectDateTime(const std::string& format) const {
  if (!layoutOf(mode_)) return std::nullopt;
  return formatIntegers(format, selection());
}

std::string VLDateTimeListView::formatTitle(const std::string& text) {
  // One character gets a leading zero: "7" becomes "07"; other lengths are returned as they are.
  return text.size() == 1 ? "0" + text : text;
}

void VLDateTimeListView::setDefaultDate(platform::PickerView& picker) {
  const auto now = nowFields();
  // Rows start at zero, so the current month and day are one less than their numbers.
  const int month = static_cast<int>(now[1]) - 1;
  const int day = static_cast<int>(now[2]) - 1;
  switch (mode_) {
    case 0:
      picker.selectRow(kYearRows - 1, 0);
      picker.selectRow(month, 1);
      // The day column is reloaded for the month just chosen before its row is set, so a day 31
      // has a row to land on.
      picker.reloadComponent(2);
      picker.selectRow(day, 2);
      break;
    case 1:
      // Hour, minute and second rows start at zero, so each row equals its value.
      for (int c = 0; c < 3; ++c) picker.selectRow(static_cast<int>(now[static_cast<size_t>(3 + c)]), c);
      break;
    case 2:
      picker.selectRow(kYearRows - 1, 0);
      picker.selectRow(month, 1);
      break;
    case 3:
      picker.selectRow(kYearRows - 1, 0);
      picker.selectRow(month, 1);
      picker.reloadComponent(2);
      picker.selectRow(day, 2);
      for (int c = 3; c < 6; ++c) picker.selectRow(static_cast<int>(now[static_cast<size_t>(c)]), c);
      break;
    default:
      break;
  }
  picker.reloadAllComponents();
}

void VLDateTimeListView::generateDateTimeChar(const std::string& text, platform::Rect frame) {
  // Only mode 3 has the view that holds the unit labels.
  if (!dateTimeCharView_) return;
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clear());
  label->setFont(platform::Font::system(18));
  label->setText(text);
  dateTimeCharView_->addSubview(label);
}

// The first argument is not read; the button calls the action on tap, if one was given.
std::shared_ptr<platform::BarButtonItem> VLDateTimeListView::initcustomBarButton(const std::string&,
                                                                                 const std::string& title,
                                                                                 std::function<void()> action) {
  auto button = std::make_shared<platform::Button>(platform::Rect{0, 0, 56, 32});
  button->setExclusiveTouch(true);
  button->setTitle(title);
  button->titleLabel().setFont(platform::Font::system(14));
  button->addAction(platform::ControlEvent::touchUpInside, [action = std::move(action)](platform::Control&) {
    if (action) action();
  });
  return std::make_shared<platform::BarButtonItem>(button);
}

void VLDateTimeListView::dropClick() {
  const auto screen = platform::Screen::main().bounds();
  // A previous overlay is removed before a new one is built.
  if (bgView_) bgView_->removeFromSuperview();
  bgView_ = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
  bgView_->setBackgroundColor(platform::Color::white(0, 0.6));
  actionView_ = std::make_shared<platform::View>(
      platform::Rect{0, screen.height - kPickerHeight, screen.width, screen.height});
  actionView_->setBackgroundColor(platform::Color::clear());

  // The picker is kept between opens, so today is selected only the first time and later opens
  // show the last selection.
  if (!datePickerView_) {
    auto picker = std::make_shared<platform::PickerView>(platform::Rect{0, kToolbarHeight, screen.width, kPickerHeight});
    auto self = sharedAs<VLDateTimeListView>();
    picker->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(self));
    picker->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(self));
    picker->setBackgroundColor(platform::Color::white(1));
    picker->setShowsSelectionIndicator(true);
    datePickerView_ = picker;
    setDefaultDate(*picker);
  }
  actionView_->addSubview(datePickerView_);

  // Mode 3 titles are bare numbers, so unit labels are laid over the columns instead.
  if (mode_ == 3) {
    dateTimeCharView_ = std::make_shared<platform::View>(platform::Rect{45, 60, 250, 21});
    dateTimeCharView_->setBackgroundColor(platform::Color::clear());
    dateTimeCharView_->setUserInteractionEnabled(false);
    actionView_->addSubview(dateTimeCharView_);
    const char* units[] = {"年", "月", "日", "时", "分", "秒"};
    const double xs[] = {0, 58, 100, 143, 184, 226};
    for (int i = 0; i < 6; ++i) generateDateTimeChar(units[i], {xs[i], 0, 21, 21});
  }

  auto toolbar = std::make_shared<platform::Toolbar>(platform::Rect{0, 0, screen.width, kToolbarHeight});
  toolbar->setBarStyle(platform::BarStyle::black);
  std::weak_ptr<VLDateTimeListView> weak = sharedAs<VLDateTimeListView>();
  auto cancel = initcustomBarButton("", "取消", [weak] {
    if (auto self = weak.lock()) self->cancelClick();
  });
  auto done = initcustomBarButton("", "完成", [weak] {
    if (auto self = weak.lock()) self->confirmClick();
  });
  toolbar->setItems({cancel, platform::BarButtonItem::flexibleSpace(), done}, true);
  actionView_->addSubview(toolbar);
  bgView_->addSubview(actionView_);
  // Without a key window the overlay is not shown, though the delegate is still told.
  if (auto window = platform::Application::shared().keyWindow()) window->addSubview(bgView_);

  if (delegate_) delegate_->dropDownButtonClick(*this);
}

void VLDateTimeListView::confirmClick() {
  if (const auto layout = layoutOf(mode_)) {
    const auto values = selection();
    // The display text and the stored digits come from the same numbers: mode 1 rows 9, 5 and 0
    // show "9:5:0" and store "090500".
    contentTextField_->setText(formatIntegers(layout->display, values));
    const auto digits = formatIntegers(layout->storedFormat, values);
    // Parsing the digits back gives the stored value; a failed parse leaves no value.
    auto moment = util::date_text::parseLocal(digits, layout->storedPattern);
    realValue_ = moment ? std::optional(util::date_text::formatLocal(*moment, layout->storedPattern)) : std::nullopt;
  } else {
    // A mode with no layout clears the field.
    contentTextField_->setText("");
  }
  if (bgView_) bgView_->removeFromSuperview();
  bgView_.reset();
  actionView_.reset();
}

void VLDateTimeListView::cancelClick() {
  if (bgView_) bgView_->removeFromSuperview();
  bgView_.reset();
  actionView_.reset();
}

int VLDateTimeListView::numberOfComponentsInPickerView(platform::PickerView&) {
  const auto layout = layoutOf(mode_);
  return layout ? layout->columns : 0;
}

int VLDateTimeListView::numberOfRowsInComponent(platform::PickerView&, int component) {
  switch (columnOf(mode_, component)) {
    case Column::year: return kYearRows;
    case Column::month: return 12;
    // The day count follows the current year and month selection, which is why a change of either
    // reloads this column.
    case Column::day: return daysOfSelectedMonth();
    case Column::hour: return 24;
    case Column::minute:
    case Column::second: return 60;
    default: return 0;
  }
}

std::optional<double> VLDateTimeListView::widthForComponent(platform::PickerView&, int component) {
  const auto column = columnOf(mode_, component);
  if (column == Column::none) return std::nullopt;
  if (mode_ == 1) return 70;
  // Mode 1 uses 70 for every column, mode 3 uses 70 for the year and 40 for the rest, and modes 0
  // and 2 use 95 for the year and 70 for the rest.
  if (mode_ == 3) return column == Column::year ? 70 : 40;
  return column == Column::year ? 95 : 70;
}

std::optional<std::string> VLDateTimeListView::titleForRow(platform::PickerView&, int row, int component) {
  const auto column = columnOf(mode_, component);
  if (column == Column::none) return std::nullopt;
  if (column == Column::year) {
    const auto years = yearsSince1970();
    if (row < 0 || row >= kYearRows) return std::nullopt;
    // Mode 3 shows the bare year; the other modes add "年".
    return formatIntegers(mode_ == 3 ? "%d" : "%d年", {years[static_cast<size_t>(row)]});
  }
  // Month and day rows start at 1, and the time columns start at 0.
  const int64_t number = column == Column::month || column == Column::day ? row + 1 : row;
  // In mode 3 each title is two digits with no unit, since the labels over the columns carry the
  // units.
  if (mode_ == 3) return formatIntegers("%02ld", {number});
  switch (column) {
    case Column::month: return formatIntegers("%02ld月", {number});
    case Column::day: return formatIntegers("%02ld日", {number});
    case Column::hour: return formatIntegers("%02ld时", {number});
    case Column::minute: return formatIntegers("%02ld分", {number});
    default: return formatIntegers("%02ld秒", {number});
  }
}

void VLDateTimeListView::didSelectRow(platform::PickerView& picker, int, int component) {
  // Only modes 0 and 3 have a day column; a year or month change reloads it so that, for example,
  // February shows 28 or 29 days.
  if ((mode_ == 0 || mode_ == 3) && (component == 0 || component == 1)) picker.reloadComponent(2);
}
