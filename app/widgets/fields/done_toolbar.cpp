/*
 * Builds the keyboard accessory bar for the shared fields: a screen-wide toolbar whose only button
 * runs the given callback.
 */
#include "app/widgets/fields/done_toolbar.h"

#include "platform/ui/bar_button_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"

std::shared_ptr<platform::Toolbar> makeDoneToolbar(std::function<void()> done) {
  auto bar = std::make_shared<platform::Toolbar>(platform::Rect{0, 0, platform::Screen::main().bounds().width, 40});
  bar->setBarStyle(platform::BarStyle::black);
  bar->setTranslucent(true);
  bar->setBackgroundColor(platform::Color::clear());
  auto item = std::make_shared<platform::BarButtonItem>("完成", platform::BarButtonItemStyle::done, std::move(done));
  // The flexible space first pushes the "完成" button to the right edge.
  bar->setItems({platform::BarButtonItem::flexibleSpace(), item});
  return bar;
}
