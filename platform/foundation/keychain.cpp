/*
 * Keeps keychain items in a binary property list, keychain.plist, in the sandbox library folder,
 * written with mode 0600. One process-wide Store caches the item list and reloads it when the
 * sandbox generation changes. Every public call holds the Store's mutex for its whole run. add,
 * update and remove change a copy of the list and pass it to replace, which makes the copy current
 * only after the file write succeeds. Lookups need every query attribute to match, with texts
 * compared without regard to ASCII case. Uniqueness is judged by class plus the six identifying
 * attributes.
 */
#include "platform/foundation/keychain.h"

#include <array>
#include <mutex>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace platform {
namespace {

// The attributes that tell one item from another of the same class.
constexpr std::array<const char*, 6> kIdentifyingAttributes = {
    "service", "account", "accessGroup", "applicationTag", "generic", "description"};

// Only ASCII letters are folded, so "ABC" equals "abc" while other bytes must match exactly.
// Unequal lengths fail at once.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Texts match without regard to case; every other kind of value by equality.
bool sameValue(const Value& wanted, const Value& held) {
  if (wanted.is_string() && held.is_string()) {
    return sameText(wanted.get_ref<const std::string&>(), held.get_ref<const std::string&>());
  }
  return wanted == held;
}

// An empty dictionary matches every item, and a query that is not a dictionary matches none.
bool matches(const Value& query, const KeychainItem& item) {
  if (!query.is_object()) return false;
  for (const auto& [name, wanted] : query.items()) {
    auto held = item.attributes.find(name);
    if (held == item.attributes.end() || !sameValue(wanted, *held)) return false;
  }
  return true;
}

// Whether `existing` stands in the way of `candidate`: the same class, and the same value for
// every identifying attribute that the candidate has.
bool collides(const KeychainItem& existing, const KeychainItem& candidate) {
  auto classOf = [](const KeychainItem& item) {
    auto it = item.attributes.find("class");
    return it == item.attributes.end() ? Value() : *it;
  };
  // An item without a class compares as null, so two class-less items pass this step.
  if (!sameValue(classOf(candidate), classOf(existing))) return false;
  for (const char* name : kIdentifyingAttributes) {
    auto wanted = candidate.attributes.find(name);
    // An attribute the candidate lacks is ignored, so a candidate with only a class collides with
    // any item of that class.
    if (wanted == candidate.attributes.end()) continue;
    auto held = existing.attributes.find(name);
    if (held == existing.attributes.end() || !sameValue(*wanted, *held)) return false;
  }
  return true;
}

// The class and identifying attributes of an item, as they stand.
Value identity(const KeychainItem& item) {
  Value key = Value::object();
  for (const char* name : kIdentifyingAttributes) {
    // update compares this before and after a change to tell whether the attributes that collides
    // reads were touched.
    if (auto it = item.attributes.find(name); it != item.attributes.end()) key[name] = *it;
  }
  if (auto it = item.attributes.find("class"); it != item.attributes.end()) key["class"] = *it;
  return key;
}

class Store {
 public:
  // The items of the current sandbox, read again when the sandbox root has changed.
  std::vector<KeychainItem>& items() {
    const uint64_t generation = Sandbox::generation();
    // Also loads on first use, when no generation has been recorded yet.
    if (!loaded_ || generation != generation_) {
      generation_ = generation;
      file_ = Sandbox::library() / "keychain.plist";
      items_ = load(file_);
      loaded_ = true;
    }
    return items_;
  }

  // Writes `items` and makes them current; on failure nothing changes.
  bool replace(std::vector<KeychainItem> items) {
    Value list = Value::array();
    for (const auto& item : items) {
      list.push_back({{"attributes", item.attributes}, {"data", Value::binary(item.data)}});
    }
    Bytes bytes = writePropertyList(list, /*binary=*/true);
    // An empty encoding counts as failure and is never written, so it cannot truncate the file.
    // items_ changes only after the write succeeds.
    if (bytes.empty() || !writeFileAtomically(file_, bytes, 0600)) return false;
    items_ = std::move(items);
    return true;
  }

  // Public so each Keychain call can hold it across items() and replace(); Store itself does not
  // lock.
  std::mutex mutex;

