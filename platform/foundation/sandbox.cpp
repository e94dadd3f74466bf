/*
 * Keeps one process-wide sandbox root behind a mutex. The root is resolved from the environment on
 * the first read, and setRoot replaces it and bumps a generation counter. The folder accessors
 * append fixed subpaths to the current root and try to create them on every call, ignoring errors,
 * so they return the path even when the folder could not be made.
 */
#include "platform/foundation/sandbox.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// The root stays empty until the first root() or setRoot call. The generation is atomic so that
// generation() can read it without taking the mutex.
struct SandboxState {
  std::mutex mutex;
  std::optional<std::filesystem::path> root;
  std::atomic<uint64_t> generation{0};
};

SandboxState& state() {
  // Allocated and never deleted, so it stays usable at process exit, where the user defaults' exit
  // hook still calls Sandbox::generation().
  static auto* instance = new SandboxState;
  return *instance;
}

std::filesystem::path defaultRoot() {
  // An unset or empty variable falls back to the relative name "sandbox".
  const char* fromEnvironment = std::getenv("VELMORA_SANDBOX");
  std::filesystem::path root =
      fromEnvironment && *fromEnvironment ? fromEnvironment : "sandbox";
  // Fixed once, so that a later change of working folder does not move the sandbox.
  std::error_code error;
  auto absolute = std::filesystem::absolute(root, error);
  // If absolute() fails, the path is kept relative, as given.
  return error ? root : absolute;
}

std::filesystem::path ensureFolder(std::filesystem::path folder) {
  std::error_code error;
  // Errors are ignored, and an existing folder is left as it is.
  std::filesystem::create_directories(folder, error);
  return folder;
}

}  // namespace

std::filesystem::path Sandbox::root() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Only the first call reads the environment; later changes to the variable are not seen.
  if (!s.root) s.root = defaultRoot();
  return *s.root;
}

void Sandbox::setRoot(const std::filesystem::path& root) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::error_code error;
  auto absolute = std::filesystem::absolute(root, error);
  s.root = error ? root : absolute;
  // Bumped on every call, even when the new root equals the old one, so the standard defaults
  // reload and drop unwritten edits anyway.
  s.generation.fetch_add(1);
}

uint64_t Sandbox::generation() { return state().generation.load(); }

std::filesystem::path Sandbox::documents() { return ensureFolder(root() / "Documents"); }
std::filesystem::path Sandbox::library() { return ensureFolder(root() / "Library"); }
// Creates Library too, as create_directories makes every missing parent.
std::filesystem::path Sandbox::caches() { return ensureFolder(root() / "Library" / "Caches"); }

}  // namespace platform
