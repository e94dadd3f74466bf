// Bundle resources, sandbox folders, device facts and random numbers.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>

#include "platform/foundation/bundle.h"
#include "platform/foundation/device.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

// Whether `text` has the form of `pattern`, where 'H' stands for an upper-case hexadecimal
// digit and every other character for itself.
bool hasForm(const std::string& text, const std::string& pattern) {
  // Length is compared first, so pattern[i] below never goes out of range.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The cast keeps isdigit defined for bytes above 127; lower-case a-f do not count as hex here.
    const bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    // An 'H' position must hold a hex digit; any other position must match the pattern character
    // exactly.
    if (pattern[i] == 'H' ? !hex : c != pattern[i]) return false;
  }
  return true;
}

class FoundationFactsTest : public velmora::test::SandboxTest {};

TEST_F(FoundationFactsTest, BundleReadsTheRepositoryResources) {
  auto& bundle = Bundle::main();
  EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "3.7.0");
  EXPECT_EQ(bundle.infoString("CFBundleVersion"), "370");
  EXPECT_EQ(bundle.infoString("CFBundleDisplayName"), "Velmora");
  EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "app.velmora");
  EXPECT_FALSE(bundle.infoString("NoSuchKey"));

  auto info = bundle.pathForResource("Info", "plist");
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, bundle.resourceRoot() / "Info.plist");
  EXPECT_FALSE(bundle.pathForResource("Info", "json"));
  EXPECT_FALSE(bundle.propertyList("missing"));
}

TEST_F(FoundationFactsTest, BundleFollowsItsResourceRoot) {
  auto& bundle = Bundle::main();
  // Bundle::main is shared by all tests, so the root is saved here and put back at the end.
  const auto original = bundle.resourceRoot();
  const auto root = sandboxRoot() / "resources";
  std::filesystem::create_directories(root);
  std::ofstream(root / "LICENSE") << "plain";
  std::ofstream(root / "key.pem") << "pem";

  bundle.setResourceRoot(root);
  // An empty type finds a file that has no extension.
  EXPECT_EQ(bundle.pathForResource("LICENSE", ""), root / "LICENSE");
  EXPECT_EQ(bundle.dataForResource("key", "pem"), Bytes({'p', 'e', 'm'}));
  // The new root has no Info.plist, so info lookups fail there. Setting the original root back
  // makes them succeed again, so info is read from the current root.
  EXPECT_FALSE(bundle.infoString("CFBundleVersion"));
  bundle.setResourceRoot(original);
  EXPECT_TRUE(bundle.infoString("CFBundleVersion"));
}

TEST_F(FoundationFactsTest, SandboxFoldersAreMadeOnFirstUse) {
  EXPECT_EQ(Sandbox::root(), sandboxRoot());
  // Documents does not exist until its accessor is first called; after the calls below all three
  // folders exist.
  EXPECT_FALSE(std::filesystem::exists(sandboxRoot() / "Documents"));
  EXPECT_EQ(Sandbox::documents(), sandboxRoot() / "Documents");
  EXPECT_EQ(Sandbox::library(), sandboxRoot() / "Library");
  EXPECT_EQ(Sandbox::caches(), sandboxRoot() / "Library" / "Caches");
  for (const char* folder : {"Documents", "Library", "Library/Caches"}) {
    EXPECT_TRUE(std::filesystem::is_directory(sandboxRoot() / folder)) << folder;
  }
}

TEST_F(FoundationFactsTest, VendorIdentifierIsMadeOnceAndKeptInTheSandbox) {
  auto id = Device::vendorIdentifier();
  ASSERT_TRUE(id);
  // A second call returns the same identifier.
  EXPECT_EQ(Device::vendorIdentifier(), id);

  const auto first = Sandbox::root();
  // A different sandbox root yields a different identifier. Switching back returns the first one,
  // so the value is kept per sandbox, not regenerated.
  Sandbox::setRoot(sandboxRoot() / "other-device");
  auto otherId = Device::vendorIdentifier();
  ASSERT_TRUE(otherId);
  EXPECT_NE(otherId, id);
  Sandbox::setRoot(first);
  EXPECT_EQ(Device::vendorIdentifier(), id);

  // Once unavailable, the identifier is empty, even for a root that already has one.
  Device::setVendorIdentifierAvailable(false);
  EXPECT_FALSE(Device::vendorIdentifier());
}

TEST_F(FoundationFactsTest, DeviceFacts) {
  EXPECT_FALSE(Device::hardwareModel().empty());
  EXPECT_EQ(Device::systemVersion(), "9.0");
  Device::setSystemVersion("6.1");
  EXPECT_EQ(Device::systemVersion(), "6.1");
  // The MAC address may be absent; its form is checked only when one is reported.
  if (auto mac = Device::macAddress()) {
    EXPECT_TRUE(hasForm(*mac, "HH:HH:HH:HH:HH:HH")) << *mac;
  }
}

TEST(RandomTest, UuidsAreVersionFourUpperCaseAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto uuid = makeUuidString();
    // The '4' at index 14 is the version digit.
    EXPECT_TRUE(hasForm(uuid, "HHHHHHHH-HHHH-4HHH-HHHH-HHHHHHHHHHHH")) << uuid;
    // Index 19 starts the fourth group; 8, 9, A or B there means the variant bits are 10.
    EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;  // the variant
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(RandomTest, SeededGeneratorRepeatsItself) {
  // Seeding again with the same value must replay the same eight numbers.
  Random::seed(1234);
  std::vector<uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::next());
  Random::seed(1234);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::next(), first[i]);
}

TEST(RandomTest, SecureSourceCoversItsRange) {
  EXPECT_EQ(Random::secureBytes(0).size(), 0u);
  EXPECT_EQ(Random::secureBytes(33).size(), 33u);
  EXPECT_NE(Random::secureBytes(16), Random::secureBytes(16));
  // Bounds of 0 and 1 both leave 0 as the only result.
  EXPECT_EQ(Random::secureUniform(0), 0u);
  EXPECT_EQ(Random::secureUniform(1), 0u);
  std::vector<int> counts(6);
  for (int i = 0; i < 6000; ++i) {
    auto value = Random::secureUniform(6);
    ASSERT_LT(value, 6u);
    ++counts[value];
  }
  // 6000 draws over 6 values expect about 1000 each; 800 leaves room for chance.
  for (int count : counts) EXPECT_GT(count, 800);  // about 1000 each
}

}  // namespace
}  // namespace platform
