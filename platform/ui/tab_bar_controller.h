#pragma once
// A tab bar controller: screens side by side, one of them shown. Its selection may be none.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // Asked before a tapped tab is selected.
  virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) { return true; }
  virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {}
};

class TabBarController : public ViewController {
 public:
  TabBarController();
  ~TabBarController() override;

  // The first tab is selected unless the selected screen is among the new ones.
  void setViewControllers(std::vector<ViewControllerRef> controllers, bool animated = false);
  const std::vector<ViewControllerRef>& viewControllers() const { return childViewControllers(); }
  std::optional<std::size_t> selectedIndex() const { return selected_; }
  void setSelectedIndex(std::optional<std::size_t> index);
  ViewControllerRef selectedViewController() const;
  void setSelectedViewController(const ViewControllerRef& controller);
  // A person's tap on tab `index`: the delegate may refuse it. False when nothing changed.
  bool selectTab(std::size_t index);

  TabBar& tabBar();
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

 protected:
  void loadView() override;
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  void select(std::optional<std::size_t> index);
  void refreshTabs();
  void installSelectedView();

  std::shared_ptr<TabBar> tabBar_;
  std::optional<std::size_t> selected_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
