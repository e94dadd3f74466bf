#include "tests/support/test_support.h"

#include <stdlib.h>

#include <atomic>
#include <string>

#include "platform/foundation/device.h"
#include "platform/foundation/sandbox.h"

namespace velmora::test {
namespace {

std::filesystem::path makeFolderIn(const std::filesystem::path& parent, const std::string& stem) {
  std::string pattern = (parent / (stem + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a temporary folder in " << parent;
    return parent / stem;
  }
  return pattern;
}

}  // namespace

const std::filesystem::path& processFolder() {
  static const std::filesystem::path folder =
      makeFolderIn(std::filesystem::temp_directory_path(), "velmora-test");
  return folder;
}

void SandboxTest::SetUp() {
  sandboxRoot_ = makeFolderIn(processFolder(), "sandbox");
  platform::Sandbox::setRoot(sandboxRoot_);
}

void SandboxTest::TearDown() {
  // Work the test left on the main loop must not run in the next test, where whatever it
  // captured is gone.
  platform::RunLoop::main().discardPending();
  platform::Clock::useReal();
  platform::Device::setVendorIdentifierAvailable(true);
  platform::Device::setSystemVersion("9.0");
  platform::Sandbox::setRoot(processFolder() / "sandbox");
  std::error_code error;
  std::filesystem::remove_all(sandboxRoot_, error);
}

}  // namespace velmora::test
