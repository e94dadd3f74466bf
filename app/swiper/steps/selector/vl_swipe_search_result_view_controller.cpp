/*
 * Lists the Bluetooth devices that the current reader driver finds and hands the first pick on to
 * the connecting step. viewDidLoad registers the screen as a context delegate and makes it the
 * table's data source and delegate, then starts the search through the using service. The context
 * reports devices through choiseYourDevice, which stores and reloads them, and through
 * swiperDidChangeSearchDevices, which only stores them. The row count comes from searchResults_,
 * but the row titles come from the driver by row index, so the two lists must share one order.
 */
#include "app/swiper/steps/selector/vl_swipe_search_result_view_controller.h"

#include "app/swiper/base_swiper.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/support/swipe_support.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/table_view_cell.h"

VLSwipeSearchResultViewController::VLSwipeSearchResultViewController() {
  // These two closures are how wizard_steps sets and reads swiperContext_. Both capture this, so
  // they hold only while the screen lives.
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
}

// The context holds its delegates weakly: this entry lapses with the screen.
VLSwipeSearchResultViewController::~VLSwipeSearchResultViewController() = default;

void VLSwipeSearchResultViewController::loadView() {
  const auto screen = platform::Screen::main().bounds();
  tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screen.width, screen.height});
  setView(tableView_);
}

void VLSwipeSearchResultViewController::viewDidLoad() {
  // The screen is registered before the search starts below, so devices reported right away are
  // not missed.
  auto self = sharedAs<VLSwipeSearchResultViewController>();
  if (swiperContext_) swiperContext_->addDelegate(self);
  // Reset on each load, so a reloaded view accepts a pick again.
  didSelected_ = false;
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  // Connecting a Bluetooth reader starts its search; the devices come back through the context.
  if (swiperContext_ && swiperContext_->usingService()) swiperContext_->usingService()->connectSwiper();

  // A weak capture keeps the bar button's closure from holding the screen alive.
  std::weak_ptr<VLSwipeSearchResultViewController> weak = self;
  VLBaseViewController::addRightBarButtonByTitle(*this, kCancelTitle, [weak] {
    if (auto screen = weak.lock()) screen->cancelHandler();
  });
  // The back button is added only when this screen is not the root of the stack. With two
  // controllers on the stack, both cancel and back show; with one, only cancel shows.
  if (auto* nav = navigationController(); nav && nav->viewControllers().size() > 1) {
    VLBaseViewController::generateBackButton(*this);
  }
  setTitle(kTitle);
}

void VLSwipeSearchResultViewController::cancelHandler() {
  // The service is destroyed before the wizard is cancelled, so no connected reader outlives the
  // cancelled search.
  if (swiperContext_) swiperContext_->destroyService();
  wizard_steps::cancelWizardFrom(*this);
}

std::shared_ptr<VLBaseSwiper> VLSwipeSearchResultViewController::currentDriver() const {
  // Null when there is no context or no service in use. Every caller treats that as "no names".
  if (!swiperContext_ || !swiperContext_->usingService()) return nullptr;
  return swiperContext_->usingService()->currentSwiper();
}

// --- found devices --------------------------------------------------------------------------

void VLSwipeSearchResultViewController::choiseYourDevice(const std::vector<std::any>& devices) {
  // The whole list is replaced, not merged. tableView_ is null until loadView has run.
  searchResults_ = devices;
  if (tableView_) tableView_->reloadData();
}

void VLSwipeSearchResultViewController::swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>&,
                                                                     const platform::Value& devices) {
  // Kept for the next reload; the list shown changes with choiseYourDevice.
  searchResults_.clear();
  // A value that is not an array leaves the stored list empty.
  if (devices.is_array()) {
    for (const auto& device : devices) searchResults_.emplace_back(platform::Value(device));
  }
}

// --- list -----------------------------------------------------------------------------------

int VLSwipeSearchResultViewController::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(searchResults_.size());
}

std::optional<std::string> VLSwipeSearchResultViewController::titleForHeaderInSection(platform::TableView&, int) {
  // With no selected device the name stays empty, and the header is only the fixed prefix.
  std::string name;
  if (swiperContext_ && swiperContext_->selectedDevice()) name = swiperContext_->selectedDevice()->displayName();
  return "正在查找" + name;
}

std::shared_ptr<platform::TableViewCell> VLSwipeSearchResultViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::defaultStyle, kCellId);
  // The driver names its devices; the list elements are its own descriptions.
  std::string name;
  // The row gets empty text when there is no driver or the driver gives no name for that index.
  if (auto driver = currentDriver()) name = driver->bluetoolsDeviceNameAtSearchListIndex(indexPath.row).value_or("");
  cell->textLabel().setText(name);
  return cell;
}

void VLSwipeSearchResultViewController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
  // Only the first pick of the screen's life counts.
  if (didSelected_) return;
  // Taps on rows outside the stored list are ignored and do not use up the single pick.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(searchResults_.size())) return;
  auto self = shared();  // the segue may take the screen off the top
  // The IndexPath is the segue sender; prepareForSegue reads the device and index from it. The
  // notification is posted only after the segue has started.
  performSegue(kSegueToConnecting, indexPath);
  std::any name;
  if (auto driver = currentDriver()) {
    if (auto text = driver->bluetoolsDeviceNameAtSearchListIndex(indexPath.row)) name = *text;
  }
  platform::NotificationCenter::defaultCenter().post(SwipeSupport::kNtfBLTDeviceDidSelect, name);
  didSelected_ = true;
}

void VLSwipeSearchResultViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) {
  wizard_steps::handOnContext(segue, swiperContext_);
  // A sender that is not an IndexPath hands on only the context.
  auto* indexPath = std::any_cast<platform::IndexPath>(&sender);
  if (!segue.destination || !indexPath) return;
  // For an out-of-range row, selectDevice is left unset, but selectIndex is still passed.
  if (indexPath->row >= 0 && indexPath->row < static_cast<int>(searchResults_.size()))
    segue.destination->setValueForKey("selectDevice", searchResults_[indexPath->row]);
  segue.destination->setValueForKey("selectIndex", *indexPath);
}
