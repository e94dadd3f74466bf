/*
 * Checks VLSwiperResult's default message for each failure code, the analytics event sent each
 * time a code without text is read, stored messages, the factory functions, and value and property
 * access.
 */
#include <gtest/gtest.h>

#include "app/swiper/swiper_result.h"
#include "app/core/util/log_manager.h"
#include "platform/analytics/analytics_client.h"
#include "tests/support/test_support.h"

namespace {

class SwiperResult : public velmora::test::SandboxTest {
  LogCapture quiet_;
};

// Counts only "TipsSwiperErr" events whose "desc" attribute equals the given label.
size_t swiperErrorEvents(const std::string& label) {
  size_t count = 0;
  for (const auto& event : platform::AnalyticsClient::shared().events()) {
    if (event.name == "TipsSwiperErr" && event.attributes.value("desc", "") == label) ++count;
  }
  return count;
}

TEST_F(SwiperResult, DefaultTextsOfTheCodes) {
  const std::pair<int, const char*> texts[] = {
      {4, "刷卡设备操作超时"},
      {6, "设备低电量,请充电后重试"},
      {8, "设备未连接"},
      {9, "仅支持蓝牙4.0以上版本，当前设备不支持"},
      {10, "请打开蓝牙设置"},
      {12, "该卡片为IC卡，请将卡片插入卡槽"},
      {14, "IC卡EMV交易失败"},
      {15, "无效卡"},
  };
  for (auto [code, text] : texts) {
    auto result = VLSwiperResult::failResultWithCode(code);
    EXPECT_EQ(result->code(), code);
    EXPECT_EQ(result->message(), text) << code;
    EXPECT_FALSE(result->isSuccess());
  }
}

// A code without text gives the generic text, and each message() call sends one analytics event.
// Reading it twice therefore gives two events per code.
TEST_F(SwiperResult, CodesWithoutTextReportEveryRead) {
  platform::AnalyticsClient::shared().clear();
  for (int code : {1, 2, 3, 5, 7, 11, 13, 99}) {
    auto result = VLSwiperResult::failResultWithCode(code);
    std::string label = "操作失败，codeDescription :" + std::to_string(code);
    EXPECT_EQ(result->message(), "操作失败") << code;
    EXPECT_EQ(result->message(), "操作失败");
    EXPECT_EQ(swiperErrorEvents(label), 2u) << code;
  }
}

// A message passed in explicitly is returned as is and sends no event. setMessage replaces it.
TEST_F(SwiperResult, StoredMessageWinsAndIsNotReported) {
  platform::AnalyticsClient::shared().clear();
  auto result = VLSwiperResult::failResultWithMsg("获取设备信息失败");
  EXPECT_EQ(result->code(), VLSwiperResultFailed);
  EXPECT_EQ(result->message(), "获取设备信息失败");
  EXPECT_TRUE(platform::AnalyticsClient::shared().events().empty());
  result->setMessage("映射后的文字");
  EXPECT_EQ(result->message(), "映射后的文字");
}

TEST_F(SwiperResult, Constructors) {
  auto success = VLSwiperResult::resultWithCode(1);
  EXPECT_TRUE(success->isSuccess());
  EXPECT_FALSE(success->value().has_value());

  auto off = VLSwiperResult::resultWithCode(10);
  EXPECT_EQ(off->code(), 10);
  EXPECT_EQ(off->message(), "请打开蓝牙设置");

  auto serial = VLSwiperResult::successResult(std::string("CSN001"));
  EXPECT_EQ(serial->stringValue(), "CSN001");
  auto failed = VLSwiperResult::failResult(std::string("detail"));
  EXPECT_EQ(failed->code(), VLSwiperResultFailed);
  EXPECT_EQ(failed->stringValue(), "detail");

  auto object = VLSwiperResult::successResult(std::make_shared<int>(7));
  ASSERT_TRUE(object->objectValue<int>());
  EXPECT_EQ(*object->objectValue<int>(), 7);
  // An object value is not a string, and a string value is not an int object.
  EXPECT_FALSE(object->stringValue());
  EXPECT_FALSE(serial->objectValue<int>());
}

TEST_F(SwiperResult, CancelIsOnlyCodeSeven) {
  EXPECT_TRUE(VLSwiperResult::failResultWithCode(7)->isCanceled());
  auto timeout = VLSwiperResult::failResultWithCode(4);
  EXPECT_FALSE(timeout->isCanceled());
  EXPECT_FALSE(timeout->isSuccess());
}

TEST_F(SwiperResult, Properties) {
  auto result = VLSwiperResult::successResult();
  // An empty std::any is ignored, so no property is stored.
  result->setProperty(std::any(), "ignored");
  EXPECT_FALSE(result->hasProperties());
  EXPECT_FALSE(result->propertyForKey("ignored").has_value());
  result->setProperty(std::string("v"), "k");
  ASSERT_TRUE(result->hasProperties());
  EXPECT_EQ(std::any_cast<std::string>(result->propertyForKey("k")), "v");
  EXPECT_FALSE(result->propertyForKey("other").has_value());
}

}  // namespace
