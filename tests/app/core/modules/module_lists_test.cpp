// The page lists of the module registry: which "modulecfg" key a page comes from, the list kept
// for the process, and the entries built from the pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/modules/dynamic_module_connector.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/property_list.h"
#include "tests/support/test_support.h"

namespace {

using platform::Value;

// A bundle of its own per test, holding the property lists the test writes.
class ModuleBundleTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    previousRoot_ = platform::Bundle::main().resourceRoot();
    bundleRoot_ = sandboxRoot() / "bundle";
    std::filesystem::create_directories(bundleRoot_);
    platform::Bundle::main().setResourceRoot(bundleRoot_);
    DynamicModuleConnector::resetModuleRegistry();
  }
  void TearDown() override {
    DynamicModuleConnector::resetModuleRegistry();
    platform::Bundle::main().setResourceRoot(previousRoot_);
    SandboxTest::TearDown();
  }

  void writeList(const std::string& name, const Value& list) {
    ASSERT_TRUE(platform::writePropertyListFile(bundleRoot_ / (name + ".plist"), list));
  }
  void removeList(const std::string& name) { std::filesystem::remove(bundleRoot_ / (name + ".plist")); }

  // "modulecfg" with the given lists and a pool entry for every id used below.
  void writeConfig(Value lists) {
    lists["pool"] = Value{{"a", {{"title", "甲"}, {"iconUrl", "a.png"}}},
                          {"b", {{"title", "乙"}, {"iconUrl", "b.png"}}},
                          {"c", {{"title", "丙"}, {"iconUrl", "c.png"}}},
                          {"d", {{"title", "丁"}, {"iconUrl", "d.png"}}}};
    writeList("modulecfg", lists);
  }

  static std::vector<std::string> ids(const Value& modules) {
    std::vector<std::string> out;
    for (const auto& m : modules) out.push_back(m.at("itemId").get<std::string>());
    return out;
  }

  std::filesystem::path bundleRoot_;

 private:
  std::filesystem::path previousRoot_;
};

struct PageCase {
  const char* name;
  Value lists;
  const char* oem;
  std::vector<std::string> home;
};

