/*
 * Tests NotificationCenter delivery: observers for a name are called in the order they registered
 * and receive the name, object and userInfo. An observation tied to a shared_ptr owner stops once
 * that owner is released. One registered with nullptr lasts until its handle is removed. Removal
 * works by handle, by observer and name, or by observer alone. Handlers may add, remove and post
 * while a post is running, and posts and registrations may come from several threads at once.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Serves only as an owner object for observations and as a place to record what was heard.
struct Listener {
  std::vector<std::string> heard;
};

TEST(NotificationCenterTest, DeliversNameObjectAndUserInfoInRegistrationOrder) {
  NotificationCenter center;
  auto first = std::make_shared<Listener>();
  auto second = std::make_shared<Listener>();
  std::vector<std::string> order;
  // "second" registers first, so it is called before "first" for "tick".
  center.addObserver(second, "tick", [&](const Notification& n) {
    order.push_back("second");
    EXPECT_EQ(n.name, "tick");
    // The object arrives as std::any holding the posted int, and userInfo arrives as the posted
    // Value.
    EXPECT_EQ(std::any_cast<int>(n.object), 7);
    EXPECT_EQ(n.userInfo["amount"], "12.00");
  });
  center.addObserver(first, "tick", [&](const Notification&) { order.push_back("first"); });
  center.addObserver(first, "tock", [&](const Notification&) { order.push_back("tock"); });

  center.post("tick", 7, Value{{"amount", "12.00"}});
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));

  order.clear();
  center.post("tock");
  EXPECT_EQ(order, (std::vector<std::string>{"tock"}));
}

TEST(NotificationCenterTest, ObserverThatWentAwayIsNotCalled) {
  NotificationCenter center;
  int calls = 0;
  int unownedCalls = 0;
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "ping", [&](const Notification&) { ++calls; });
  // Without an owner the returned handle is the only way to end this observation.
  auto unowned = center.addObserver(nullptr, "ping", [&](const Notification&) { ++unownedCalls; });
  center.post("ping");
  // Once its owner is released, the first observation is skipped even though it was never removed.
  listener.reset();
  center.post("ping");
  EXPECT_EQ(calls, 1);

  // Without an observer the observation lasts until it is removed.
  EXPECT_EQ(unownedCalls, 2);
  center.removeObservation(unowned);
  center.post("ping");
  EXPECT_EQ(unownedCalls, 2);
}

TEST(NotificationCenterTest, RemovalByObservationObserverAndName) {
  NotificationCenter center;
  auto a = std::make_shared<Listener>();
  auto b = std::make_shared<Listener>();
  // The handler captures a raw pointer: capturing the shared_ptr would keep the listener alive and
  // tie its lifetime to the observation.
  auto record = [](const std::shared_ptr<Listener>& who, std::string what) {
    return [who = who.get(), what](const Notification&) { who->heard.push_back(what); };
  };
  auto aOne = center.addObserver(a, "one", record(a, "a1"));
  center.addObserver(a, "two", record(a, "a2"));
  center.addObserver(a, "three", record(a, "a3"));
  center.addObserver(b, "one", record(b, "b1"));
  center.addObserver(b, "two", record(b, "b2"));

  center.removeObservation(aOne);
  center.removeObserver(a.get(), "two");
  center.removeObserver(b.get());
  // After the three removals only a's "three" observation is left, so a hears just "a3" and b
  // hears nothing.
  for (const char* name : {"one", "two", "three"}) center.post(name);

  EXPECT_EQ(a->heard, std::vector<std::string>{"a3"});
  EXPECT_TRUE(b->heard.empty());
}

// Handlers may change the observations and post while a post is under way.
TEST(NotificationCenterTest, HandlersMayObserveRemoveAndPostDuringAPost) {
  NotificationCenter center;
  auto a = std::make_shared<Listener>();
  auto b = std::make_shared<Listener>();
  auto late = std::make_shared<Listener>();
  std::vector<std::string> order;

  // During the post this handler removes b, adds a "late" observer and posts "nested", which is
  // delivered before the handler returns.
  center.addObserver(a, "go", [&](const Notification&) {
    order.push_back("a");
    center.removeObserver(b.get());  // b is not called in this post any more
    center.addObserver(late, "go", [&](const Notification&) { order.push_back("late"); });
    center.post("nested");
  });
  center.addObserver(b, "go", [&](const Notification&) { order.push_back("b"); });
  center.addObserver(a, "nested", [&](const Notification&) { order.push_back("nested"); });

  center.post("go");
  // On the first post, b was removed before its turn and late, added during the post, is not
  // called.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "nested"}));

  order.clear();
  // On the second post, late (added on the first post) runs after a and nested, and b stays
  // removed.
  center.post("go");
  // The observer that a's handler adds this time waits for the next post.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "nested", "late"}));
}

TEST(NotificationCenterTest, PostsFromManyThreads) {
  NotificationCenter center;
  auto listener = std::make_shared<Listener>();
  std::atomic<int> calls{0};
  center.addObserver(listener, "count", [&](const Notification&) { ++calls; });
  std::vector<std::thread> threads;
  // Four threads each post 200 times, so 800 calls are expected from the one lasting observer.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        center.post("count");
        // Each transient owner dies at the end of its iteration, which leaves expired observations
        // that race with the posts and must never be called.
        auto transient = std::make_shared<Listener>();
        center.addObserver(transient, "count", [](const Notification&) {});
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls, 800);
}

}  // namespace
}  // namespace platform
