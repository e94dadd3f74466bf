/*
 * Reports facts about the device: the uname machine name, the first non-loopback link-layer
 * address that is six bytes long, a vendor identifier and a settable system version. The last two
 * live in one process-wide DeviceState and are used under its mutex. The vendor identifier is read
 * from "vendor-id" in the sandbox library folder. When that file is missing or does not hold UUID
 * text, a new UUID is made and written there. The value is cached together with the sandbox
 * generation it came from, so after a sandbox change the next call reads the new sandbox's file.
 * Switching the facility off only hides the cached value and does not clear it.
 */
#include "platform/foundation/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"

namespace platform {
namespace {

struct DeviceState {
  std::mutex mutex;
  bool vendorIdentifierAvailable = true;
  std::string systemVersion = "9.0";
  // The vendor identifier of the sandbox it was read from; empty until read.
  std::string vendorIdentifier;
  // When the current Sandbox::generation differs from this, the next call reloads the identifier.
  uint64_t vendorIdentifierGeneration = 0;
};

DeviceState& state() {
  static auto* instance = new DeviceState;
  return *instance;
}

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Dashes sit at offsets 8, 13, 18 and 23 of the 8-4-4-4-12 layout. Every other character must
    // be a hex digit, in either case.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string readOrMakeVendorIdentifier() {
  auto file = Sandbox::library() / "vendor-id";
  if (auto bytes = readFileBytes(file)) {
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Trailing whitespace, such as a final newline, is dropped before the check.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
      text.remove_suffix(1);
    }
    if (isUuidText(text)) return std::string(text);
  }
  std::string made = makeUuidString();
  // When the write fails the identifier still holds for this process.
  writeFileAtomically(file, Bytes(made.begin(), made.end()));
  return made;
}

}  // namespace

std::string Device::hardwareModel() {
  utsname names{};
  if (uname(&names) != 0) return "unknown";
  return names.machine;
}

std::optional<std::string> Device::macAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::optional<std::string> found;
  // Stops at the first match. Entries with no address or of another family, such as IPv4 ones, are
  // skipped.
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen != 6) continue;
    // Six two-digit groups and five colons make 17 characters, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", link->sll_addr[0],
                  link->sll_addr[1], link->sll_addr[2], link->sll_addr[3], link->sll_addr[4],
                  link->sll_addr[5]);
    found = text;
  }
  freeifaddrs(list);
  return found;
}

std::optional<std::string> Device::vendorIdentifier() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.vendorIdentifierAvailable) return std::nullopt;
  const uint64_t generation = Sandbox::generation();
  // The mutex stays held across the file read and write, so concurrent first callers share one
  // identifier instead of each making its own.
  if (s.vendorIdentifier.empty() || s.vendorIdentifierGeneration != generation) {
    s.vendorIdentifierGeneration = generation;
    s.vendorIdentifier = readOrMakeVendorIdentifier();
  }
  return s.vendorIdentifier;
}

void Device::setVendorIdentifierAvailable(bool available) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.vendorIdentifierAvailable = available;
}

std::string Device::systemVersion() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.systemVersion;
}

// strtod stops at the second dot, so "9.3.1" reads 9.3, and text with no leading number gives 0.
double Device::systemVersionNumber() { return std::strtod(systemVersion().c_str(), nullptr); }

void Device::setSystemVersion(std::string version) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.systemVersion = std::move(version);
}

}  // namespace platform
