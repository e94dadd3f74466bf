/*
 * Runs a whole stripe-card purchase against the simulated reader, from connecting through the
 * service to the upload XML, and checks every cipher text against values worked out again with the
 * reference DES helpers. PurchaseScreen is the delegate the process calls back. It fills the
 * amount and currency into the shared record when the card is read, answers the PIN request on a
 * later main-queue turn, and keeps the final result. Connecting, typing the PIN and finishing all
 * arrive as main-queue work, so the test pumps the main run loop at each stage and drains it
 * before counting.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "platform/foundation/dispatch_queue.h"
#include "tests/app/swiper/fake/fake_swiper_fixture.h"

namespace {

using platform::Bytes;
using reference::fromHex;
using reference::macBlock;
using reference::toHex;

// What the swipe screens do during a reading: set the amount once the card is read, type the
// PIN on the phone pad when asked, and keep the outcome.
class PurchaseScreen : public VLSwiperContextDelegate {
 public:
  // Weak, so a PIN answer posted after the process is gone finds nothing and is dropped. It is
  // filled in only after VLSwiperProcess::create, once the delegate is already registered.
  std::weak_ptr<VLSwiperProcess> process;
  VLSwiperResultRef finished;
  // Kept apart from `finished` so the test can prove processFinished ran exactly once, not just
  // that some result arrived.
  int finishedCount = 0;
  // One entry per PIN request, holding the appInput flag as given.
  std::vector<bool> pinQuestions;

  // Fills the record in place through the shared pointer. setPlainAmount(1000, 12) gives
  // "000000001000", the text the expected amount cipher text is computed from.
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>& info) override {
    info->setPlainAmount(1000, 12);
    info->setPlainCurrency("156");
    info->setAmountEncType(1);  // the simulated reader has no amount operation of its own
    return true;
  }
  // The answer is posted rather than given here, so appDidInputPin reaches the process only after
  // notifyInputPin has returned, on a fresh main-queue turn.
  void notifyInputPin(VLSwiperProcess&, bool appInput) override {
    pinQuestions.push_back(appInput);
    platform::onMain([weak = process] {
      if (auto p = weak.lock()) p->appDidInputPin("123456");
    });
  }
  void processFinished(VLSwiperProcess&, VLSwiperResultRef result) override {
    finished = std::move(result);
    ++finishedCount;
  }
};

// Zero-pads to whole 8-byte DES blocks, with no length or 0x80 marker. "156" (3 bytes) becomes 8
// bytes, "000000001000" (12) becomes 16 and the 19-digit account becomes 24. Text already a
// multiple of 8 is left as it is.
Bytes keyBlock(const std::string& text) {
  Bytes block(text.begin(), text.end());
  while (block.size() % 8) block.push_back(0);
  return block;
}

class ReadingSessionTest : public FakeSwiperTest {};

TEST_F(ReadingSessionTest, StripeCardPurchaseFromConnectToMessage) {
  auto device = std::make_shared<VLSwiperDevice>(definition(), "mock");
  auto service = context_->useServiceByConfigration(device);
  ASSERT_TRUE(service);
  auto reader = service->currentSwiper();
  // Makes sure the configuration chose the simulated reader, whose outputs the reference
  // computations below model.
  ASSERT_EQ(reader->className(), "FakeSwiper");

  // Connect: the reader asks which key set it holds; the developer picks the first.
  questions_->onDevices = [](const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) {
    swiper->selectPOSSubDeviceDesc(devices.at(0), 0);
  };
  VLSwiperResultRef connected;
  service->connectSwiper([&](VLSwiperResultRef result) { connected = result; });
  // If pumpUntil gives up and returns false, the assertion ends the test before `connected` is
  // dereferenced.
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return connected != nullptr; }));
  ASSERT_TRUE(connected->isSuccess()) << connected->message();
  EXPECT_TRUE(reader->deviceAvailable());

  // The reading: the card is chosen when the reader asks, the PIN typed on the phone.
  answerCardsWith();
  auto screen = std::make_shared<PurchaseScreen>();
  context_->addDelegate(screen);
  auto process = VLSwiperProcess::create(context_);
  screen->process = process;
  process->setName("Purchase");
  process->setTransactionType("Purchase.APReq");
  process->start();
  // The predicate runs on every pump pass, so letHoldsPass is applied again and again until the
  // process finishes, not just once.
  ASSERT_TRUE(velmora::test::pumpUntil([&] {
    letHoldsPass(reader);
    return screen->finishedCount > 0;
  }));
  // Lets any late-posted work, such as a second processFinished, run before the count is checked,
  // so the equality with 1 means something.
  platform::RunLoop::main().drain();
  EXPECT_EQ(screen->finishedCount, 1);
  ASSERT_TRUE(screen->finished && screen->finished->isSuccess()) << screen->finished->message();
  EXPECT_EQ(screen->pinQuestions, std::vector<bool>{true});

  auto info = screen->finished->objectValue<SwipeInfo>();
  ASSERT_TRUE(info);
  // Every session key below is derived from factor, and its first 14 characters must equal the
  // record time.
  const std::string factor = reader->factor();
  EXPECT_EQ(info->time(), factor.substr(0, 14));
  EXPECT_EQ(info->csn(), kSerial);

  // Every cipher text, recomputed from the key set with OpenSSL.
  const Bytes k13 = keys_.sessionKey(13, factor, {});
  const Bytes k14 = keys_.sessionKey(14, factor, {});
  const Bytes k15 = keys_.sessionKey(15, factor, {});
  // Only key 16 also takes the dynamic key. sessionKey encrypts that key under the derived key, so
  // the track key changes with each record, while keys 13 to 15 ignore the empty third argument.
  const Bytes trackKey = keys_.sessionKey(16, factor, fromHex(*info->dynamicKey()));
  EXPECT_EQ(info->encTrack2(), reference::track2Record(kTrack2, trackKey));
  // The expected PIN block is the digit count 06, then the typed digits, then F padding to 8
  // bytes, all encrypted under key 14.
  EXPECT_EQ(info->encPin(), toHex(reference::des(k14, fromHex("06123456FFFFFFFF"))));
  EXPECT_EQ(info->encAmount(), toHex(reference::des(k13, keyBlock("000000001000"))));
  EXPECT_EQ(info->encCurrency(), toHex(reference::des(k13, keyBlock("156"))));
  EXPECT_EQ(info->encAccount(), toHex(reference::des(k13, keyBlock("6222021234567890123"))));
  EXPECT_EQ(info->encExpireDate(), toHex(reference::des(k13, keyBlock("2512"))));

  // Space-joined in the same relative order joinMac uses for these fields. The MAC is the first 4
  // bytes of the last CBC block of macBlock's padding under key 15.
  const std::string macInput = *info->time() + " " + *info->encAmount() + " " + *info->encCurrency() + " " +
                               *info->encAccount() + " " + *info->encTrack2() + " " + kSerial;
  EXPECT_EQ(info->mac(), toHex(reference::cbcMac4(k15, macBlock(macInput))));

  // The message carries the same record.
  ASSERT_TRUE(info->upXML());
  pugi::xml_document doc;
  // pugixml's load_string result converts to false on malformed XML, which stops the test before
  // empty nodes are read.
  ASSERT_TRUE(doc.load_string(info->upXML()->c_str()));
  auto root = doc.child("cupMobile");
  EXPECT_STREQ(root.attribute("application").value(), "UPCards");
  EXPECT_STREQ(root.child("transaction").attribute("type").value(), "Purchase.APReq");
  // child_value returns an empty string for a missing element, so a missing element fails the
  // comparison instead of crashing.
  EXPECT_EQ(root.child("transaction").child_value("track2Data"), *info->encTrack2());
  EXPECT_EQ(root.child("transaction").child_value("pin"), *info->encPin());
  EXPECT_EQ(root.child_value("mac"), *info->mac());
}

}  // namespace
