#include "app/core/modules/dynamic_module_connector.h"

#include <any>
#include <exception>

#include "app/core/modules/module_connector_classes.h"
#include "app/core/util/log_manager.h"
#include "app/core/util/reply_text.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/view_controller.h"

// Modules that only open a storyboard scene name the base class itself.
VL_REGISTER_MODULE_CONNECTOR(DynamicModuleConnector);

namespace {

std::string textAt(const platform::Value& dict, const char* key) { return reply::text(dict, key).value_or(""); }

}  // namespace

DynamicModuleConnector::DynamicModuleConnector(const platform::Value& define)
    : xibName_(textAt(define, "XibName")), ctrlId_(textAt(define, "ctrlXibId")) {
  if (define.is_object()) {
    auto params = define.find("moduleIdxCtrlParam");
    if (params != define.end()) setModuleIdxCtrlParam(*params);
  }
}

DynamicModuleConnector::~DynamicModuleConnector() = default;

void DynamicModuleConnector::setModuleIdxCtrlParam(platform::Value params) {
  // Only a dictionary names properties; anything else is as good as none.
  moduleIdxCtrlParam_ = params.is_object() ? std::move(params) : platform::Value();
}

std::shared_ptr<DynamicModuleConnector> DynamicModuleConnector::moduleConnectorWithConfig(const platform::Value& entry) {
  const std::string itemId = textAt(entry, "itemId");
  if (itemId.empty()) return nullptr;
  const platform::Value defines = defaultDefines();
  auto define = defines.find(itemId);
  if (define == defines.end() || !define->is_object()) return nullptr;
  const std::string connector = textAt(*define, "connector");
  if (connector.empty()) return nullptr;
  return ModuleConnectorClasses::create(connector, *define);
}

std::shared_ptr<DynamicModuleConnector> DynamicModuleConnector::moduleWithId(const std::string& itemId) {
  return moduleConnectorWithConfig(platform::Value{{"itemId", itemId}});
}

bool DynamicModuleConnector::activityWithCurrentContainerController(
    const std::shared_ptr<platform::ViewController>& container) {
  if (!container) return false;
  if (auto* tabs = dynamic_cast<platform::TabBarController*>(container.get())) {
    if (!ctrlId_.empty()) {
      for (const auto& child : tabs->viewControllers()) {
        if (child && child->restorationIdentifier() == ctrlId_) {
          tabs->setSelectedViewController(child);
          return true;
        }
      }
    }
    return pushModuleIndexViewController(tabs->navigationController());
  }
  if (auto* navigation = dynamic_cast<platform::NavigationController*>(container.get())) {
    return pushModuleIndexViewController(navigation);
  }
  return pushModuleIndexViewController(container->navigationController());
}

bool DynamicModuleConnector::pushModuleIndexViewController(platform::NavigationController* navigation) {
  if (!navigation) return false;
  // A define that names a scene the storyboard lacks opens nothing rather than pushing an
  // empty screen.
  auto screen = createModuleIndexViewController();
  if (!screen) return false;
  navigation->pushViewController(std::move(screen), true);
  return true;
}

std::shared_ptr<platform::ViewController> DynamicModuleConnector::createModuleIndexViewController() {
  auto screen = platform::Storyboard::instantiate(xibName_, ctrlId_);
  if (screen && moduleIdxCtrlParam_.is_object()) applyModuleIdxCtrlParam(*screen, moduleIdxCtrlParam_);
  return screen;
}

void DynamicModuleConnector::applyModuleIdxCtrlParam(platform::ViewController& screen, const platform::Value& params) {
  if (!params.is_object()) return;
  for (const auto& [key, value] : params.items()) {
    // A key the screen has but cannot take this value for is as undefined as a missing one.
    // The values come from a bundle file, so a setter that chokes on one must not end the app.
    bool set = false;
    try {
      set = screen.respondsToKey(key) && screen.setValueForKey(key, std::any(value));
    } catch (const std::exception&) {
      set = false;
    }
    if (!set) VLLog("[warring] destination module can not define property:%s", key.c_str());
  }
}
