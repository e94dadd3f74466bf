/*
 * Checks the lookups in Utility: a bank logo from a card prefix or a bank name, the carrier
 * service number from the SIM's carrier code, stripping scheme markers from a resource path along
 * with a kind code, and the app name read from the bundle's Info.plist. Platform state such as the
 * carrier code and the resource root is set per case and restored afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/core/util/utility.h"
#include "platform/foundation/bundle.h"
#include "platform/telephony/telephony.h"

namespace {

TEST(UtilityLookups, BankLogoByCardPrefix) {
  struct Case {
    const char* card;
    std::optional<std::string> logo;
  };
  // A prefix must match in full. An issuer without a logo row, or no match at all, gives the
  // default image, while empty input gives no value.
  const Case cases[] = {
      {"6228480012345678", "abc.png"},
      {"95599001", "abc.png"},
      {"4913", "bankDefault.png"},   // shorter than the prefix "49102"
      {"4910212345", "abc.png"},
      {"6226150000000000", "cmbc.png"},
      {"6212160000000000", "bankDefault.png"},  // an issuer with prefixes but no logo row
      {"123", "bankDefault.png"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::getBankLogo(c.card), c.logo) << c.card;
}

TEST(UtilityLookups, BankLogoByName) {
  EXPECT_EQ(Utility::getBankLogoWithName("平安银行"), "pa.png");
  EXPECT_EQ(Utility::getBankLogoWithName("招商银行"), "cmb.png");
  EXPECT_EQ(Utility::getBankLogoWithName("火星银行"), "bankDefault.png");
  EXPECT_EQ(Utility::getBankLogoWithName(""), "bankDefault.png");
}

TEST(UtilityLookups, CarrierServiceNumber) {
  struct Case {
    std::optional<std::string> carrier;
    std::optional<std::string> phone;
  };
  const Case cases[] = {
      {"46000", "10086"}, {"46002", "10086"}, {"46007", "10086"}, {"46001", "10010"},
      {"46003", "10001"}, {"46011", std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // A missing code stands for no SIM and gives no number; a code outside the table gives none
    // either.
    platform::Telephony::setCarrierCode(c.carrier);
    EXPECT_EQ(Utility::getTelephonyPhone(), c.phone) << c.carrier.value_or("no SIM");
  }
  // Reset so later tests do not see the last carrier code set.
  platform::Telephony::setCarrierCode(std::nullopt);
}

TEST(UtilityLookups, ResourcePathMarkers) {
  struct Case {
    const char* path;
    std::string result;
    int kind;
  };
  // Slashes at either end of the remainder are stripped. With several markers, all of them are
  // removed and the last one decides the kind.
  const Case cases[] = {
      {"res:/img/logo.png", "img/logo.png", 1},
      {"file:///var/data/a.txt", "var/data/a.txt", 0},
      {"net:/a/cache:/b", "a/b", 4},  // the last marker met counts
      {"/plain/path/", "plain/path", 6},
      {"memory:", "", 3},
      {"tmp:/x", "x", 5},
      {"", "", 6},
      {"/", "", 6},
  };
  for (const auto& c : cases) {
    int kind = -1;
    EXPECT_EQ(Utility::TreatUrl(c.path, kind), c.result) << c.path;
    EXPECT_EQ(kind, c.kind) << c.path;
  }
  int kind = -1;
  // A null path is treated like an empty one, with the same kind.
  EXPECT_EQ(Utility::TreatUrl(nullptr, kind), "");
  EXPECT_EQ(kind, 6);
}

class UtilityAppName : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::Bundle::main().resourceRoot();
    // The process id in the name keeps parallel test processes out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("utility_app_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    platform::Bundle::main().setResourceRoot(dir_);
  }
  void TearDown() override {
    platform::Bundle::main().setResourceRoot(saved_);
    std::filesystem::remove_all(dir_);
  }
  void writeInfo(const std::string& entries) {
    // Each call overwrites the whole file, so every case starts from only the keys it writes.
    std::ofstream(dir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>"
        << entries << "</dict></plist>\n";
  }

 private:
  std::filesystem::path saved_;
  std::filesystem::path dir_;
};

TEST_F(UtilityAppName, DisplayNameFirstThenBundleName) {
  writeInfo("<key>CFBundleDisplayName</key><string>收银台</string>"
            "<key>CFBundleName</key><string>velmora</string>");
  EXPECT_EQ(Utility::getAppName(), "收银台");
  // An empty display name counts as missing, so the bundle name is used.
  writeInfo("<key>CFBundleDisplayName</key><string></string>"
            "<key>CFBundleName</key><string>velmora</string>");
  EXPECT_EQ(Utility::getAppName(), "velmora");
  writeInfo("<key>CFBundleName</key><string>velmora</string>");
  EXPECT_EQ(Utility::getAppName(), "velmora");
}

}  // namespace
