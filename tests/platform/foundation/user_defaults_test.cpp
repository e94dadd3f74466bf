/*
 * Tests UserDefaults. set and remove change memory only. synchronize or saveIfChanged writes the
 * values to a plist under the sandbox's Preferences folder, and reload replaces memory with what
 * the file holds. The standard instance stays the same object across Sandbox::setRoot but reads
 * the new root's file. A damaged file loads as empty and is moved aside. string() returns text for
 * strings and numbers and nothing for other kinds.
 */
#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

class UserDefaultsTest : public velmora::test::SandboxTest {
 protected:
  // The file that the standard instance reads and writes under the current sandbox root.
  std::filesystem::path defaultsFile() const {
    return sandboxRoot() / "Library" / "Preferences" / "app.velmora.plist";
  }
};

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
  auto& defaults = UserDefaults::standard();
  defaults.set("VLTrack2List", Value::array({"6222=1", "6228=2"}));
  defaults.set("loginName", "张三");
  defaults.set("count", 3);
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_TRUE(std::filesystem::exists(defaultsFile()));

  // reload reads the file written by synchronize, so these values come from disk.
  defaults.reload();
  EXPECT_EQ(defaults.object("VLTrack2List"), Value::array({"6222=1", "6228=2"}));
  EXPECT_EQ(defaults.string("loginName"), "张三");
  EXPECT_EQ(defaults.object("count"), Value(3));

  // Another instance over the same file reads the same values.
  UserDefaults other(defaultsFile());
  EXPECT_EQ(other.string("loginName"), "张三");
}

TEST_F(UserDefaultsTest, RemovingAndSettingNullForgetTheKey) {
  auto& defaults = UserDefaults::standard();
  defaults.set("a", 1);
  defaults.set("b", 2);
  defaults.remove("a");
  // Setting null removes the key just as remove does, and both stay absent after a save and
  // reload.
  defaults.set("b", nullptr);
  ASSERT_TRUE(defaults.synchronize());
  defaults.reload();
  EXPECT_FALSE(defaults.object("a"));
  EXPECT_FALSE(defaults.object("b"));
}

TEST_F(UserDefaultsTest, StringReadsTextsAndNumbersOnly) {
  auto& defaults = UserDefaults::standard();
  // Numbers become text, and an integral double like 3.0 reads as "3"; booleans, arrays, objects
  // and binary give nothing.
  const std::vector<std::pair<Value, std::optional<std::string>>> cases = {
      {"plain", "plain"},   {42, "42"},          {-7, "-7"},
      {3.0, "3"},           {2.5, "2.5"},        {0.1, "0.1"},
      {true, std::nullopt}, {Value::array(), std::nullopt},
      {Value::object(), std::nullopt},           {Value::binary({1}), std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    defaults.set("key", value);
    EXPECT_EQ(defaults.string("key"), expected);
  }
  EXPECT_FALSE(defaults.string("missing"));
}

TEST_F(UserDefaultsTest, StandardFollowsTheSandboxRoot) {
  auto& defaults = UserDefaults::standard();
  defaults.set("where", "first");
  ASSERT_TRUE(defaults.synchronize());

  const auto first = Sandbox::root();
  const auto second = sandboxRoot() / "second";
  Sandbox::setRoot(second);
  // After the root changes, standard() returns the same object with the second root's contents.
  EXPECT_EQ(&UserDefaults::standard(), &defaults);  // references stay valid
  EXPECT_FALSE(UserDefaults::standard().object("where"));
  UserDefaults::standard().set("where", "second");

  Sandbox::setRoot(first);
  // Back at the first root, the value synchronized there earlier is read again.
  EXPECT_EQ(UserDefaults::standard().string("where"), "first");
}

// Changes live in memory until synchronize (or the save at exit, which calls saveIfChanged).
TEST_F(UserDefaultsTest, ChangesReachTheDiskWhenSaved) {
  auto& defaults = UserDefaults::standard();
  defaults.set("pending", true);
  // set alone writes nothing, so the file does not exist yet.
  EXPECT_FALSE(std::filesystem::exists(defaultsFile()));
  defaults.saveIfChanged();
  auto stored = readPropertyList(defaultsFile());
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["pending"], true);

  defaults.set("forgotten", 1);
  // reload drops "forgotten", which was never saved, but keeps "pending", which saveIfChanged
  // wrote.
  defaults.reload();
  EXPECT_FALSE(defaults.object("forgotten"));
  EXPECT_EQ(defaults.object("pending"), Value(true));
}

TEST_F(UserDefaultsTest, DamagedFileLoadsEmptyAndIsKeptAside) {
  std::filesystem::create_directories(defaultsFile().parent_path());
  // Starts with the binary plist magic but the rest is not a valid list.
  std::ofstream(defaultsFile()) << "bplist00 this is not a property list";

  UserDefaults defaults(defaultsFile());
  EXPECT_FALSE(defaults.object("anything"));
  auto aside = defaultsFile();
  aside += ".damaged";
  // The unreadable file is kept under the ".damaged" suffix.
  EXPECT_TRUE(std::filesystem::exists(aside));

  defaults.set("fresh", "start");
  // A fresh save over the damaged path succeeds, and a new instance reads it back.
  EXPECT_TRUE(defaults.synchronize());
  UserDefaults reread(defaultsFile());
  EXPECT_EQ(reread.string("fresh"), "start");
}

TEST_F(UserDefaultsTest, ReadsAnXmlFile) {
  // A file written by writePropertyListFile in its default format loads through the constructor.
  ASSERT_TRUE(writePropertyListFile(defaultsFile(), Value{{"fromXml", "yes"}}));
  UserDefaults defaults(defaultsFile());
  EXPECT_EQ(defaults.string("fromXml"), "yes");
}

}  // namespace
}  // namespace platform
