// The main() of every test executable: a temporary sandbox for the process, the bundle's
// resources, and the main run loop bound to the thread that runs the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/bundle.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "tests/support/test_support.h"

namespace {

pid_t testProcess = 0;

void removeProcessFolder() {
  // A child forked by a death test that exits through exit() must not remove the folder
  // that its parent is still using.
  if (getpid() != testProcess) return;
  std::error_code error;
  std::filesystem::remove_all(velmora::test::processFolder(), error);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  platform::Sandbox::setRoot(velmora::test::processFolder() / "sandbox");
  testProcess = getpid();
  std::atexit(removeProcessFolder);
  if (const char* resources = std::getenv("VELMORA_RESOURCES"); resources && *resources) {
    platform::Bundle::main().setResourceRoot(resources);
  }
  // The first pump makes this thread the main thread.
  platform::RunLoop::main().drain();

  return RUN_ALL_TESTS();
}