 private:
  static std::vector<KeychainItem> load(const std::filesystem::path& file) {
    std::vector<KeychainItem> items;
    auto bytes = readFileBytes(file);
    // A missing or empty file means there are no items yet.
    if (!bytes || bytes->empty()) return items;
    auto list = parsePropertyList(*bytes);
    if (!list || !list->is_array()) {
      // A file that does not parse as a list is moved aside, so the next replace does not
      // overwrite it, and the store starts empty.
      setAsideDamagedFile(file);
      return items;
    }
    for (const auto& entry : *list) {
      // Entries without a dictionary of attributes are dropped. An entry without binary data keeps
      // an empty secret.
      if (!entry.is_object()) continue;
      auto attributes = entry.find("attributes");
      auto data = entry.find("data");
      if (attributes == entry.end() || !attributes->is_object()) continue;
      KeychainItem item;
      item.attributes = *attributes;
      if (data != entry.end() && data->is_binary()) item.data = data->get_binary();
      items.push_back(std::move(item));
    }
    return items;
  }

  bool loaded_ = false;
  uint64_t generation_ = 0;
  std::filesystem::path file_;
  std::vector<KeychainItem> items_;
};

Store& store() {
  static auto* instance = new Store;
  return *instance;
}

// Attributes given as null are removed from the item.
void mergeAttributes(Value& into, const Value& changes) {
  for (const auto& [name, value] : changes.items()) {
    if (value.is_null()) {
      into.erase(name);
    } else {
      into[name] = value;
    }
  }
}

}  // namespace

Keychain& Keychain::shared() {
  static auto* instance = new Keychain;
  return *instance;
}

KeychainStatus Keychain::add(const KeychainItem& item) {
  // A non-dictionary attributes value gives an item with no attributes at all.
  KeychainItem added{Value::object(), item.data};
  // Null attributes are absent ones, as they would be once read back from the file.
  if (item.attributes.is_object()) mergeAttributes(added.attributes, item.attributes);

  auto& s = store();
  std::lock_guard lock(s.mutex);
  auto& items = s.items();
  for (const auto& existing : items) {
    if (collides(existing, added)) return KeychainStatus::duplicateItem;
  }
  auto next = items;
  next.push_back(std::move(added));
  return s.replace(std::move(next)) ? KeychainStatus::success : KeychainStatus::ioError;
}

std::vector<KeychainItem> Keychain::find(const Value& query) const {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  std::vector<KeychainItem> found;
  for (const auto& item : s.items()) {
    if (matches(query, item)) found.push_back(item);
  }
  return found;
}

KeychainStatus Keychain::update(const Value& query, const Value& attributes,
                                const std::optional<Bytes>& data) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  // Every match is changed in this copy before anything is written, so either all matches change
  // or none do.
  auto next = s.items();
  std::vector<size_t> reidentified;
  bool found = false;
  for (size_t i = 0; i < next.size(); ++i) {
    if (!matches(query, next[i])) continue;
    found = true;
    const Value before = identity(next[i]);
    if (attributes.is_object()) mergeAttributes(next[i].attributes, attributes);
    if (data) next[i].data = *data;
    // Items whose identity did not change are not checked again below, so changing only "label"
    // cannot fail with duplicateItem.
    if (identity(next[i]) != before) reidentified.push_back(i);
  }
  if (!found) return KeychainStatus::itemNotFound;
  // An update may not make an item collide with another one.
  for (size_t i : reidentified) {
    for (size_t j = 0; j < next.size(); ++j) {
      // Each changed item is tested as the candidate against every other item of the updated list,
      // including others changed by this same call.
      if (j != i && collides(next[j], next[i])) return KeychainStatus::duplicateItem;
    }
  }
  return s.replace(std::move(next)) ? KeychainStatus::success : KeychainStatus::ioError;
}

KeychainStatus Keychain::remove(const Value& query) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  auto next = s.items();
  auto before = next.size();
  // Removes every match, not just the first, so an empty query removes all items.
  std::erase_if(next, [&](const KeychainItem& item) { return matches(query, item); });
  if (next.size() == before) return KeychainStatus::itemNotFound;
  return s.replace(std::move(next)) ? KeychainStatus::success : KeychainStatus::ioError;
}

}  // namespace platform
