// Modal presentation: who presents whom, the views in the window, the appearance calls and the
// completions, all timed by the transition animation.
#include "platform/ui/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_log.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {

// Custom and the two over styles leave the presenter on screen, so the presenter gets no disappear
// calls; every other style covers it.
bool coversPresenter(ModalPresentationStyle style) {
  switch (style) {
    case ModalPresentationStyle::custom:
    case ModalPresentationStyle::overFullScreen:
    case ModalPresentationStyle::overCurrentContext:
      return false;
    default:
      return true;
  }
}

ViewController* ViewController::presentationHost() {
  // Walks to the outermost parent, where all presentation state lives, so a child presents and is
  // found through its container.
  ViewController* host = this;
  while (host->parent_) host = host->parent_;
  return host;
}

const ViewController* ViewController::presentationHost() const {
  const ViewController* host = this;
  while (host->parent_) host = host->parent_;
  return host;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  return presentationHost()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  return presentationHost()->presenting_.lock();
}

bool ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
  if (!controller) return false;
  ViewController* host = presentationHost();
  // Refuses the host itself, a controller inside a container, and one that is already being
  // presented.
  if (controller.get() == host || controller->parent_ || controller->presenting_.lock()) {
    uiWarning("cannot present a screen that is already on screen or inside a container");
    return false;
  }
  if (host->presented_) {
    uiWarning("attempt to present a screen on one that is already presenting");
    return false;
  }
  if (host->transitioning_) {
    uiWarning("attempt to present a screen while a presentation is in progress");
    return false;
  }
  auto hostRef = host->shared();
  // Falls back to the application's key window when the host's view is not in a window; keyWindow
  // keeps that window alive for this call.
  Window* window = host->view_ ? host->view_->window() : nullptr;
  std::shared_ptr<Window> keyWindow;
  if (!window) {
    keyWindow = Application::shared().keyWindow();
    window = keyWindow.get();
  }

  // Set before the view loads, so viewDidLoad and viewWillAppear already see isBeingPresented and
  // a transition in progress.
  host->presented_ = controller;
  controller->presenting_ = hostRef;
  host->transitioning_ = controller->transitioning_ = true;
  controller->beingPresented_ = true;

  auto view = controller->view();
  view->setFrame(window ? window->bounds() : Screen::main().bounds());
  // Without any window, the view is sized to the screen but added nowhere.
  if (window) window->addSubview(view);
  view->layoutIfNeeded();

  const bool covers = coversPresenter(controller->style_);
  // The presented screen begins appearing before the covered host begins disappearing, and the
  // ends run in the same order from the callback.
  controller->beginAppearanceTransition(true, animated);
  if (covers) host->beginAppearanceTransition(false, animated);
  UIAnimation::after(animated ? kTransitionSeconds : 0,
                     [hostRef, controller, covers, completion = std::move(completion)] {
                       hostRef->transitioning_ = false;
                       controller->transitioning_ = false;
                       controller->beingPresented_ = false;
                       controller->endAppearanceTransition();
                       if (covers) hostRef->endAppearanceTransition();
                       if (completion) completion();
                     });
  return true;
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  // Both cases are read from the outermost parent. If it presents something, that screen is
  // dismissed; otherwise it is dismissed by whoever presented it.
  ViewController* self = presentationHost();
  std::shared_ptr<ViewController> presenter;
  std::shared_ptr<ViewController> target;
  if (self->presented_) {
    presenter = self->shared();
    target = self->presented_;
  } else if (auto p = self->presenting_.lock()) {
    presenter = p;
    target = self->shared();
  } else {
    // Nothing to dismiss: the completion still runs, on a later turn.
    if (completion) UIAnimation::after(0, std::move(completion));
    return;
  }
  // A dismissal during a transition is dropped, and its completion never runs.
  if (presenter->transitioning_ || target->transitioning_) {
    uiWarning("attempt to dismiss a screen while a presentation or dismissal is in progress");
    return;
  }

  // The target and every screen presented above it go together.
  std::vector<std::shared_ptr<ViewController>> chain{target};
  while (chain.back()->presented_) chain.push_back(chain.back()->presented_);

  presenter->transitioning_ = true;
  for (auto& c : chain) c->transitioning_ = true;
  target->beingDismissed_ = true;
  const bool uncovers = coversPresenter(target->style_);
  // Begins run from the topmost screen down, C before B.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
  // The presenter gets appear calls only if the target's style had covered it.
  if (uncovers) presenter->beginAppearanceTransition(true, animated);
  UIAnimation::after(animated ? kTransitionSeconds : 0,
                     [presenter, chain, uncovers, completion = std::move(completion)] {
                       for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                         auto& c = *it;
                         // Views are removed top first, and each link is cleared so that no
                         // dismissed screen still points at another.
                         if (auto view = c->viewIfLoaded()) view->removeFromSuperview();
                         c->presented_.reset();
                         c->presenting_.reset();
                         c->transitioning_ = false;
                         c->beingDismissed_ = false;
                       }
                       // The presenter's link is cleared after the chain; the ends then run top
                       // down, as the begins did.
                       presenter->presented_.reset();
                       presenter->transitioning_ = false;
                       for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
                       if (uncovers) presenter->endAppearanceTransition();
                       if (completion) completion();
                     });
}

}  // namespace platform
