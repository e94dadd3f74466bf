#pragma once
// Writes the UnionPay "cupMobile" request: root "cupMobile" (application "UPCards", version
// "1.01"), a "transaction" element with its type and the encrypted card data, then "mac".
// Elements and attributes are written in a fixed weight order; there is no whitespace
// between elements. Texts and attribute values are escaped (& < > " ') so that any value
// yields well-formed XML; hexadecimal values come out unchanged.
//
// The intermediate tree: an element is an object from attribute name to value, in which the
// key kTextKey holds the content, a text or an object from child name to child element.
#include <string>

#include "platform/foundation/value.h"

class EncCUPInfo;
class SwipeInfo;

class UnionPayMessageMaker {
 public:
  UnionPayMessageMaker() = delete;

  static constexpr const char* kTextKey = "TEXT_DOMAIN_SIGNKEY";

  // The record's encrypted data under the transaction type, used unchanged.
  static std::string generationMessageDataWithSwipeInfo(const SwipeInfo& info,
                                                        const std::string& transactionType);
  // ".APReq" is appended to the type unless it already ends so.
  static std::string generationMessageDataWithCupInfo(const EncCUPInfo& info,
                                                      const std::string& transactionType);

  // The transaction's child elements (everything but the MAC), by field name.
  static platform::Value properties_apsWithObject(const EncCUPInfo& info);
  // A text node comes back escaped; an object of elements is written in weight order;
  // anything else gives an empty text.
  static std::string getXMLWithDictionary(const platform::Value& node);
  // The attribute text of one element: ` key="value"` per attribute, in weight order.
  static std::string getPropertiesWithDictionary(const platform::Value& element,
                                                 const std::string& title);
  // "<name>%@</name>".
  static std::string getXMLPropertyFormatByString(const std::string& name);

  // The order weight of an element or of "element_attribute"; 0 for unknown names.
  static float weightOf(const std::string& name);
  static std::string escape(const std::string& text);
};
