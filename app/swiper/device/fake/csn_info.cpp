/*
 * Loads key sets for the simulated reader, either from a key file named by the serial or from a
 * config entry. checkAvailability validates the file and returns an error text. infoWithCSN then
 * reads the file again and builds the set through initWithArray, which both loaders share.
 */
#include "app/swiper/device/fake/csn_info.h"

#include <fstream>
#include <iterator>

#include "app/core/util/reply_text.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr size_t kFieldCount = 7;
// A key file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024;

std::string missingText(const std::string& serial) { return "CSN文件不存在:" + serial; }
std::string malformedText(const std::string& serial) { return "CSN文件格式错误:" + serial; }

// A serial names a file directly under Documents/CSN/: no separators, no "." or "..".
bool isPlainFileName(const std::string& serial) {
  // Keeps the path inside Documents/CSN: a separator, a NUL, "." or ".." would name another file
  // or a directory.
  if (serial.empty() || serial == "." || serial == "..") return false;
  return serial.find_first_of("/\\") == std::string::npos && serial.find('\0') == std::string::npos;
}

std::optional<std::vector<std::string>> readFields(const std::string& serial) {
  std::error_code error;
  auto path = CSNInfo::keyFilePath(serial);
  // A missing file, a size error or a failed open gives nullopt and is reported as missing; an
  // oversize file gives no fields and is therefore reported as malformed.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::vector<std::string> fields;
  if (size > kMaxFileSize) return fields;  // unreadable as a key set: a format error
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  std::string field;
  for (char c : text) {
    // Line breaks and blanks are dropped anywhere, even inside a field, so "AB |CD\n" gives "AB"
    // and "CD". A trailing "|" adds an empty last field.
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '|') {
      fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(std::move(field));
  return fields;
}

bool isKeyText(const std::string& text) {
  // An odd-length text is accepted, decoded as if it had a leading zero.
  return !text.empty() && platform::hexDecode(text, platform::OddHexLength::leadingZero).has_value();
}

}  // namespace

std::filesystem::path CSNInfo::keyFilePath(const std::string& serial) {
  return platform::Sandbox::documents() / "CSN" / serial;
}

std::optional<std::string> CSNInfo::checkAvailability(const std::string& serial) {
  if (!isPlainFileName(serial)) return missingText(serial);
  auto fields = readFields(serial);
  if (!fields) return missingText(serial);
  // The file of serial "A1" passes only when it begins with field "A1" and at least six non-empty
  // hex texts follow; fewer fields or a different first field is a format error.
  if (fields->size() < kFieldCount || (*fields)[0] != serial) return malformedText(serial);
  for (size_t i = 1; i < kFieldCount; ++i)
    if (!isKeyText((*fields)[i])) return malformedText(serial);
  return std::nullopt;
}

std::shared_ptr<CSNInfo> CSNInfo::infoWithCSN(const std::string& serial) {
  // The file is read a second time after the check.
  if (checkAvailability(serial)) return nullptr;
  auto fields = readFields(serial);
  return fields ? initWithArray(*fields) : nullptr;
}

std::shared_ptr<CSNInfo> CSNInfo::initWithArray(const std::vector<std::string>& fields) {
  if (fields.size() < kFieldCount) return nullptr;
  auto info = std::make_shared<CSNInfo>();
  info->csn = fields[0];
  info->s13 = fields[1];
  info->s14 = fields[2];
  info->s15 = fields[3];
  info->s16 = fields[4];
  info->s20 = fields[5];
  info->m = fields[6];
  return info;
}

std::shared_ptr<CSNInfo> CSNInfo::initWithConfig(const platform::Value& entry) {
  if (!entry.is_object()) return nullptr;
  std::vector<std::string> fields;
  // Keys are read in field order so that initWithArray's positions line up; any missing key gives
  // null.
  for (const char* key : {"csn", "s13", "s14", "s15", "s16", "s20", "m"}) {
    auto field = reply::text(entry, key);
    if (!field) return nullptr;
    fields.push_back(std::move(*field));
  }
  return initWithArray(fields);
}
