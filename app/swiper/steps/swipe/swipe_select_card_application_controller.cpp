/*
 * Fills a full-screen table with one row per card application and turns the first valid tap into a
 * single report to the delegate. The list may be set before or after the view exists: viewDidLoad
 * makes the controller its own table data source and delegate and reloads, so the rows show
 * whatever list is held at that moment. Taps after the report, taps on rows past the list, and
 * taps while the delegate is gone change nothing.
 */
#include "app/swiper/steps/swipe/swipe_select_card_application_controller.h"

#include "app/swiper/record/card_app_obj.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

void SwipeSelectCardApplicationController::setCardApps(std::vector<std::shared_ptr<CardAppObj>> apps) {
  cardApps_ = std::move(apps);
  // Before loadView the table is still null; the reload in viewDidLoad then shows this list.
  if (tableView_) tableView_->reloadData();
}

void SwipeSelectCardApplicationController::loadView() {
  const auto screen = platform::Screen::main().bounds();
  tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screen.width, screen.height});
  setView(tableView_);
}

void SwipeSelectCardApplicationController::viewDidLoad() {
  // The choice cannot be taken back: the reader already waits for it.
  navigationItem().setHidesBackButton(true);
  auto self = sharedAs<SwipeSelectCardApplicationController>();
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  tableView_->reloadData();
}

void SwipeSelectCardApplicationController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

int SwipeSelectCardApplicationController::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(cardApps_.size());
}

std::shared_ptr<platform::TableViewCell> SwipeSelectCardApplicationController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::defaultStyle, kCellId);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the list or a null entry gets an empty title instead of reading out of range.
  cell->textLabel().setText(row < cardApps_.size() && cardApps_[row] ? cardApps_[row]->appDescription() : "");
  return cell;
}

void SwipeSelectCardApplicationController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  // done_ is set only after a live delegate was found, so a tap made while the delegate is gone
  // still leaves a later tap free to report.
  if (done_ || row >= cardApps_.size()) return;
  auto delegate = selectDelegate_.lock();
  if (!delegate) return;
  // Set before the call, so a second tap that arrives while the delegate is handling the first one
  // is ignored.
  done_ = true;
  delegate->selectControllerDidSelectItem(*this, cardApps_[row]);
}
