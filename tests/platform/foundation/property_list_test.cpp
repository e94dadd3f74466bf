#include "platform/foundation/property_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/support/test_support.h"

namespace platform {
namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Value everyKind() {
  return Value{
      {"text", "刷卡成功 & <ok>"},
      {"empty", ""},
      {"positive", 42},
      {"negative", -17},
      {"int64 min", std::numeric_limits<int64_t>::min()},
      {"uint64 max", std::numeric_limits<uint64_t>::max()},
      {"real", 3.25},
      {"tiny real", 1e-300},
      {"yes", true},
      {"no", false},
      {"data", Value::binary({0x00, 0xFF, 0x10, 0x80})},
      {"empty data", Value::binary({})},
      {"list", Value::array({1, "two", Value::array({3.5}), Value::object()})},
      {"nested", {{"inner", {{"deeper", Value::array()}}}}},
  };
}

class PropertyListRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(PropertyListRoundTrip, EveryKindComesBackUnchanged) {
  const bool binary = GetParam();
  Bytes written = writePropertyList(everyKind(), binary);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(std::memcmp(written.data(), "bplist00", 8) == 0, binary);
  auto read = parsePropertyList(written);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, everyKind());
  // Key order survives as well.
  std::vector<std::string> keys;
  for (const auto& [key, value] : read->items()) keys.push_back(key);
  EXPECT_EQ(keys.front(), "text");
  EXPECT_EQ(keys.back(), "nested");
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, PropertyListRoundTrip, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Xml"; });

TEST(PropertyListTest, DatesReadAsIsoText) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      "<key>when</key><date>2024-01-02T03:04:05Z</date>"
      "<key>epoch</key><date>2001-01-01T00:00:00Z</date></dict></plist>";
  auto read = parsePropertyList(bytesOf(xml));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["when"], "2024-01-02T03:04:05Z");
  EXPECT_EQ((*read)["epoch"], "2001-01-01T00:00:00Z");
  // Through the binary form too.
  auto again = parsePropertyList(writePropertyList(*read, true));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *read);
}

TEST(PropertyListTest, NullIsLeftOutOfContainersAndRefusedAtTheTop) {
  Value withNulls{{"kept", 1}, {"dropped", nullptr}, {"list", Value::array({1, nullptr, 2})}};
  auto read = parsePropertyList(writePropertyList(withNulls));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (Value{{"kept", 1}, {"list", Value::array({1, 2})}}));
  EXPECT_TRUE(writePropertyList(Value()).empty());
  EXPECT_TRUE(writePropertyList(Value(), true).empty());
}

TEST(PropertyListTest, FilesRoundTripAndMissingFilesGiveNothing) {
  auto file = velmora::test::processFolder() / "plist-test" / "sample.plist";
  ASSERT_TRUE(writePropertyListFile(file, everyKind()));
  auto read = readPropertyList(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, everyKind());
  EXPECT_FALSE(readPropertyList(file.parent_path() / "missing.plist"));
}

TEST(PropertyListTest, GarbageGivesNothing) {
  std::string deepXml = "<plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) deepXml += "<array>";
  const std::vector<std::string> cases = {
      "",
      "hello",
      std::string(100000, '['),
      "bplist00",
      "bplist00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff",
      "<plist version=\"1.0\"><dict><key>a</key><string>x</string>",
      "<plist version=\"1.0\"><string>a&#0;b</string></plist>",
      "<html><body>not a property list</body></html>",
      deepXml,
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_FALSE(parsePropertyList(bytesOf(text)));
  }
}

// A binary property list made of the given objects (their encoded bytes), object 0 on top,
// with references of `refSize` bytes and four-byte offsets.
Bytes binaryList(const std::vector<Bytes>& objects, uint8_t refSize = 1) {
  Bytes out = bytesOf("bplist00");
  std::vector<uint32_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), object.begin(), object.end());
  }
  const uint32_t table = static_cast<uint32_t>(out.size());
  auto bigEndian = [&out](uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  for (uint32_t offset : offsets) bigEndian(offset, 4);
  out.insert(out.end(), 6, 0);
  out.push_back(4);  // offset size
  out.push_back(refSize);
  bigEndian(objects.size(), 8);
  bigEndian(0, 8);  // top object
  bigEndian(table, 8);
  return out;
}

// Binary lists that would make the library crash, hang or exhaust memory are refused.
TEST(PropertyListTest, HostileBinaryListsGiveNothing) {
  const Bytes wellFormed = binaryList({{0xA1, 1}, {0x53, 'a', 'b', 'c'}});
  auto read = parsePropertyList(wellFormed);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, Value::array({"abc"}));

  // A text holding a NUL (the library stops the process on one), as a value and as a key.
  EXPECT_FALSE(parsePropertyList(binaryList({{0xA1, 1}, {0x53, 'a', 0, 'c'}})));
  EXPECT_FALSE(parsePropertyList(binaryList({{0xD1, 1, 2}, {0x52, 'k', 0}, {0x09}})));
  EXPECT_FALSE(parsePropertyList(binaryList({{0xA1, 1}, {0x62, 0, 'a', 0, 0}})));

  // An array that holds itself.
  EXPECT_FALSE(parsePropertyList(binaryList({{0xA1, 0}})));

  // Each array holds the next one twice: 2^40 nodes once shared objects are expanded.
  std::vector<Bytes> doubling;
  for (uint8_t i = 0; i < 40; ++i) doubling.push_back({0xA2, uint8_t(i + 1), uint8_t(i + 1)});
  doubling.push_back({0xA0});
  EXPECT_FALSE(parsePropertyList(binaryList(doubling)));

  // Nesting deeper than any real list: the library would recurse until the stack is gone.
  std::vector<Bytes> chain;
  for (int i = 0; i < 250; ++i) chain.push_back({0xA1, uint8_t(i + 1)});
  chain.push_back({0xA0});
  EXPECT_TRUE(parsePropertyList(binaryList(chain)));  // 251 levels are fine
  std::vector<Bytes> deeper;
  for (int i = 0; i < 300; ++i) deeper.push_back({0xA1, uint8_t((i + 1) >> 8), uint8_t(i + 1)});
  deeper.push_back({0xA0});
  EXPECT_FALSE(parsePropertyList(binaryList(deeper, 2)));  // 301 are not
}

// Corrupted copies of real property lists are either read or refused, never a crash.
TEST(PropertyListTest, CorruptedInputNeverCrashes) {
  std::mt19937 random(20240102);
  for (bool binary : {true, false}) {
    const Bytes original = writePropertyList(everyKind(), binary);
    for (int round = 0; round < 3000; ++round) {
      Bytes damaged = original;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
      }
      if (round % 5 == 0) damaged.resize(random() % damaged.size());
      (void)parsePropertyList(damaged);
    }
  }
  SUCCEED();
}

}  // namespace
}  // namespace platform
