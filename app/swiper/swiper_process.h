#pragma once
// VLSwiperProcess (app/swiper/swiper_process.h): one card reading against the context's current
// driver, as a chain of actions: swipe, PIN, chip step, encrypt, MAC, message. It tells the
// context's delegates about each stage and lets them pause before four points; a paused reading
// resumes with continueProcess. Main thread only.
//
// Each driver operation is tagged with the reading and action it belongs to; a completion that
// arrives after its reading finished, or after the reading moved on, is ignored.
#include <cstdint>
#include <memory>
#include <string>

#include "app/swiper/swiper_function.h"

class SwipeInfo;
class VLSwiperContext;
class VLSwiperEncoder;
class VLBaseSwiper;
class VLSwiperProcessDelegate;

enum ProcessAction : uint64_t {
  ProcessActionNone = 0,
  ProcessActionSwipe = 1,
  ProcessActionInputPIN = 2,
  ProcessActionEMV = 3,
  ProcessActionEncrypt = 4,
  ProcessActionCalMAC = 5,
  ProcessActionGenXML = 6,
};

const char* processActionName(uint64_t action);

class VLSwiperProcess : public std::enable_shared_from_this<VLSwiperProcess> {
  struct Token {};

 public:
  // init / initWithContext:. Without a context the shared context is used.
  static std::shared_ptr<VLSwiperProcess> create(std::shared_ptr<VLSwiperContext> context = nullptr);
  VLSwiperProcess(Token, std::shared_ptr<VLSwiperContext> context);
  ~VLSwiperProcess();

  // Begins a new reading at the swipe step; nothing happens when the driver is not available.
  void start();
  void beginAction(uint64_t action);
  // Steps.
  void swipeCard();
  void inputPin();
  void beginEMV();
  void encrypt();
  void calMac();
  void genXML();

  // Repeats the swipe step after a failed swipe (no notifySwipe).
  void reswipe();
  // The PIN typed on the phone.
  void appDidInputPin(const std::string& pin);
  void dealResult(VLSwiperResultRef result);
  void actionFailed(uint64_t action);
  void actionComplete(uint64_t action);
  void nextMove();
  void continueBeforeAciton(uint64_t action);
  // Resumes a paused reading.
  void continueProcess();
  void finishedWithResult(VLSwiperResultRef result);
  void notifyReswipe(VLSwiperResultRef result);
  // Ends the reading with code 7.
  void cancel();
  // Stops the driver's pending operation, if any.
  void stop();
  void requestSelectApplications(const std::any& apps) {}
  void appDidSelectApplication(const std::any& app) {}

  // --- fields -----------------------------------------------------------------------------
  bool stopped() const { return stopped_; }
  void setStopped(bool stopped) { stopped_ = stopped; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& transactionType() const { return transactionType_; }
  void setTransactionType(std::string type) { transactionType_ = std::move(type); }
  const std::shared_ptr<SwipeInfo>& swipeInfo() const { return swipeInfo_; }
  // Created on first use with this process's context.
  std::shared_ptr<VLSwiperEncoder> encoder();
  void setEncoder(std::shared_ptr<VLSwiperEncoder> encoder) { encoder_ = std::move(encoder); }
  uint64_t currentAction() const { return currentAction_; }
  uint64_t nextAction() const { return nextAction_; }
  const VLSwiperResultRef& lastActionResult() const { return lastActionResult_; }
  // Kept for the owner; the process tells only the context's delegates.
  std::shared_ptr<void> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<void> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<VLSwiperProcessDelegate> uiDelegate() const { return uiDelegate_.lock(); }
  void setUiDelegate(std::weak_ptr<VLSwiperProcessDelegate> delegate) { uiDelegate_ = std::move(delegate); }
  std::shared_ptr<VLSwiperContext> swiperContext() const;
  void setSwiperContext(std::weak_ptr<VLSwiperContext> context) { context_ = std::move(context); }
  // A reading is under way (started and not finished).
  bool isRunning() const { return static_cast<bool>(actionCallBack_); }

 private:
  std::shared_ptr<VLBaseSwiper> currentSwiper() const;
  // The completion for the operation of the current action of the current reading.
  VLSwiperCompletion callbackForCurrentAction();
  // Asks one pause question of every delegate; the last responder decides `stopped`.
  template <class Question>
  void askDelegates(Question question);

  bool stopped_ = false;
  std::string name_;
  std::string transactionType_;
  std::shared_ptr<SwipeInfo> swipeInfo_;
  std::shared_ptr<VLSwiperEncoder> encoder_;
  uint64_t currentAction_ = ProcessActionNone;
  uint64_t nextAction_ = ProcessActionNone;
  VLSwiperResultRef lastActionResult_;
  std::weak_ptr<void> delegate_;
  std::weak_ptr<VLSwiperProcessDelegate> uiDelegate_;
  std::weak_ptr<VLSwiperContext> context_;
  VLSwiperCompletion actionCallBack_;
  // Identity of the reading and of the operation step within it.
  uint64_t reading_ = 0;
  uint64_t step_ = 0;
};
