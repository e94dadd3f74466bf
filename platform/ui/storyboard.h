#pragma once
// Storyboards as a registry of screen factories: a scene is a factory under a storyboard name
// and an identifier; a segue leads from a scene to another by its identifier. A controller made
// from a scene knows its storyboard, so it can perform the segues of its scene.
#include <any>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class ViewController;

struct StoryboardSegue {
  std::string identifier;
  std::shared_ptr<ViewController> source;
  std::shared_ptr<ViewController> destination;
};

// show: push on the source's navigation stack (present without one); present: modal;
// custom: the registered function performs it.
enum class SegueKind { show, present, custom };

class Storyboard {
 public:
  using SceneFactory = std::function<std::shared_ptr<ViewController>()>;

  static void registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory);
  // The scene that instantiateInitial makes.
  static void setInitialScene(const std::string& storyboard, const std::string& identifier);
  static void registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                            const std::string& segueIdentifier, const std::string& destinationIdentifier,
                            SegueKind kind = SegueKind::show,
                            std::function<void(StoryboardSegue&)> perform = {});
  static bool hasScene(const std::string& storyboard, const std::string& identifier);
  // Forgets a storyboard's scenes and segues (tests).
  static void removeStoryboard(const std::string& storyboard);

  // A new controller of the scene (its awakeFromNib has run); null for an unknown scene.
  static std::shared_ptr<ViewController> instantiate(const std::string& storyboard, const std::string& identifier);
  static std::shared_ptr<ViewController> instantiateInitial(const std::string& storyboard);

  // Performs the segue `identifier` of the scene `source` was made from: makes the
  // destination, lets the source prepare it, then shows it. False (with a warning) when the
  // scene has no such segue.
  static bool performSegue(ViewController& source, const std::string& identifier, const std::any& sender);
};

}  // namespace platform
