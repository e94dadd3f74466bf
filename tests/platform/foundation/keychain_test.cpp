/*
 * Tests the shared Keychain through add, find, update and remove, with its storage file under the
 * sandbox root that SandboxTest provides. Matching ignores case for text attributes and compares
 * binary attributes byte for byte. Some attributes decide whether two items are the same item
 * (account, class, and for keys keyType and applicationTag), while label does not. The tests also
 * check that items are written to an owner-only plist, that the store follows Sandbox::setRoot,
 * and what happens when the file is damaged or cannot be written.
 */
#include "platform/foundation/keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/sandbox.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

// Copies the secret's characters as raw bytes with no terminator, so "0ABC" becomes the four bytes
// that the tests compare against.
KeychainItem item(Value attributes, const std::string& secret) {
  return KeychainItem{std::move(attributes), Bytes(secret.begin(), secret.end())};
}

// The tests change copies of this generic-password attribute set to find out which attributes make
// an item distinct.
Value udidAttributes() {
  return Value{{"class", "genp"},
               {"description", "UUID"},
               {"generic", Value::binary({'U', 'U', 'I', 'D'})},
               {"account", ""},
               {"label", ""},
               {"accessGroup", "TEAM.app.velmora.shared"}};
}

class KeychainTest : public velmora::test::SandboxTest {
 protected:
  std::filesystem::path keychainFile() const { return sandboxRoot() / "Library" / "keychain.plist"; }
  // Every test uses the same process-wide instance, so the switch tests depend on this one object
  // re-reading its file after Sandbox::setRoot.
  Keychain& keychain = Keychain::shared();
};

