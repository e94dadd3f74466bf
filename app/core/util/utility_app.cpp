/*
 * Supplies three answers that share no state: the carrier's service number from its carrier code,
 * the app's name from the main bundle's info, and a resource path stripped of its storage markers.
 */
#include <array>
#include <string_view>

#include "app/core/util/utility.h"
#include "platform/foundation/bundle.h"
#include "platform/telephony/telephony.h"

std::optional<std::string> Utility::getTelephonyPhone() {
  const auto carrier = platform::Telephony::carrierCode();
  if (!carrier) return std::nullopt;
  // These three carrier codes share one service number; any code not listed gives no value, just
  // as a missing SIM does.
  if (*carrier == "46000" || *carrier == "46002" || *carrier == "46007") return "10086";
  if (*carrier == "46001") return "10010";
  if (*carrier == "46003") return "10001";
  return std::nullopt;
}

std::optional<std::string> Utility::getAppName() {
  auto name = platform::Bundle::main().infoString("CFBundleDisplayName");
  // An empty display name counts as missing, so the bundle name is used instead.
  if (name && !name->empty()) return name;
  return platform::Bundle::main().infoString("CFBundleName");
}

std::string Utility::TreatUrl(const char* path, int& urlType) {
  // The marker's position in this list is its kind; 6 means the path had none.
  static constexpr std::array<std::string_view, 6> kMarkers = {"file:", "res:",   "net:",
                                                               "memory:", "cache:", "tmp:"};
  // The kind starts as 6 ("none") and only a marker component changes it, so a null path returns
  // "" with kind 6.
  urlType = static_cast<int>(kMarkers.size());
  std::string result;
  if (!path) return result;
  const std::string_view text(path);
  // `<=` lets the part after the last '/' be read too: "res:/img/a.png" splits into "res:", "img"
  // and "a.png"; "res:" sets kind 1 and is dropped, giving "img/a.png".
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view component = text.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;  // the root and doubled or trailing separators
    bool marker = false;
    // A marker is recognised in any position, not only the first; when several appear, the kind of
    // the last one stays.
    for (size_t kind = 0; kind < kMarkers.size(); ++kind) {
      if (component == kMarkers[kind]) {
        urlType = static_cast<int>(kind);
        marker = true;
      }
    }
    if (marker) continue;
    if (!result.empty()) result += '/';
    result += component;
  }
  return result;
}
