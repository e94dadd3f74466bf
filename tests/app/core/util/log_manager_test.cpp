/*
 * Checks logging. VLLog and LogManager::file build an entry from the line number, the function
 * name, "; ", a newline and the printf-formatted message, and pass it to the current sink.
 * LogManager::file also writes it to standard error behind a timestamp. LogCapture collects
 * entries for its lifetime, and setSink returns the previous sink so it can be put back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "app/core/util/log_manager.h"

namespace {

TEST(LogManager, EntryNamesLineAndFunctionThenTheMessage) {
  LogCapture capture;
  // Taken one line above the call, so it matches the __LINE__ the macro records on the next line.
  const int line = __LINE__ + 1;
  VLLog("succ is %d , isOpen is %s", 1, "0");
  VLLog("plain");
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 2u);
  // The function name is TestBody, the method gtest generates for the test's body.
  EXPECT_EQ(entries[0], std::to_string(line) + " TestBody; \nsucc is 1 , isOpen is 0");
  EXPECT_EQ(entries[1], std::to_string(line + 1) + " TestBody; \nplain");
  EXPECT_TRUE(capture.contains("isOpen is 0"));
}

TEST(LogManager, StandardErrorLineCarriesATimestamp) {
  ::testing::internal::CaptureStderr();
  LogManager::file("any/file.cpp", "setUpViewButtons", 148, "value %s", "x");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(
      written, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+\[\d+:\d+\] )"
                          R"(148 setUpViewButtons; \nvalue x\n)")))
      << written;
}

TEST(LogManager, EntriesFromManyThreadsStayWhole) {
  LogCapture capture;
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) LogManager::file(__FILE__, "worker", t, "thread %d entry %d", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kEach));
  // The backreference ties the line field to the thread number in the message, so an entry mixed
  // from two threads fails to match. t stays below 10, so one digit is enough.
  const std::regex whole(R"((\d) worker; \nthread \1 entry \d+)");
  for (const auto& entry : entries) EXPECT_TRUE(std::regex_match(entry, whole)) << entry;
}

TEST(LogManager, CaptureEndsWithItsScope) {
  std::vector<std::string> outer;
  auto previous = LogManager::setSink([&outer](const std::string& entry) { outer.push_back(entry); });
  {
    LogCapture inner;
    VLLog("inside");
    EXPECT_EQ(inner.entries().size(), 1u);
  }
  VLLog("outside");
  // Puts back the sink that was active before, so later tests log as they did.
  LogManager::setSink(std::move(previous));
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_NE(outer[0].find("outside"), std::string::npos);
}

}  // namespace
