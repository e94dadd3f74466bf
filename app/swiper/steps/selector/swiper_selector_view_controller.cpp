/*
 * Lists the readers the wizard can use, under two tabs (audio in section 0, Bluetooth in section
 * 1) with a tip below the list. When the context has a selector model, every count, title, cell
 * and device comes from it, and the chosen tab is stored as its current section, which viewDidLoad
 * reads back. Without a model, the context's supportDevices is shown as one flat list. Picking a
 * row switches the context to that reader's service, then segues to the search for a Bluetooth
 * driver or straight to connecting otherwise, with the device as sender.
 */
#include "app/swiper/steps/selector/swiper_selector_view_controller.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr double kTabHeight = 44;
constexpr double kTipHeight = 120;
}  // namespace

SwiperSelectorViewController::SwiperSelectorViewController() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
}

void SwiperSelectorViewController::loadView() {
  // The scene: the list with the two tabs in its header and the tip below it.
  const auto screen = platform::Screen::main().bounds();
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
  tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screen.width, screen.height});
  root->addSubview(tableView_);

  auto header = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, kTabHeight});
  auto tabBackground = std::make_shared<platform::ImageView>(platform::Rect{0, 0, screen.width, kTabHeight});
  header->addSubview(tabBackground);
  std::weak_ptr<SwiperSelectorViewController> weak = sharedAs<SwiperSelectorViewController>();
  const std::pair<const char*, void (SwiperSelectorViewController::*)()> tabs[] = {
      {kAudioTabId, &SwiperSelectorViewController::audioBtnTouchHandler},
      {kBltTabId, &SwiperSelectorViewController::bltBtnTouchHandler},
  };
  double x = 0;
  for (const auto& [id, handler] : tabs) {
    // Each tab is half the screen wide: on a 320-point screen the audio tab spans 0 to 160 and the
    // Bluetooth tab 160 to 320.
    auto tab = std::make_shared<platform::Button>(platform::Rect{x, 0, screen.width / 2, kTabHeight});
    tab->setAccessibilityIdentifier(id);
    tab->addAction(platform::ControlEvent::touchUpInside, [weak, handler = handler](platform::Control&) {
      if (auto self = weak.lock()) ((*self).*handler)();
    });
    header->addSubview(tab);
    x += screen.width / 2;
  }
  tableView_->setTableHeaderView(header);

  auto tip = std::make_shared<platform::Label>(platform::Rect{15, 0, screen.width - 30, kTipHeight});
  tip->setNumberOfLines(0);
  tip->setFont(platform::Font::system(13));
  tableView_->setTableFooterView(tip);

  vTabBarBgImg_ = tabBackground;
  vNoteTipLabel_ = tip;
  setView(root);
}

void SwiperSelectorViewController::viewDidLoad() {
  // The first subview is the tab background, which loadView adds before the tabs.
  if (auto header = tableView_->tableHeaderView(); header && !header->subviews().empty()) {
    header->subviews().front()->layer().setBorderColor(platform::Color::lightGray());
  }
  std::weak_ptr<SwiperSelectorViewController> weak = sharedAs<SwiperSelectorViewController>();
  VLBaseViewController::addRightBarButtonByTitle(*this, kCloseTitle, [weak] {
    if (auto self = weak.lock()) self->cancelTouchHandler();
  });
  auto self = sharedAs<SwiperSelectorViewController>();
  // The controller is its own data source and delegate, so the list's calls land in the methods
  // below.
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  if (swiperContext_ && swiperContext_->swiperSelectorModel()) {
    // Section 1 restores the Bluetooth tab, and any other value, including 0, restores the audio
    // tab. With no context or no model, no tab is chosen and the tip stays empty.
    if (swiperContext_->swiperSelectorModel()->currentSection() == 1) {
      bltBtnTouchHandler();
    } else {
      audioBtnTouchHandler();
    }
  }
}

void SwiperSelectorViewController::showTab(int section, const char* tip, const char* image) {
  if (auto label = vNoteTipLabel()) label->setText(tip);
  if (auto background = vTabBarBgImg()) background->setImageNamed(image);
  // The model's section is set before reloadData, so the reloaded list sees the new tab.
  if (swiperContext_ && swiperContext_->swiperSelectorModel()) swiperContext_->swiperSelectorModel()->setCurrentSection(section);
  if (tableView_) tableView_->reloadData();
}

