/*
 * Declares the chooser and the interface it reports to. The chooser keeps its delegate only
 * weakly, so the chooser never keeps the swipe prompt alive (the prompt implements
 * SelectCardAppCtrlDelegate). It also serves as its own table data source and table delegate.
 */
#pragma once
// The card-application choice of the swipe wizard: the applications a chip card offers, one
// row each. The first tap is reported to the delegate; the chooser reports at most one choice
// in its life.
#include <memory>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class CardAppObj;
class SwipeSelectCardApplicationController;

// Implemented by the screen that opened the chooser; it gets the chooser itself along with the
// chosen entry, and that entry is null if the list held a null there.
class SelectCardAppCtrlDelegate {
 public:
  virtual ~SelectCardAppCtrlDelegate() = default;
  // selectController:didSelectItem:
  virtual void selectControllerDidSelectItem(SwipeSelectCardApplicationController& chooser,
                                             const std::shared_ptr<CardAppObj>& item) = 0;
};

class SwipeSelectCardApplicationController : public platform::ViewController,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate {
 public:
  static constexpr const char* kSceneId = "appSelector";
  static constexpr const char* kCellId = "cardApp";

  // Becomes true once a choice has been reported; every tap after that is ignored.
  bool done() const { return done_; }
  std::shared_ptr<SelectCardAppCtrlDelegate> selectDelegate() const { return selectDelegate_.lock(); }
  // Held weakly: while the delegate is gone, a tap reports nothing and does not set done.
  void setSelectDelegate(std::weak_ptr<SelectCardAppCtrlDelegate> delegate) { selectDelegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<CardAppObj>>& cardApps() const { return cardApps_; }
  // Replaces the list and reloads the table, but only when the view has already been loaded.
  void setCardApps(std::vector<std::shared_ptr<CardAppObj>> apps);
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 platform::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

 private:
  bool done_ = false;
  std::weak_ptr<SelectCardAppCtrlDelegate> selectDelegate_;
  std::vector<std::shared_ptr<CardAppObj>> cardApps_;
  // Created in loadView and null before then.
  std::shared_ptr<platform::TableView> tableView_;
};
