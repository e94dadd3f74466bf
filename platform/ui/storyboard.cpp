/*
 * Keeps a process-wide registry of storyboards, each holding scene factories, segues keyed by
 * source scene and segue identifier, and an initial scene name. Every registration and lookup
 * takes one mutex. instantiate copies the factory out under the lock and calls it unlocked, then
 * stamps the controller with its storyboard and scene names. performSegue uses those names to find
 * the segue, instantiates the destination, lets the source prepare it, and then pushes it,
 * presents it or hands it to a custom function.
 */
#include "platform/ui/storyboard.h"

#include <map>
#include <mutex>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_log.h"
#include "platform/ui/view_controller.h"

namespace platform {
namespace {

// A registered segue: the destination scene, how it is shown and, for custom segues, the function
// that shows it.
struct Segue {
  std::string destination;
  SegueKind kind;
  std::function<void(StoryboardSegue&)> perform;
};

struct Board {
  std::map<std::string, Storyboard::SceneFactory> scenes;
  std::map<std::pair<std::string, std::string>, Segue> segues;  // (source scene, segue id)
  std::string initial;
};

// Screens register from the main thread; the lock keeps registration from other threads
// (static set-up) sound.
std::mutex gMutex;
// A function-local static, so the map exists on first use whatever order other files register in
// during static set-up.
std::map<std::string, Board>& boards() {
  static std::map<std::string, Board> all;
  return all;
}

}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory) {
  std::lock_guard lock(gMutex);
  // operator[] creates the storyboard on its first registration; registering the same identifier
  // again replaces the factory.
  boards()[storyboard].scenes[identifier] = std::move(factory);
}

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
  std::lock_guard lock(gMutex);
  boards()[storyboard].initial = identifier;
}

void Storyboard::registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                               const std::string& segueIdentifier, const std::string& destinationIdentifier,
                               SegueKind kind, std::function<void(StoryboardSegue&)> perform) {
  std::lock_guard lock(gMutex);
  // Registering the same source scene and segue identifier again replaces the earlier segue.
  boards()[storyboard].segues[{sourceIdentifier, segueIdentifier}] = {destinationIdentifier, kind, std::move(perform)};
}

bool Storyboard::hasScene(const std::string& storyboard, const std::string& identifier) {
  std::lock_guard lock(gMutex);
  auto it = boards().find(storyboard);
  return it != boards().end() && it->second.scenes.count(identifier) > 0;
}

void Storyboard::removeStoryboard(const std::string& storyboard) {
  std::lock_guard lock(gMutex);
  boards().erase(storyboard);
}

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& storyboard, const std::string& identifier) {
  SceneFactory factory;
  {
    std::lock_guard lock(gMutex);
    auto board = boards().find(storyboard);
    if (board == boards().end()) return nullptr;
    auto scene = board->second.scenes.find(identifier);
    if (scene == board->second.scenes.end()) return nullptr;
    // The factory is copied so it runs after the lock is released; a factory that instantiates
    // other scenes would otherwise block on this non-recursive mutex.
    factory = scene->second;
  }
  auto controller = factory ? factory() : nullptr;
  if (!controller) return nullptr;
  // The names are set before awakeFromNib, so awakeFromNib can already read them.
  controller->storyboardName_ = storyboard;
  controller->storyboardIdentifier_ = identifier;
  controller->awakeFromNib();
  return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitial(const std::string& storyboard) {
  std::string initial;
  {
    std::lock_guard lock(gMutex);
    auto board = boards().find(storyboard);
    if (board == boards().end()) return nullptr;
    initial = board->second.initial;
  }
  // With no initial scene set, the name is empty and the result is null.
  return initial.empty() ? nullptr : instantiate(storyboard, initial);
}

bool Storyboard::performSegue(ViewController& source, const std::string& identifier, const std::any& sender) {
  // The segue is copied out under the lock so the destination factory and prepareForSegue run
  // unlocked.
  Segue segue;
  bool found = false;
  {
    std::lock_guard lock(gMutex);
    auto board = boards().find(source.storyboardName());
    if (board != boards().end()) {
      auto it = board->second.segues.find({source.storyboardIdentifier(), identifier});
      if (it != board->second.segues.end()) {
        segue = it->second;
        found = true;
      }
    }
  }
  if (!found) {
    uiWarning("screen \"" + source.storyboardIdentifier() + "\" has no segue \"" + identifier + "\"");
    return false;
  }
  auto destination = instantiate(source.storyboardName(), segue.destination);
  if (!destination) {
    uiWarning("segue \"" + identifier + "\" leads to an unknown scene \"" + segue.destination + "\"");
    return false;
  }
  StoryboardSegue performed{identifier, source.shared(), destination};
  // The source prepares the destination before any push or presentation.
  source.prepareForSegue(performed, sender);
  switch (segue.kind) {
    // A custom segue with no function does nothing but still reports success.
    case SegueKind::custom:
      if (segue.perform) segue.perform(performed);
      return true;
    case SegueKind::show:
      // A show segue pushes onto the source's navigation controller, or onto the source itself
      // when it is one; otherwise it falls through to a modal presentation.
      if (auto* nav = source.navigationController()) {
        nav->pushViewController(performed.destination, true);
        return true;
      }
      if (auto* self = dynamic_cast<NavigationController*>(&source)) {
        self->pushViewController(performed.destination, true);
        return true;
      }
      [[fallthrough]];
    case SegueKind::present:
      return source.present(performed.destination, true);
  }
  // Reached only for a kind value outside the three enumerators.
  return false;
}

bool ViewController::performSegue(const std::string& identifier, const std::any& sender) {
  return Storyboard::performSegue(*this, identifier, sender);
}

}  // namespace platform