void SwiperSelectorViewController::audioBtnTouchHandler() { showTab(0, kAudioTip, "tab2.png"); }

void SwiperSelectorViewController::bltBtnTouchHandler() { showTab(1, kBltTip, "tab1.png"); }

void SwiperSelectorViewController::cancelTouchHandler() {
  // The reader service stays: whether to keep it is the owner's decision.
  wizard_steps::cancelWizardFrom(*this);
}

// --- list -----------------------------------------------------------------------------------

int SwiperSelectorViewController::numberOfSectionsInTableView(platform::TableView&) {
  // Without a model the list has a single section.
  if (swiperContext_ && swiperContext_->swiperSelectorModel())
    return static_cast<int>(swiperContext_->swiperSelectorModel()->numberOfSectionsInTableView());
  return 1;
}

int SwiperSelectorViewController::numberOfRowsInSection(platform::TableView&, int section) {
  // With no context the list is empty.
  if (!swiperContext_) return 0;
  if (auto model = swiperContext_->swiperSelectorModel()) return static_cast<int>(model->numberOfRowsInSection(section));
  // The flat list ignores the section; with the single section used when there is no model, this
  // is the whole list.
  return static_cast<int>(swiperContext_->supportDevices().size());
}

std::optional<std::string> SwiperSelectorViewController::titleForHeaderInSection(platform::TableView&, int section) {
  if (swiperContext_ && swiperContext_->swiperSelectorModel())
    return swiperContext_->swiperSelectorModel()->titleForHeaderInSection(section);
  // Without a model, the single header shows kListTitle.
  return std::string(kListTitle);
}

std::shared_ptr<platform::TableViewCell> SwiperSelectorViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
  // A row with neither a model nor a device keeps SwiperCellContent's defaults.
  SwiperCellContent content;
  if (swiperContext_ && swiperContext_->swiperSelectorModel()) {
    content = swiperContext_->swiperSelectorModel()->cellForRowAtIndexPath({indexPath.section, indexPath.row});
  } else if (auto device = deviceAt(indexPath)) {
    content.text = device->displayName();
    content.imageName = device->icon();
  }
  // An empty reuse identifier in the content falls back to kCellId, and a new cell is made only
  // when none can be dequeued.
  const std::string reuseId = content.reuseIdentifier.empty() ? std::string(kCellId) : content.reuseIdentifier;
  auto cell = table.dequeueReusableCell(reuseId);
  if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::defaultStyle, reuseId);
  cell->textLabel().setText(content.text);
  cell->textLabel().setFont(platform::Font::system(content.fontSize));
  cell->textLabel().setTextColor(platform::Color{content.red, content.green, content.blue, content.alpha});
  cell->imageView().setImageNamed(content.imageName);
  return cell;
}

std::shared_ptr<VLSwiperDevice> SwiperSelectorViewController::deviceAt(platform::IndexPath indexPath) const {
  if (!swiperContext_) return nullptr;
  if (auto model = swiperContext_->swiperSelectorModel()) return model->deviceForIndexPath({indexPath.section, indexPath.row});
  const auto& devices = swiperContext_->supportDevices();
  // The flat list is read by row alone: with three devices, row 3 or row -1 gives nullptr.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(devices.size())) return nullptr;
  return devices[indexPath.row];
}

void SwiperSelectorViewController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
  auto device = deviceAt(indexPath);
  if (!device || !swiperContext_) return;
  // Selecting a reader disconnects the one used before.
  auto service = swiperContext_->useServiceByConfigration(device);
  if (!service || !service->currentSwiper()) {
    // No driver for this model: there is nothing to search for or connect, so stay here.
    VLLog("reader %s has no driver", device->deviceId().c_str());
    return;
  }
  const bool bluetooth = service->currentSwiper()->hasCapability(VLSwiperCapabilityBluetooth);
  // The segue is chosen by the capability of the service's current driver, not by the device
  // entry, and the device goes along as the sender.
  performSegue(bluetooth ? kSegueToSearch : kSegueToConnecting, device);
}

void SwiperSelectorViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
  // The context goes with the segue through wizard_steps::handOnContext, the same as in the other
  // steps.
  wizard_steps::handOnContext(segue, swiperContext_);
}