TEST_F(KeychainTest, AddFindUpdateRemove) {
  ASSERT_EQ(keychain.add(item(udidAttributes(), "0ABC")), KeychainStatus::success);

  // Texts match without case; binary values by equality.
  auto found = keychain.find(Value{{"class", "GENP"},
                                   {"description", "uuid"},
                                   {"generic", Value::binary({'U', 'U', 'I', 'D'})}});
  // The query differs from the stored item in case ("GENP", "uuid") and still matches exactly one
  // item.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].data, Bytes({'0', 'A', 'B', 'C'}));
  EXPECT_EQ(found[0].attributes["accessGroup"], "TEAM.app.velmora.shared");
  // The binary bytes differ in case, so nothing matches: case is ignored only for text.
  EXPECT_TRUE(keychain.find(Value{{"generic", Value::binary({'u', 'u', 'i', 'd'})}}).empty());
  // An attribute the item does not have ("service") rules it out, so every query key must match.
  EXPECT_TRUE(keychain.find(Value{{"class", "genp"}, {"service", "none"}}).empty());

  // Selects by class, merges in a label and replaces the data with "0X"; the lookup on the next
  // lines finds it by that label.
  EXPECT_EQ(keychain.update(Value{{"class", "genp"}}, Value{{"label", "device id"}},
                            Bytes{'0', 'X'}),
            KeychainStatus::success);
  found = keychain.find(Value{{"label", "DEVICE ID"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].data, Bytes({'0', 'X'}));
  // An update whose query matches nothing reports itemNotFound, even with no attributes and no
  // data to change.
  EXPECT_EQ(keychain.update(Value{{"class", "keys"}}, Value::object(), std::nullopt),
            KeychainStatus::itemNotFound);

  EXPECT_EQ(keychain.remove(Value{{"class", "genp"}, {"generic", Value::binary({'U', 'U', 'I', 'D'})}}),
            KeychainStatus::success);
  EXPECT_TRUE(keychain.find(Value{{"class", "genp"}}).empty());
  // A second remove of an item that is already gone reports itemNotFound, not success.
  EXPECT_EQ(keychain.remove(Value{{"class", "genp"}}), KeychainStatus::itemNotFound);
}

TEST_F(KeychainTest, DuplicatesAreRefused) {
  ASSERT_EQ(keychain.add(item(udidAttributes(), "first")), KeychainStatus::success);
  // Identical identifying attributes are refused even though the secret differs.
  EXPECT_EQ(keychain.add(item(udidAttributes(), "second")), KeychainStatus::duplicateItem);

  // A label is not identifying, so it does not make an item different.
  auto relabelled = udidAttributes();
  relabelled["label"] = "other";
  EXPECT_EQ(keychain.add(item(relabelled, "third")), KeychainStatus::duplicateItem);

  // Another account, another class or another tag is another item.
  auto otherAccount = udidAttributes();
  otherAccount["account"] = "merchant";
  EXPECT_EQ(keychain.add(item(otherAccount, "x")), KeychainStatus::success);
  auto otherClass = udidAttributes();
  otherClass["class"] = "keys";
  EXPECT_EQ(keychain.add(item(otherClass, "x")), KeychainStatus::success);

  // For class "keys", changing applicationTag from 'ta' to 'tb' is enough to make a distinct item.
  Value key{{"class", "keys"}, {"keyType", "rsa"}, {"applicationTag", Value::binary({'t', 'a'})}};
  EXPECT_EQ(keychain.add(item(key, "der")), KeychainStatus::success);
  EXPECT_EQ(keychain.add(item(key, "der")), KeychainStatus::duplicateItem);
  key["applicationTag"] = Value::binary({'t', 'b'});
  EXPECT_EQ(keychain.add(item(key, "der")), KeychainStatus::success);

  // An update that would make two items the same is refused and changes nothing.
  EXPECT_EQ(keychain.update(Value{{"account", "merchant"}}, Value{{"account", ""}}, Bytes{'y'}),
            KeychainStatus::duplicateItem);
  // The refused update left the merchant item with its original data 'x' and not 'y'.
  auto merchant = keychain.find(Value{{"account", "merchant"}});
  ASSERT_EQ(merchant.size(), 1u);
  EXPECT_EQ(merchant[0].data, Bytes{'x'});
}

TEST_F(KeychainTest, ItemsPersistOwnerOnlyAndFollowTheSandbox) {
  ASSERT_EQ(keychain.add(item(udidAttributes(), "persisted")), KeychainStatus::success);
  struct stat info {};
  ASSERT_EQ(::stat(keychainFile().c_str(), &info), 0);
  // Only the owner's read and write bits are set, and no group or other bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const auto first = Sandbox::root();
  // After this switch the keychain reads a different, empty location, so it finds nothing.
  Sandbox::setRoot(sandboxRoot() / "elsewhere");
  EXPECT_TRUE(keychain.find(Value{{"class", "genp"}}).empty());

  // Back at the first root, the item is read from disk again.
  Sandbox::setRoot(first);
  auto found = keychain.find(Value{{"class", "genp"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].data, Bytes({'p', 'e', 'r', 's', 'i', 's', 't', 'e', 'd'}));
  // Attributes read back from disk equal the originals, including the empty strings and the binary
  // "generic" value.
  EXPECT_EQ(found[0].attributes, udidAttributes());
}

TEST_F(KeychainTest, DamagedFileStartsEmptyAndIsKeptAside) {
  std::filesystem::create_directories(keychainFile().parent_path());
  // A truncated plist that cannot be parsed.
  std::ofstream(keychainFile()) << "<plist><dict><key>broken";
  Sandbox::setRoot(sandboxRoot());  // makes the keychain read the file again
  EXPECT_TRUE(keychain.find(Value::object()).empty());
  auto aside = keychainFile();
  // The unreadable file is moved aside under this suffix rather than deleted.
  aside += ".damaged";
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(keychain.add(item(udidAttributes(), "new")), KeychainStatus::success);
}

TEST_F(KeychainTest, FailedWriteReportsIoErrorAndKeepsNothing) {
  // A folder where the file belongs makes the final rename fail, even for root.
  std::filesystem::create_directories(keychainFile());
  Sandbox::setRoot(sandboxRoot());
  // The directory at the file path makes the save fail, so add reports ioError.
  EXPECT_EQ(keychain.add(item(udidAttributes(), "lost")), KeychainStatus::ioError);
  // A failed save also leaves nothing in memory, so an item that is not on disk is never found.
  EXPECT_TRUE(keychain.find(Value::object()).empty());
}

}  // namespace
}  // namespace platform
