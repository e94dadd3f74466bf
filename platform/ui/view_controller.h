#pragma once
// A screen's controller: its view and the view's life cycle, its title and bar items, its
// place among other controllers (containers, modal presentation) and its storyboard segues.
// Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/object.h"
#include "platform/ui/ui_types.h"

namespace platform {

class View;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
struct StoryboardSegue;

// How a presented screen covers its presenter. The "over" styles and custom leave the
// presenter on screen beneath (alerts, popups); the others replace it.
enum class ModalPresentationStyle {
  fullScreen, pageSheet, formSheet, currentContext, custom, overFullScreen, overCurrentContext
};
bool coversPresenter(ModalPresentationStyle style);

class ViewController : public Object {
 public:
  ViewController();
  ~ViewController() override;

  std::shared_ptr<ViewController> shared() { return sharedAs<ViewController>(); }

  // The view, loaded on first use (loadView, then viewDidLoad).
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);

  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  virtual void didReceiveMemoryWarning() {}
  // Made from a storyboard scene.
  virtual void awakeFromNib() {}

  enum class Appearance { disappeared, appearing, appeared, disappearing };
  Appearance appearance() const { return appearance_; }
  bool isVisible() const { return appearance_ == Appearance::appeared; }
  // Tells the controller (and the children it shows) that its view starts to appear or
  // disappear, and that the change has ended. Containers and presentations call these.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // Title and bar items. Setting the title also titles the navigation item.
  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);
  NavigationItem& navigationItem();
  std::shared_ptr<NavigationItem> navigationItemRef();
  TabBarItem& tabBarItem();
  std::shared_ptr<TabBarItem> tabBarItemRef();
  unsigned edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }

  // Containment.
  ViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) {}
  virtual void didMoveToParentViewController(ViewController* parent) {}
  // The nearest navigation stack or tab bar among the ancestors.
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // Modal presentation. A child presents through its outermost ancestor, as on the phone.
  ModalPresentationStyle modalPresentationStyle() const { return style_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { style_ = style; }
  std::shared_ptr<ViewController> presentedViewController() const;
  std::shared_ptr<ViewController> presentingViewController() const;
  // Presents `controller` over this screen; `completion` runs once it has appeared. Refused
  // (false, no completion) while this screen presents another or a transition is under way.
  bool present(std::shared_ptr<ViewController> controller, bool animated,
               std::function<void()> completion = {});
  // Dismisses the screen this one presents (with everything above it), or else this screen
  // itself. Dropped, without completion, while a transition of the same presenter runs.
  void dismiss(bool animated, std::function<void()> completion = {});
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  // A presentation or dismissal by this screen (or of it) is under way: present and dismiss
  // would be refused now.
  bool isInPresentationTransition() const { return presentationHost()->transitioning_; }
  // Any object the presentation style needs (a popup's transition); held strongly.
  std::shared_ptr<Object> transitioningDelegate() const { return transitioningDelegate_; }
  void setTransitioningDelegate(std::shared_ptr<Object> d) { transitioningDelegate_ = std::move(d); }

  // Segues of the storyboard scene this controller was made from.
  bool performSegue(const std::string& identifier, const std::any& sender = {});
  virtual bool shouldPerformSegue(const std::string& identifier, const std::any& sender) { return true; }
  virtual void prepareForSegue(StoryboardSegue& segue, const std::any& sender) {}
  const std::string& storyboardName() const { return storyboardName_; }
  const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
  // The name the scene gives the screen for finding it again (a tab is found by it).
  const std::string& restorationIdentifier() const { return restorationIdentifier_; }
  void setRestorationIdentifier(std::string identifier) { restorationIdentifier_ = std::move(identifier); }

 protected:
  // The children that appear and disappear with this controller: all of them by default, a
  // container's visible ones.
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return children_; }

 private:
  friend class Storyboard;
  friend class NavigationController;
  friend class TabBarController;
  ViewController* presentationHost();
  const ViewController* presentationHost() const;

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  unsigned edges_ = RectEdge::all;
  Appearance appearance_ = Appearance::disappeared;
  bool appearanceAnimated_ = false;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  ModalPresentationStyle style_ = ModalPresentationStyle::fullScreen;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool transitioning_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  std::shared_ptr<Object> transitioningDelegate_;
  std::string storyboardName_;
  std::string storyboardIdentifier_;
  std::string restorationIdentifier_;
};

using ViewControllerRef = std::shared_ptr<ViewController>;

}  // namespace platform
