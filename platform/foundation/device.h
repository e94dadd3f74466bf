#pragma once
// Facts about the device the app runs on.
#include <optional>
#include <string>

namespace platform {

class Device {
 public:
  // The hardware model name (uname's machine field).
  static std::string hardwareModel();
  // The MAC address of the first non-loopback interface as "AA:BB:CC:DD:EE:FF".
  static std::optional<std::string> macAddress();
  // The identifier for this app's vendor: an upper-case UUID text made once and kept in the
  // sandbox; nullopt while the facility is switched off (tests switch it off).
  static std::optional<std::string> vendorIdentifier();
  static void setVendorIdentifierAvailable(bool available);
  // The operating-system version the app believes it runs on ("9.0" by default).
  static std::string systemVersion();
  // The same as a number for comparisons ("9.3.1" reads 9.3).
  static double systemVersionNumber();
  static void setSystemVersion(std::string version);
};

}  // namespace platform
