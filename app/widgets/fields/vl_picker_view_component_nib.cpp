// The nib "VLPickerViewComponent": the picker input (the picker, a loading label and a busy
// indicator over it) and the bar above it with "取消" and "确定", connected to the field that
// loads it.
#include "app/widgets/fields/vl_picker_view_component.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

namespace {

// Heights of the picker input and of the bar above it, in the platform's layout units.
constexpr double kInputHeight = 216;
constexpr double kBarHeight = 44;

// Builds both views at the width of the main screen and returns them as {input, bar}. Only when
// the owner is a VLPickerViewComponent are the picker and buttons wired to it. Any other owner
// gets the views back with nothing connected.
std::vector<std::shared_ptr<platform::View>> buildPickerInput(platform::Object* owner) {
  const double width = platform::Screen::main().bounds().width;

  auto input = std::make_shared<platform::View>(platform::Rect{0, 0, width, kInputHeight});
  input->setBackgroundColor(platform::Color::white(1));
  auto picker = std::make_shared<platform::PickerView>(platform::Rect{0, 0, width, kInputHeight});
  picker->setShowsSelectionIndicator(true);
  input->addSubview(picker);
  // The label sits 20 below the middle and the indicator 10 above it. At height 216 that puts the
  // label's top at 128 and the indicator's center at 98.
  auto label = std::make_shared<platform::Label>(platform::Rect{0, kInputHeight / 2 + 20, width, 21});
  label->setText("正在加载...");
  label->setTextAlignment(platform::TextAlignment::center);
  label->setFont(platform::Font::system(15));
  // Hidden until setIsLoading(true) shows it.
  label->setHidden(true);
  input->addSubview(label);
  auto indicator = std::make_shared<platform::ActivityIndicator>(platform::ActivityIndicatorStyle::gray);
  indicator->setCenter({width / 2, kInputHeight / 2 - 10});
  input->addSubview(indicator);

  auto bar = std::make_shared<platform::View>(platform::Rect{0, 0, width, kBarHeight});
  bar->setBackgroundColor(platform::Color::white(0.95));
  auto cancel = std::make_shared<platform::Button>(platform::Rect{10, 6, 60, 32}, platform::ButtonType::system);
  cancel->setTitle("取消");
  bar->addSubview(cancel);
  auto ok = std::make_shared<platform::Button>(platform::Rect{width - 70, 6, 60, 32}, platform::ButtonType::system);
  ok->setTitle("确定");
  bar->addSubview(ok);

  // The actions capture the field weakly, so the buttons never keep it alive.
  if (auto* field = dynamic_cast<VLPickerViewComponent*>(owner)) {
    auto self = field->sharedAs<VLPickerViewComponent>();
    std::weak_ptr<VLPickerViewComponent> weak = self;
    picker->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(self));
    picker->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(self));
    ok->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
      if (auto f = weak.lock()) f->okBtnTouchHandler();
    });
    cancel->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
      if (auto f = weak.lock()) f->cancelTouchHandler();
    });
    // The input and bar become the field's input view and accessory, which awakeFromNib installs
    // after this load returns.
    field->connectOutlets(picker, ok, cancel, label, indicator, input, bar);
  }
  return {input, bar};
}

}  // namespace

// awakeFromNib calls this only after a load of kNibName has come back empty, then loads again.
void VLPickerViewComponent::registerNib() { platform::Nib::registerNib(kNibName, buildPickerInput); }
