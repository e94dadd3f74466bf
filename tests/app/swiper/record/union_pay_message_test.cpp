/*
 * Checks that UnionPayMessageMaker turns an EncCUPInfo or a SwipeInfo record into one exact XML
 * string. That string is a declaration, then a cupMobile root holding a transaction element typed
 * by the caller, the set fields in a fixed order, and a trailing mac element. Each test fills a
 * record through setters, generates the string, and compares or searches it. Most tests then
 * re-parse it with pugixml to prove it is well formed and that escaped values read back unchanged.
 * The last test copies fields from SwipeInfo into EncCUPInfo and back again.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "app/swiper/record/enc_cup_info.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/record/union_pay_message_maker.h"

namespace {

// Every generated message starts with this declaration, so expected bodies are prefixed with it
// and compared byte for byte.
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// parse_declaration keeps the declaration node instead of skipping it. A failed parse is reported
// with pugixml's description and the full text but does not stop the test, and the document is
// returned anyway.
pugi::xml_document parse(const std::string& xml) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_declaration);
  EXPECT_TRUE(parsed) << parsed.description() << "\n" << xml;
  return doc;
}

// Fields left unset produce no element, so only submitTime, transAmount and mac appear; the type
// already ends in ".APReq" and stays unchanged.
TEST(UnionPayMessage, MinimalRecordMatchesTheWireForm) {
  EncCUPInfo info;
  info.setSubmitTime("20160504090807");
  info.setTransAmount("A1B2C3");
  info.setTransAmount_currency("156");
  info.setMac("0A1B2C3D");
  std::string xml = UnionPayMessageMaker::generationMessageDataWithCupInfo(info, "Purchase.APReq");
  // mac is a sibling of transaction inside cupMobile, not a child of it.
  EXPECT_EQ(xml, std::string(kDeclaration) +
                     R"(<cupMobile application="UPCards" version="1.01">)"
                     R"(<transaction type="Purchase.APReq">)"
                     R"(<submitTime>20160504090807</submitTime>)"
                     R"(<transAmount currency="156">A1B2C3</transAmount>)"
                     R"(</transaction><mac>0A1B2C3D</mac></cupMobile>)");
  auto doc = parse(xml);
  EXPECT_STREQ(doc.child("cupMobile").child("transaction").child("transAmount").attribute("currency").value(), "156");
}

// The expected string fixes the element order, so reordering the maker's output fails here even if
// the XML stays equivalent.
TEST(UnionPayMessage, RecordFieldsInWeightOrder) {
  SwipeInfo record;  // spID "0001" and securityChipTp "51" from a fresh record
  record.setTime("20160504090807");
  record.setEncMerchantID("M1");
  record.setMerchantName("Shop");
  record.setMerchantCountry("156");
  record.setEncTerminalID("T1");
  record.setEncOrderID("O1");
  record.setEncPin("");  // empty: no "pin" element at all
  record.setEncTrack2("E2");
  record.setCsn("CSN9");
  record.setDcData("9F26");
  record.setIcNumber("001");
  record.setDynamicKey("DK");
  record.setMac("MAC1");
  std::string xml = UnionPayMessageMaker::generationMessageDataWithSwipeInfo(record, "Purchase");
  // Merchant, terminal and order values become attributes of empty elements, while card data
  // become text elements; DCData is written after ICNumber although it was set before it.
  EXPECT_EQ(xml, std::string(kDeclaration) +
                     R"(<cupMobile application="UPCards" version="1.01"><transaction type="Purchase">)"
                     R"(<submitTime>20160504090807</submitTime>)"
                     R"(<merchant id="M1" name="Shop" country="156"/>)"
                     R"(<terminal id="T1"/><order id="O1"/>)"
                     R"(<track2Data>E2</track2Data><cardSerialNumber>CSN9</cardSerialNumber>)"
                     R"(<dynamicKeyData>DK</dynamicKeyData><securityChipTp>51</securityChipTp>)"
                     R"(<SpId>0001</SpId><ICNumber>001</ICNumber><DCData>9F26</DCData>)"
                     R"(</transaction><mac>MAC1</mac></cupMobile>)");
  // Only well-formedness is checked; the parsed document is discarded.
  parse(xml);
}

TEST(UnionPayMessage, RequestSuffixIsAddedOnlyForMessageRecords) {
  EncCUPInfo info;
  info.setMac("M");
  // Parses without checking the result, so a failed parse yields an empty type string rather than
  // an error.
  auto typeOf = [](const std::string& xml) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    return std::string(doc.child("cupMobile").child("transaction").attribute("type").value());
  };
  // "Purchase" gains ".APReq", a type already ending in ".APReq" is not doubled, and the SwipeInfo
  // path never adds the suffix.
  EXPECT_EQ(typeOf(UnionPayMessageMaker::generationMessageDataWithCupInfo(info, "Purchase")), "Purchase.APReq");
  EXPECT_EQ(typeOf(UnionPayMessageMaker::generationMessageDataWithCupInfo(info, "Purchase.APReq")), "Purchase.APReq");
  SwipeInfo record;
  EXPECT_EQ(typeOf(UnionPayMessageMaker::generationMessageDataWithSwipeInfo(record, "Purchase")), "Purchase");
}

TEST(UnionPayMessage, MarkupInValuesIsEscapedAndParsesBack) {
  // The value holds all five characters XML reserves, so every entity form is exercised.
  const std::string name = R"(A&B <"Shop"> 'x')";
  EncCUPInfo info;
  info.setMerchant_name(name);
  info.setServiceInfo(name);
  info.setTrack2Data("0123456789ABCDEF");
  info.setMac("M");
  // The type itself holds < and &; it must be escaped inside the attribute and still get the
  // ".APReq" suffix.
  std::string xml = UnionPayMessageMaker::generationMessageDataWithCupInfo(info, "Pay<&>");
  // find proves only one escaped occurrence; the parse below checks both the name attribute and
  // the serviceInfo text.
  EXPECT_NE(xml.find("A&amp;B &lt;&quot;Shop&quot;&gt; &apos;x&apos;"), std::string::npos);
  EXPECT_NE(xml.find("<track2Data>0123456789ABCDEF</track2Data>"), std::string::npos);

  auto doc = parse(xml);
  auto transaction = doc.child("cupMobile").child("transaction");
  EXPECT_EQ(std::string(transaction.attribute("type").value()), "Pay<&>.APReq");
  EXPECT_EQ(std::string(transaction.child("merchant").attribute("name").value()), name);
  EXPECT_EQ(std::string(transaction.child_value("serviceInfo")), name);
}

// Without a mac, no mac element is written; the parse still proves the closing tags balance.
TEST(UnionPayMessage, NoMacMeansNoMacElement) {
  EncCUPInfo info;
  info.setSubmitTime("1");
  std::string xml = UnionPayMessageMaker::generationMessageDataWithCupInfo(info, "Purchase");
  EXPECT_EQ(xml.find("<mac"), std::string::npos);
  parse(xml);
}

// Differently named fields map across: encAccount becomes accountNumber1 and encCurrency becomes
// transAmount_currency. SpId takes the fresh record's "0001", and track3Data stays empty because
// the record had none.
TEST(EncCUPInfo, CopiesBothWays) {
  SwipeInfo record;
  record.setEncAccount("ACC");
  record.setEncCurrency("CUR");
  record.setDcData("9F");
  record.setServiceInfo("S");
  EncCUPInfo info(record);
  EXPECT_EQ(info.accountNumber1(), "ACC");
  EXPECT_EQ(info.transAmount_currency(), "CUR");
  EXPECT_EQ(info.SpId(), "0001");
  EXPECT_FALSE(info.track3Data());

  info.setTrack3Data("T3");
  // isICMode follows DCData: with "9F" it is true, and after DCData is cleared to nullopt the
  // regenerated record reports false.
  auto back = info.genSwipeInfo();
  EXPECT_EQ(back->encAccount(), "ACC");
  EXPECT_EQ(back->encCurrency(), "CUR");
  EXPECT_EQ(back->serviceInfo(), "S");
  EXPECT_TRUE(back->isICMode());
  info.setDCData(std::nullopt);
  EXPECT_FALSE(info.genSwipeInfo()->isICMode());
}

}  // namespace