TEST_F(ModuleBundleTest, HomeListComesFromEditionAndChannelThenEditionWithoutPOSThenDefault) {
  const std::vector<PageCase> cases = {
      {"edition and channel first",
       {{"idx@PQMPOS@DWTVK", {"a"}}, {"idx@PQM", {"b"}}, {"idx-default", {"c"}}}, "PQMPOS", {"a"}},
      {"edition without POS when the channel has no entry",
       {{"idx@PQM", {"b", "a"}}, {"idx-default", {"c"}}}, "PQMPOS", {"b", "a"}},
      {"every POS is removed, not only the first", {{"idx@AB", {"d"}}}, "POSAPOSBPOS", {"d"}},
      {"none of the three keys: an empty page", {{"ms-default", {"a"}}}, "PQMPOS", {}},
      {"an empty edition-and-channel entry wins over the default",
       {{"idx@PQMPOS@DWTVK", Value::array()}, {"idx-default", {"c"}}}, "PQMPOS", {}},
      {"an empty edition entry falls back to the default",
       {{"idx@PQM", Value::array()}, {"idx-default", {"c", "a"}}}, "PQMPOS", {"c", "a"}},
      {"a list that is not an array counts as missing", {{"idx@PQM", "a"}, {"idx-default", {"d"}}}, "PQM", {"d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicModuleConnector::resetModuleRegistry();
    writeConfig(c.lists);
    EXPECT_EQ(ids(DynamicModuleConnector::modulesOnIndexWithOemId(c.oem, "DWTVK")), c.home);
  }
}

TEST_F(ModuleBundleTest, MicroServicePageUsesItsOwnKeys) {
  writeConfig({{"idx-default", {"a"}}, {"ms@PQM", {"b", "c"}}, {"ms-default", {"d"}}});
  EXPECT_EQ(ids(DynamicModuleConnector::modulesOnMicroServiceWithOemId("PQMPOS", "X")), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ids(DynamicModuleConnector::modulesOnIndexWithOemId("PQMPOS", "X")), std::vector<std::string>{"a"});
}

TEST_F(ModuleBundleTest, EachPageListIsKeptForTheProcessWhileTheConfigIsReadAfresh) {
  writeConfig({{"idx@ONE", {"a"}}, {"idx@TWO", {"b"}}, {"idx-default", {"c"}}});
  const Value first = DynamicModuleConnector::modulesOnIndexWithOemId("ONE", "X");
  EXPECT_EQ(ids(first), std::vector<std::string>{"a"});

  // A later call with another edition, even after the resource changed, answers the kept list.
  writeConfig({{"idx-default", {"d"}}});
  EXPECT_EQ(DynamicModuleConnector::modulesOnIndexWithOemId("TWO", "X"), first);
  // The page call dropped the loaded config, so a plain list request sees the new file.
  EXPECT_EQ(ids(DynamicModuleConnector::modulesFrom("none", "idx-default")), std::vector<std::string>{"d"});
}

TEST_F(ModuleBundleTest, EntriesCarryTitleAndIconFromThePoolAndSkipIdsWithoutOne) {
  writeConfig({{"idx-default", {"b", "unknown", 42, "a"}}});
  LogCapture log;
  const Value home = DynamicModuleConnector::modulesOnIndexWithOemId("PQM", "DWTVK");
  EXPECT_EQ(home, (Value{{{"itemId", "b"}, {"title", "乙"}, {"iconUrl", "b.png"}},
                         {{"itemId", "a"}, {"title", "甲"}, {"iconUrl", "a.png"}}}));
  EXPECT_TRUE(log.contains("unknown"));
}

TEST_F(ModuleBundleTest, MissingOrMalformedConfigGivesEmptyListsWithoutFailing) {
  EXPECT_EQ(DynamicModuleConnector::modulesOnIndexWithOemId("PQM", "DWTVK"), Value::array());
  EXPECT_EQ(DynamicModuleConnector::modulesOnMicroServiceWithOemId("PQM", "DWTVK"), Value::array());

  DynamicModuleConnector::resetModuleRegistry();
  std::ofstream(bundleRoot_ / "modulecfg.plist") << "<plist><dict><key>idx-default";
  EXPECT_EQ(DynamicModuleConnector::modulesOnIndexWithOemId("PQM", "DWTVK"), Value::array());

  // A pool that is not a dictionary leaves every id without title.
  DynamicModuleConnector::resetModuleRegistry();
  writeList("modulecfg", {{"idx-default", {"a"}}, {"pool", {"a"}}});
  EXPECT_EQ(DynamicModuleConnector::modulesOnIndexWithOemId("PQM", "DWTVK"), Value::array());
}

// The edition's own resources: every id a page lists has a tile and a define that names a
// connector, so no tile of the shipped pages is dead on arrival for want of data.
TEST(ShippedModuleResources, EveryListedModuleHasATileAndADefine) {
  DynamicModuleConnector::resetModuleRegistry();
  const Value defines = DynamicModuleConnector::defaultDefines();
  ASSERT_FALSE(defines.empty()) << "resources/dynamicmodules.plist is missing";
  auto config = platform::Bundle::main().propertyList("modulecfg");
  ASSERT_TRUE(config && config->is_object());
  for (const auto& [key, list] : config->items()) {
    if (key == "pool") continue;
    ASSERT_TRUE(list.is_array()) << key;
    for (const auto& id : list) {
      const std::string itemId = id.get<std::string>();
      EXPECT_TRUE(config->at("pool").contains(itemId)) << key << ": " << itemId;
      ASSERT_TRUE(defines.contains(itemId)) << key << ": " << itemId;
      EXPECT_FALSE(defines.at(itemId).value("connector", "").empty()) << itemId;
    }
  }
  EXPECT_FALSE(DynamicModuleConnector::modulesOnIndexWithOemId("PQM", "DWTVK").empty());
  EXPECT_FALSE(DynamicModuleConnector::modulesOnMicroServiceWithOemId("PQM", "DWTVK").empty());
  DynamicModuleConnector::resetModuleRegistry();
}

}  // namespace
