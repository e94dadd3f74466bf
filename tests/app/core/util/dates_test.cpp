/*
 * Checks the date helpers against a pinned zone and a fake clock: the current time as compact and
 * dashed text, reformatting fourteen- and eight-digit stamps through a pattern, and rejecting
 * texts that are no real calendar time. The fixture sets TZ, calls tzset, and restores both
 * afterwards along with the real clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/core/util/utility.h"
#include "platform/foundation/clock.h"

namespace {

// Dates follow the device's zone; the tests pin one so that "now" reads the same anywhere.
class UtilityDates : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may not stay valid once setenv runs.
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void TearDown() override {
    // Restores the real clock so a fake set by one test never leaks into the next.
    platform::Clock::useReal();
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      // With no saved value the variable is removed rather than set to empty, since an empty TZ is
      // not the same as an unset one.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> savedZone_;
};

TEST_F(UtilityDates, NowInTheLocalZone) {
  platform::Clock::useFake(std::chrono::system_clock::from_time_t(1'700'000'000));
  EXPECT_EQ(Utility::getNowDateTime(), "20231115061320");  // 22:13:20 UTC the day before
  EXPECT_EQ(Utility::getNowDate(), "2023-11-15");
}

TEST_F(UtilityDates, Reformatting) {
  EXPECT_EQ(Utility::getFormatDate("20240229235959"), "2024-02-29 23:59:59");
  EXPECT_EQ(Utility::getFormatDate("20240102", "yyyy/MM/dd"), "2024/01/02");
  EXPECT_EQ(Utility::getFormatDate("20240102030405", "yyyyMMdd HH:mm:ss"), "20240102 03:04:05");
  // An empty pattern falls back to the default dashed layout instead of giving empty text.
  EXPECT_EQ(Utility::getFormatDate("20240102030405", ""), "2024-01-02 03:04:05");
  // Quoted text is copied literally, h gives the 12-hour hour and a the AM/PM marker, so hour 13
  // becomes 1 PM.
  EXPECT_EQ(Utility::getFormatDate("20240102130405", "yy-M-d h:mm a 'at' ss"),
            "24-1-2 1:04 PM at 05");
}

TEST_F(UtilityDates, TextsThatAreNoTimeGiveNoValue) {
  const char* bad[] = {"",
                       "2024010203040",    // one digit short
                       "202401020304056",  // one too many
                       "2024010203040x",
                       "20240230120000",   // 30 February
                       "20231301120000",   // month 13
                       "20240100120000",   // day 0
                       "20240101240000",   // hour 24
                       "20240101126000",
                       "2024-01-02 03:04:05"};
  for (const char* text : bad) EXPECT_EQ(Utility::getFormatDate(text), std::nullopt) << text;
  // 2023 is no leap year, so 29 February is rejected under an explicit pattern as well.
  EXPECT_EQ(Utility::getFormatDate("20230229", "yyyy-MM-dd"), std::nullopt);
  // Seven digits match neither the eight- nor the fourteen-digit form.
  EXPECT_EQ(Utility::getFormatDate("2024012", "yyyy-MM-dd"), std::nullopt);
}

}  // namespace
