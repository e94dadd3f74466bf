/*
 * Holds the defaults as one in-memory dictionary, loaded from a property-list file and written
 * back whole, as a binary list, through an atomic write. Every accessor takes the instance mutex.
 * unsaved_ records edits since the last load or successful write, and both saveIfChanged and the
 * exit hook consult it. standard() keeps one instance that is never destroyed and is tied to the
 * sandbox generation: after a setRoot it repoints that same object at the new file and reloads it,
 * discarding edits that were not written.
 */
#include "platform/foundation/user_defaults.h"

#include <charconv>
#include <cstdlib>
#include <cmath>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace platform {
namespace {

std::filesystem::path standardFile() {
  return Sandbox::library() / "Preferences" / "app.velmora.plist";
}

// A file that exists but does not hold a dictionary is set aside.
Value loadDefaults(const std::filesystem::path& file) {
  // A missing or empty file gives an empty dictionary and is not set aside.
  auto bytes = readFileBytes(file);
  if (!bytes || bytes->empty()) return Value::object();
  auto parsed = parsePropertyList(*bytes);
  if (parsed && parsed->is_object()) return std::move(*parsed);
  // A parse failure or a root that is not a dictionary, such as an array, moves the file aside
  // before starting empty.
  setAsideDamagedFile(file);
  return Value::object();
}

std::string numberText(double number) {
  // Whole values below 1e15 in magnitude print with no fraction, so 3.0 gives "3"; the bound also
  // keeps the int64 cast in range. Values like 2.5 or 1e20 take to_chars' shortest form, giving
  // "2.5" and "1e+20".
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<int64_t>(number));
  }
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, number);
  return std::string(text, result.ptr);
}

// The standard defaults and the sandbox generation they were read from.
std::mutex standardMutex;
UserDefaults* standardInstance = nullptr;  // never destroyed: used until the process ends
uint64_t standardGeneration = 0;

// Changes made in a sandbox that has since been replaced are not written back into it.
void saveStandardAtExit() {
  std::lock_guard lock(standardMutex);
  if (standardInstance && standardGeneration == Sandbox::generation()) {
    standardInstance->saveIfChanged();
  }
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file)
    : file_(std::move(file)), values_(loadDefaults(file_)) {}

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(standardMutex);
  const uint64_t generation = Sandbox::generation();
  if (!standardInstance) {
    // Only the first creation registers the exit hook, so it is registered once.
    standardInstance = new UserDefaults(standardFile());
    standardGeneration = generation;
    std::atexit(saveStandardAtExit);
  } else if (standardGeneration != generation) {
    // The same object follows the sandbox, so references that callers hold stay valid.
    standardGeneration = generation;
    auto file = standardFile();
    // Lock order is standardMutex, then the instance mutex; saveStandardAtExit takes them in the
    // same order through saveIfChanged.
    std::lock_guard valuesLock(standardInstance->mutex_);
    standardInstance->file_ = std::move(file);
    // Edits not yet written in the old sandbox are dropped here, not saved.
    standardInstance->values_ = loadDefaults(standardInstance->file_);
    standardInstance->unsaved_ = false;
  }
  return *standardInstance;
}

std::optional<Value> UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Returns a copy of the stored value.
  return *it;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Booleans, arrays, objects, null and binary data fall to the default case and give nullopt.
  switch (it->type()) {
    case Value::value_t::string:
      return it->get<std::string>();
    case Value::value_t::number_integer:
      return std::to_string(it->get<int64_t>());
    case Value::value_t::number_unsigned:
      return std::to_string(it->get<uint64_t>());
    case Value::value_t::number_float:
      return numberText(it->get<double>());
    default:
      return std::nullopt;
  }
}

void UserDefaults::set(const std::string& key, Value value) {
  std::lock_guard lock(mutex_);
  // Null erases the key and still marks the defaults unsaved even if the key was absent, so the
  // next saveIfChanged writes.
  if (value.is_null()) {
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
  unsaved_ = true;
}

void UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Only an actual erase marks the defaults unsaved.
  if (values_.erase(key) > 0) unsaved_ = true;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // Writes even when nothing changed.
  return persistLocked();
}

void UserDefaults::reload() {
  std::lock_guard lock(mutex_);
  // Pending edits are replaced without being written first.
  values_ = loadDefaults(file_);
  unsaved_ = false;
}

void UserDefaults::saveIfChanged() {
  std::lock_guard lock(mutex_);
  if (unsaved_) persistLocked();
}

bool UserDefaults::persistLocked() {
  Bytes bytes = writePropertyList(values_, /*binary=*/true);
  // An empty serialization counts as a failed write. A failure leaves unsaved_ set, so
  // saveIfChanged and the exit hook will try again.
  if (bytes.empty() || !writeFileAtomically(file_, bytes)) return false;
  unsaved_ = false;
  return true;
}

}  // namespace platform
