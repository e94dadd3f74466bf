#pragma once
// The app's sandbox folders. The root defaults to $VELMORA_SANDBOX, else ./sandbox; tests
// point it at a fresh temporary folder.
#include <cstdint>
#include <filesystem>

namespace platform {

class Sandbox {
 public:
  static std::filesystem::path root();
  static void setRoot(const std::filesystem::path& root);

  // Each folder is created on first use.
  static std::filesystem::path documents();
  static std::filesystem::path caches();   // Library/Caches
  static std::filesystem::path library();  // Library

  // Counts the calls of setRoot, so that state kept in the sandbox (user defaults, keychain)
  // can tell that the root changed and reload.
  static uint64_t generation();
};

}  // namespace platform
