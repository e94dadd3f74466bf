#pragma once
// The simulated reader: a driver that needs no hardware. It holds a reader's key set in
// memory and encrypts as the framework expects a reader to (key data, PIN block, MAC, track 2
// under a dynamic key). Key sets come from the definition's "posDevices" or from key files
// under Documents/CSN/; test cards from the definition's "cards" or the saved track-2 list.
//
// Operation bodies run on swiperQueue; the questions to the delegates, their answers
// (selectPOSSubDeviceDesc, selectCard) and the building of the record run on the main thread.
// The key state is shared between them under one lock.
#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/swiper/base_swiper.h"
#include "app/swiper/device/fake/fake_swiper_crypto.h"

class CSNInfo;
class CardInfo;
class SwipeInfo;

class FakeSwiper : public VLBaseSwiper {
 public:
  static constexpr int32_t kCapability = VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard;
  static constexpr const char* kCancelTitle = "取消";
  // Action-sheet tags: the list of serials, the list of saved track-2 texts.
  static constexpr int kSerialSheetTag = 1;
  static constexpr int kTrack2SheetTag = 2;

  explicit FakeSwiper(platform::Value config);

  // --- the reader contract ---------------------------------------------------------------
  // Asks the delegates to choose a key set (swiperDidChangeSearchDevices with "posDevices");
  // ends when the choice arrives, or by the 60 s time-out.
  void connect(VLSwiperCompletion complete) override;
  // The chosen "posDevices" entry (a platform::Value): loads it and ends the connection with
  // the serial. An empty entry returns false and ends nothing; an entry without its seven
  // keys, or whose keys do not decrypt, ends the connection with a failure and returns false.
  bool selectPOSSubDeviceDesc(const std::any& desc, int64_t index) override;
  // After a 1.0 s hold, asks the delegates for a test card and reads it into a record.
  void swipe(VLSwiperCompletion complete) override;
  void encryptKeyData(const std::string& text, VLSwiperCompletion complete) override;
  void encryptPin(const std::string& pin, VLSwiperCompletion complete) override;
  // The simulated reader has no amount operation of its own: the amount block is encrypted
  // like any key data (key 13), so that a purchase runs on it end to end.
  void encryptAmount(const std::string& amount, VLSwiperCompletion complete) override {
    encryptKeyData(amount, std::move(complete));
  }
  void encryptMac(const std::string& text, VLSwiperCompletion complete) override;
  bool isConnected() override { return true; }
  // Forgets the serial and the key set; the working keys stay until the next load.
  void disconnect() override;

  // --- key sets and test mode -------------------------------------------------------------
  // The key file of `serial`: success with the serial, or a failure with the file's problem.
  VLSwiperResultRef loadCSN(const std::string& serial);
  // Loads a key set and takes its serial; false (nothing changed) when its keys are unusable.
  bool loadCSNInfo(const std::shared_ptr<CSNInfo>& info);
  // Enters test mode with a recorded reading's factor and dynamic key (hex).
  void loadFactor(std::string factor, std::string dynamicKey);
  bool testMode() const;
  // false also drops the test factor and test dynamic key.
  void setTestMode(bool testMode);
  // Loads the key set of the record's serial and enters test mode with its time and dynamic
  // key, so that its fields can be decrypted and its MAC recomputed.
  void configSwiper(const std::shared_ptr<SwipeInfo>& info, VLSwiperCompletion complete);

  // Session key 13, 14, 15 or 16 of the current reading; nullopt for another index or when
  // no key set, factor or dynamic key is there.
  std::optional<platform::Bytes> keyWithIndex(int index) const;
  std::optional<std::string> encryptTrack2(const std::string& track2) const;
  // The inverse of the reader's output for key 13 (text), 14 (PIN digits) or 16 (track 2);
  // nullopt for 15 (a MAC has no inverse) and for any other index.
  std::optional<std::string> decode(const std::string& cipher, int keyIndex) const;

  static std::optional<platform::Bytes> cryptWithKey(const platform::Bytes& key,
                                                     const platform::Bytes& data, bool encrypt) {
    return FakeSwiperCrypto::cryptWithKey(key, data, encrypt);
  }
  static std::optional<platform::Bytes> calMac(const platform::Bytes& key, const platform::Bytes& data) {
    return FakeSwiperCrypto::calMac(key, data);
  }
  static std::optional<platform::Bytes> bytesXOR(const platform::Bytes& a, const platform::Bytes& b) {
    return FakeSwiperCrypto::bytesXOR(a, b);
  }
  static platform::Bytes trimDataForString(const platform::Bytes& data) {
    return FakeSwiperCrypto::trimDataForString(data);
  }

  // --- test cards ---------------------------------------------------------------------------
  // Adds a track 2 to the saved list (sorted by card number) unless present; false for a text
  // that is not a track 2.
  static bool saveTrack2(const std::string& track2);
  // Keeps the completion (replacing an earlier one) and asks the delegates for a card.
  void loadCard(VLSwiperCompletion complete);
  // The card choice: an empty text returns false; a text that is not a track 2 gives the
  // pending card completion code 15 and returns false. The index is not used.
  bool selectCard(const std::optional<std::string>& track2, int64_t index);
  // A serial choice "<serial>=...": INT64_MAX cancels the connection (code 7) and returns false.
  bool selectPOSDeviceDesc(const std::optional<std::string>& desc, int64_t index);
  // A button of the serial sheet (tag 1) or of the saved-card sheet (tag 2).
  void actionSheetClickedButtonAtIndex(int tag, const std::string& buttonTitle, int64_t buttonIndex);

  std::shared_ptr<CSNInfo> csnInfo() const;
  std::shared_ptr<CardInfo> cardInfo() const;
  void setCardInfo(std::shared_ptr<CardInfo> card);
  // The dynamic key of the last reading.
  platform::Bytes dynamicKey() const;

 private:
  std::shared_ptr<FakeSwiper> self();
  void showSelectCSN();
  void showSelectCard();
  // Ends the connection that waits for a key-set choice.
  void finishConnect(VLSwiperResultRef result);
  // Runs the pending card completion once with `result`.
  void answerCard(VLSwiperResultRef result);
  // The record of a chosen card, or a failure.
  VLSwiperResultRef readCard(const std::shared_ptr<CardInfo>& card);
  // A body that answers at once, after `hold` seconds.
  void runEncryption(double hold, std::function<VLSwiperResultRef()> body, VLSwiperCompletion complete);
  std::optional<platform::Bytes> keyLocked(int index) const;

  mutable std::mutex mutex_;
  std::optional<FakeSwiperCrypto::WorkingKeys> keys_;
  platform::Bytes dynamicKey_;
  std::string testFactor_;
  std::string testDynamicKey_;
  std::shared_ptr<CSNInfo> csnInfo_;
  bool testMode_ = false;
  std::shared_ptr<CardInfo> cardInfo_;
  VLSwiperCompletion loadCardCallBack_;
  std::optional<VLOperationId> connectOperation_;
};
