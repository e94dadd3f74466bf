#pragma once
// The payment gateway the app talks to in tests and demos: HTTPS on a loopback port with the
// certificate the app pins, the RSA key exchange, DES-encrypted fields, Lua-chunk replies,
// in-memory merchants and sessions, and faults on demand.
//
//   sim::SimulatedGateway gateway;
//   gateway.start();                  // a free port
//   app.setGateway(gateway.baseUrl()); // "https://127.0.0.1:<port>/vlpySft/"
//   gateway.injectLoginExpired();     // the next request answers "99"
//
// Requests are answered on the server's own threads; every method here is thread-safe.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/value.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/gateway_state.h"
#include "sim/gateway/gateway_types.h"
#include "sim/gateway/merchant.h"
#include "sim/gateway/merchant_notices.h"

namespace sim {

class SimulatedGateway {
 public:
  struct Options {
    uint16_t port = 0;             // 0: any free port
    bool bytecodeReplies = false;  // compiled Lua chunks instead of source text
  };

  SimulatedGateway();
  explicit SimulatedGateway(Options options);
  ~SimulatedGateway();  // stops
  SimulatedGateway(const SimulatedGateway&) = delete;
  SimulatedGateway& operator=(const SimulatedGateway&) = delete;

  // Listening ---------------------------------------------------------------------------
  bool start();  // false when the port cannot be bound
  // Closes the port; requests held back by a delay are released at once.
  void stop();
  bool isRunning() const;
  uint16_t port() const;
  std::string baseUrl() const;  // "https://127.0.0.1:<port>/vlpySft/"

  // Replies ----------------------------------------------------------------------------
  void setBytecodeReplies(bool on);
  void setVersionInfo(VersionInfo info);
  VersionInfo versionInfo() const;
  // Banner records (dictionaries) answered for a showTab code ("01" home, "02" services).
  void setBanners(const std::string& showTab, platform::Value list);
  // The SMS code every code request "sends" ("123456").
  void setVerificationCode(std::string code);
  // Whether "X-VLTerminalUserID" goes out before a merchant logs in (default yes: the app's
  // login screen waits for one).
  void setTerminalIdBeforeLogin(bool on);

  // Merchants --------------------------------------------------------------------------
  void addMerchant(Merchant merchant);  // replaces one with the same account
  std::optional<Merchant> merchant(const std::string& account) const;
  // Changes a merchant in place; false when there is none.
  bool updateMerchant(const std::string& account, const std::function<void(Merchant&)>& change);
  // Adds a notice for the merchant, or replaces the one with the same id; either way the
  // next poll sends it. False when there is no such merchant.
  bool addNotice(const std::string& account, MerchantNotice notice);
  std::vector<MerchantNotice> notices(const std::string& account) const;

  // Readers -----------------------------------------------------------------------------
  // What the gateway answers for a reader serial; a serial never set is not bound. `merchant`
  // is the account a bound reader belongs to; a `message` replaces the usual text of status
  // replies ("" sends none).
  //   gateway.setSwiperState("CSN01", sim::SwiperState::bound, "demo01");
  void setSwiperState(const std::string& csn, SwiperState state, std::string merchant = {},
                      std::optional<std::string> message = std::nullopt);
  // nullopt while the gateway has never heard of the serial.
  std::optional<SwiperRecord> swiperState(const std::string& csn) const;

  // Sessions ---------------------------------------------------------------------------
  // Drops every session and key: the next request needs a key exchange ("S131").
  void forgetSessions();
  size_t sessionCount() const;

  // Faults -----------------------------------------------------------------------------
  // Each hits the next matching request (scope.persistent: every one until clearFaults).
  void injectLoginExpired(bool withMessage = true, FaultScope scope = {});       // "99"
  void injectKeyExchangeNeeded(bool withMessage = true, FaultScope scope = {});  // "S131"
  void injectErrorCode(std::string code, std::optional<std::string> message, FaultScope scope = {});
  void injectHttpStatus(int status, FaultScope scope = {});
  // Holds the reply back this long (on platform::Clock, so a fake clock releases it when
  // advanced); stop() releases it early.
  void injectDelay(platform::Clock::duration delay, FaultScope scope = {});
  void injectMalformedBody(MalformedBody kind, FaultScope scope = {});
  void clearFaults();
  // Serves the foreign certificate (or the pinned one again) by restarting the listener on
  // the same port; sessions and merchants survive. False when the port cannot be re-bound.
  bool serveForeignCertificate(bool foreign);

  // Request log ------------------------------------------------------------------------
  std::vector<ReceivedRequest> receivedRequests() const;
  // The last request of an action (any action when empty).
  std::optional<ReceivedRequest> lastRequest(const std::string& action = {}) const;
  void clearRequestLog();
  // Called on a server thread after each request has been answered.
  void setRequestObserver(std::function<void(const ReceivedRequest&)> observer);

  // Extension --------------------------------------------------------------------------
  // Adds or replaces an action; safe while running.
  void registerAction(std::string action, ActionSpec spec);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
