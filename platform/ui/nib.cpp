/*
 * Keeps one process-wide name-to-factory map behind one mutex. load copies the factory out under
 * the lock, runs it after the lock is released and calls awakeFromNib on each non-null view it
 * returns.
 */
#include "platform/ui/nib.h"

#include <map>
#include <mutex>

#include "platform/ui/view.h"

namespace platform {
namespace {

std::mutex gMutex;
std::map<std::string, Nib::Factory>& nibs() {
  static std::map<std::string, Nib::Factory> all;
  return all;
}

}  // namespace

void Nib::registerNib(const std::string& name, Factory factory) {
  std::lock_guard lock(gMutex);
  // Registering a name again replaces its factory.
  nibs()[name] = std::move(factory);
}

void Nib::removeNib(const std::string& name) {
  std::lock_guard lock(gMutex);
  nibs().erase(name);
}

std::vector<std::shared_ptr<View>> Nib::load(const std::string& name, Object* owner) {
  Factory factory;
  {
    std::lock_guard lock(gMutex);
    auto it = nibs().find(name);
    if (it == nibs().end()) return {};
    // Copied out, so the factory can itself register or remove nibs without locking the
    // non-recursive mutex twice.
    factory = it->second;
  }
  // A name registered with an empty factory loads no views.
  auto views = factory ? factory(owner) : std::vector<std::shared_ptr<View>>{};
  for (auto& view : views) {
    if (view) view->awakeFromNib();
  }
  return views;
}

}  // namespace platform
