/*
 * Builds the cupMobile request in two stages: properties_apsWithObject turns the encrypted
 * card-data fields into a tree of elements and attributes, and writeMessage wraps that tree in
 * transaction, mac and root elements. getXMLWithDictionary then writes the tree recursively, with
 * getPropertiesWithDictionary supplying each element's attributes. Order comes from weightOf
 * alone: each object's keys are stable-sorted by weight, and attributes are weighed as
 * element_attribute. The order of insertion into the tree therefore matters only among keys of
 * equal weight.
 */
#include "app/swiper/record/union_pay_message_maker.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/swiper/record/enc_cup_info.h"
#include "app/swiper/record/swipe_info.h"

namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
constexpr std::string_view kRequestSuffix = ".APReq";

bool hasText(const EncCUPInfo::Text& text) { return text && !text->empty(); }

// Keys of an object other than the content key, sorted by weight (ties keep their order).
std::vector<std::string> keysByWeight(const platform::Value& object, const std::string& prefix) {
  std::vector<std::string> keys;
  // The content key is left out because it is written as the element's content, not as an
  // attribute or a child.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() != UnionPayMessageMaker::kTextKey) keys.push_back(it.key());
  // The prefix lets attributes be weighed by their full name; "version" under "cupMobile" weighs
  // -1 and follows "application" at -2.
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    return UnionPayMessageMaker::weightOf(prefix + a) < UnionPayMessageMaker::weightOf(prefix + b);
  });
  return keys;
}

std::string writeMessage(const EncCUPInfo& info, const std::string& type) {
  platform::Value transaction = platform::Value::object();
  transaction["type"] = type;
  // The transaction's child elements form its content, while its type travels as an attribute.
  transaction[UnionPayMessageMaker::kTextKey] = UnionPayMessageMaker::properties_apsWithObject(info);

  platform::Value content = platform::Value::object();
  content["transaction"] = std::move(transaction);
  // A message is always written after the MAC step; without a MAC there is no element.
  if (hasText(info.mac())) content["mac"] = {{UnionPayMessageMaker::kTextKey, *info.mac()}};

  platform::Value root = platform::Value::object();
  root["application"] = "UPCards";
  root["version"] = "1.01";
  root[UnionPayMessageMaker::kTextKey] = std::move(content);

  platform::Value tree = platform::Value::object();
  tree["cupMobile"] = std::move(root);
  // The declaration is prepended as is; the tree has a single key, so the output holds exactly one
  // root element.
  return kDeclaration + UnionPayMessageMaker::getXMLWithDictionary(tree);
}

}  // namespace

float UnionPayMessageMaker::weightOf(const std::string& name) {
  static const std::unordered_map<std::string, float> kWeights = {
      {"cupMobile_application", -2}, {"cupMobile_version", -1}, {"transaction", 0.5f},
      {"transaction_type", 3},       {"submitTime", 4},         {"merchant", 4.5f},
      {"merchant_id", 5},            {"merchant_name", 6},      {"merchant_country", 7},
      {"terminal", 7.5f},            {"terminal_id", 8},        {"order", 8.5f},
      {"order_id", 9},               {"transAmount", 11},       {"transAmount_currency", 12},
      {"accountNumber1", 16},        {"pin", 17},               {"track2Data", 25},
      {"track3Data", 26},            {"cardSerialNumber", 28},  {"accountNumber2", 33},
      {"expireDate", 34},            {"serviceInfo", 35},       {"dynamicKeyData", 36},
      {"securityChipTp", 37},        {"SpId", 38},              {"ICNumber", 39},
      {"SysProvide", 40},            {"DCData", 251},           {"mac", 255},
      {kTextKey, 9999},
  };
  auto it = kWeights.find(name);
  // Unknown names weigh 0, so they sort after the negative root attributes but before transaction
  // at 0.5 and before submitTime at 4.
  return it == kWeights.end() ? 0.0f : it->second;
}

std::string UnionPayMessageMaker::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Works byte by byte; multi-byte UTF-8 text passes through unchanged, since none of its bytes
  // equal these five ASCII characters.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnionPayMessageMaker::generationMessageDataWithSwipeInfo(
    const SwipeInfo& info, const std::string& transactionType) {
  return writeMessage(EncCUPInfo(info), transactionType);
}

std::string UnionPayMessageMaker::generationMessageDataWithCupInfo(
    const EncCUPInfo& info, const std::string& transactionType) {
  std::string type = transactionType;
  // A type "Pay" becomes "Pay.APReq", while "Pay.APReq" is kept as it is.
  if (!type.ends_with(kRequestSuffix)) type += kRequestSuffix;
  return writeMessage(info, type);
}

platform::Value UnionPayMessageMaker::properties_apsWithObject(const EncCUPInfo& info) {
  platform::Value children = platform::Value::object();
  for (const EncCUPInfo::Field& field : EncCUPInfo::fields()) {
    const EncCUPInfo::Text& value = field.get(info);
    std::string name = field.name;
    // mac is skipped because writeMessage writes it as a sibling after transaction, not inside it.
    if (name == "mac" || !hasText(value)) continue;
    size_t underscore = name.find('_');
    // A name without an underscore becomes its own element with the value as content: pin holding
    // "AB12" gives <pin>AB12</pin>.
    if (underscore == std::string::npos) {
      children[name] = {{kTextKey, *value}};
      continue;
    }
    // A name such as transAmount_currency becomes attribute currency of element transAmount; the
    // contains check keeps whatever that element already holds.
    std::string element = name.substr(0, underscore);
    if (!children.contains(element)) children[element] = platform::Value::object();
    children[element][name.substr(underscore + 1)] = *value;
  }
  return children;
}

std::string UnionPayMessageMaker::getXMLWithDictionary(const platform::Value& node) {
  if (node.is_string()) return escape(node.get<std::string>());
  if (!node.is_object()) return "";
  std::string xml;
  for (const std::string& name : keysByWeight(node, "")) {
    const platform::Value& element = node[name];
    std::string content;
    // Only an object holding the content key has content; a text content is escaped, and an object
    // content is written recursively as child elements.
    if (element.is_object() && element.contains(kTextKey))
      content = getXMLWithDictionary(element[kTextKey]);
    std::string attributes = getPropertiesWithDictionary(element, name);
    // Empty content, whether absent or an empty text, gives a self-closing tag that still carries
    // its attributes.
    if (!content.empty())
      xml += "<" + name + attributes + ">" + content + "</" + name + ">";
    else
      xml += "<" + name + attributes + "/>";
  }
  return xml;
}

std::string UnionPayMessageMaker::getPropertiesWithDictionary(const platform::Value& element,
                                                              const std::string& title) {
  if (!element.is_object()) return "";
  std::string text;
  for (const std::string& key : keysByWeight(element, title + "_")) {
    const platform::Value& value = element[key];
    // A text is written without JSON quotes, while other values go through dump, so the number 3
    // becomes "3".
    std::string valueText = value.is_string() ? value.get<std::string>() : value.dump();
    text += " " + key + "=\"" + escape(valueText) + "\"";
  }
  return text;
}

std::string UnionPayMessageMaker::getXMLPropertyFormatByString(const std::string& name) {
  // A format pattern with %@ as its placeholder; nothing here fills it in.
  return "<" + name + ">%@</" + name + ">";
}
