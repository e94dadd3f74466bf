#pragma once
// The module registry and the base of every module connector. A module is an item id: the
// bundle's "dynamicmodules" defines how it opens (connector class, storyboard, first scene,
// properties for that scene) and "modulecfg" places it on the home and micro-service pages.
//
// The base connector opens a module by selecting the tab that shows it or by pushing its first
// screen; feature subsystems subclass it for modules that need checks or other ways of opening.
// A subclass registers its class name (module_connector_classes.h) so that a define can name it.
//
// Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

class DynamicModuleConnector : public std::enable_shared_from_this<DynamicModuleConnector> {
 public:
  // A connector without a define; a subclass that builds itself in code sets the fields.
  DynamicModuleConnector() = default;
  // initWithDictionary: "XibName", "ctrlXibId" and "moduleIdxCtrlParam" of the module define.
  // A subclass runs this first and then sets up its own collaborators.
  explicit DynamicModuleConnector(const platform::Value& define);
  virtual ~DynamicModuleConnector();

  // Storyboard that holds the module's first screen.
  const std::string& xibName() const { return xibName_; }
  void setXibName(std::string name) { xibName_ = std::move(name); }
  // Identifier of the first screen in that storyboard; also the restoration identifier of the
  // tab that shows the module.
  const std::string& ctrlId() const { return ctrlId_; }
  void setCtrlId(std::string id) { ctrlId_ = std::move(id); }
  // Property name to value, set on the first screen; null when the define has none.
  const platform::Value& moduleIdxCtrlParam() const { return moduleIdxCtrlParam_; }
  void setModuleIdxCtrlParam(platform::Value params);

  // Opens the module from the container: a tab bar selects the tab whose restoration identifier
  // is ctrlId (or else pushes on its navigation controller), a navigation controller gets the
  // first screen pushed, any other screen has it pushed on its navigation controller. True when
  // it opened the module or started opening it.
  virtual bool activityWithCurrentContainerController(const std::shared_ptr<platform::ViewController>& container);
  // The module's first screen with moduleIdxCtrlParam applied; null when the storyboard has no
  // such scene.
  virtual std::shared_ptr<platform::ViewController> createModuleIndexViewController();

  // Registry. A new connector for the module entry ({"itemId": ...}); null when the item has no
  // define, the define names no connector, or no class has that name.
  static std::shared_ptr<DynamicModuleConnector> moduleConnectorWithConfig(const platform::Value& entry);
  static std::shared_ptr<DynamicModuleConnector> moduleWithId(const std::string& itemId);

  // Module lists (the VLData category).
  // The "dynamicmodules" dictionary, read on first use and kept; an empty dictionary while the
  // resource is missing (it is read again on the next request).
  static platform::Value defaultDefines();
  // Entries {"itemId", "title", "iconUrl"} of the array under `listKey` in "modulecfg", or under
  // `fallbackKey` when `listKey` is missing; empty when neither exists.
  static platform::Value modulesFrom(const std::string& listKey, const std::string& fallbackKey);
  // The home page's entries: "idx@<oem>@<channel>", else "idx@<oem without POS>", and when that
  // gives nothing, "idx-default". Computed on the first call and kept for the process: the
  // arguments of later calls are not looked at.
  static platform::Value modulesOnIndexWithOemId(const std::string& oemId, const std::string& channel);
  // The same for the micro-service page ("ms@...", "ms-default").
  static platform::Value modulesOnMicroServiceWithOemId(const std::string& oemId, const std::string& channel);
  // Forgets the defines, the loaded "modulecfg" and the kept page lists, as a new process
  // would start (tests).
  static void resetModuleRegistry();

 protected:
  // Sets each entry of `params` on `screen` by key (the value as a platform::Value); a key the
  // screen does not define is logged and skipped.
  static void applyModuleIdxCtrlParam(platform::ViewController& screen, const platform::Value& params);
  // Pushes createModuleIndexViewController(), animated. False when there is no stack or no
  // screen to push.
  bool pushModuleIndexViewController(platform::NavigationController* navigation);

 private:
  std::string xibName_;
  std::string ctrlId_;
  platform::Value moduleIdxCtrlParam_;
};
