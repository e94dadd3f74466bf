// The stored place: its archive, its request text, and what a damaged default gives back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "app/core/app/application_data.h"
#include "app/core/app/location_info.h"
#include "platform/foundation/user_defaults.h"
#include "platform/location/location.h"
#include "platform/location/location_services.h"
#include "tests/support/test_support.h"

namespace velmora::test {
namespace {

// State and subLocality are filled only when a city is given, so an empty city yields a record
// with position only.
VLLocationInfo record(double lat, double lng, std::string city, std::string address) {
  VLLocationInfo info;
  info.lat = lat;
  info.lng = lng;
  info.state = city.empty() ? "" : "广东省";
  info.city = std::move(city);
  info.subLocality = info.city.empty() ? "" : "南山区";
  info.address = std::move(address);
  return info;
}

TEST(LocationRecordTest, ArchiveRoundTripKeepsPositionAndTextsAndRendersLatLng) {
  struct Case {
    VLLocationInfo info;
    const char* latLng;
  };
  // Only this case carries an update time; the others check that an absent time stays absent after
  // the round trip.
  auto withTime = record(22.543099, 113.934528, "深圳市", "广东省深圳市南山区科技园");
  withTime.updateTime = std::chrono::system_clock::from_time_t(1'700'000'000);
  const Case cases[] = {
      {withTime, "22.543099,113.934528"},
      {record(-33.8688, 151.2093, "", ""), "-33.868800,151.209300"},
      {record(0, 0, "", ""), "0.000000,0.000000"},
      {record(1e300, -1e300, "", ""), nullptr},  // absurd but must not be cut short
  };
  for (const auto& c : cases) {
    auto back = VLLocationInfo::unarchive(c.info.archive());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lat, c.info.lat);
    EXPECT_EQ(back->lng, c.info.lng);
    EXPECT_EQ(back->state, c.info.state);
    EXPECT_EQ(back->city, c.info.city);
    EXPECT_EQ(back->subLocality, c.info.subLocality);
    EXPECT_EQ(back->address, c.info.address);
    EXPECT_EQ(back->updateTime, c.info.updateTime);
    if (c.latLng) {
      EXPECT_EQ(back->latLngString(), c.latLng);
    } else {
      // With six decimals, 1e300 prints as 301 integer digits plus ".000000", which is 308
      // characters. The negative value adds a '-', and the comma adds one more: 308 + 309 + 1 = 2
      // * (301 + 7) + 2.
      EXPECT_EQ(back->latLngString().size(), 2 * (301 + 7) + 2);
    }
  }
}

TEST(LocationRecordTest, APlacemarkFillsTheTextsFromItsAddressDictionary) {
  platform::Location fix{{31.230416, 121.473701}, {}};
  auto place = platform::LocationServices::defaultPlacemark();
  VLLocationInfo info(fix, &place);
  // The description rounds the position to four decimals.
  EXPECT_EQ(info.description(),
            "lat:31.2304, lng:121.4737, state:上海市, city:上海市, subLocality:黄浦区, "
            "address:上海市黄浦区人民大道200号");

  // Texts of the wrong kind and an empty address list leave those texts empty.
  place.addressDictionary = platform::Value{{"State", 7}, {"FormattedAddressLines", platform::Value::array()}};
  VLLocationInfo odd(fix, &place);
  EXPECT_EQ(odd.state, "");
  EXPECT_EQ(odd.address, "");
  // City still reads 上海市 although the new dictionary has no city entry, so city is not taken from
  // that dictionary.
  EXPECT_EQ(odd.city, "上海市");
  EXPECT_TRUE(odd.updateTime.has_value());
}

TEST(LocationRecordTest, DamagedArchivesGiveWhatIsSoundAndNeverThrow) {
  // Neither a plain string nor an array is a record, so both give no result.
  EXPECT_FALSE(VLLocationInfo::unarchive(platform::Value("31.2,121.4")));
  EXPECT_FALSE(VLLocationInfo::unarchive(platform::Value::array({1, 2})));

  // Each field is read on its own: a latitude given as text, a city given as a number and a time
  // too large for the clock are each dropped, while the rest of the record is kept.
  auto odd = VLLocationInfo::unarchive(platform::Value{
      {"lat", "31.2"}, {"lng", 121.5}, {"city", 42}, {"updateTime", 1e300}});
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->lat, 0) << "a latitude that is not a number is not read";
  EXPECT_EQ(odd->lng, 121.5);
  EXPECT_EQ(odd->city, "");
  EXPECT_FALSE(odd->updateTime.has_value()) << "a time beyond the clock is dropped, not overflowed";
}

class StoredLocationTest : public SandboxTest {};

TEST_F(StoredLocationTest, AStoredDefaultThatIsNoRecordGivesNoLocation) {
  // A stored default that is a string rather than a record must give no location and must not
  // fail.
  platform::UserDefaults::standard().set("location", "garbage");
  auto data = std::make_shared<ApplicationData>();
  EXPECT_EQ(data->location(), nullptr);
}

}  // namespace
}  // namespace velmora::test
