#pragma once
// Texts the screens and models show and send: money, dates, masked numbers, hexadecimal,
// check values, bank logos, and the input checks the forms run before sending anything.
// Amounts travel as whole fen in decimal text and become yuan only here, for display.
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class Utility {
 public:
  // --- Money -----------------------------------------------------------------------------
  // "￥" and the fen amount in yuan with two decimals ("150" -> "￥1.50"). The amount is the
  // number at the start of the text, read exactly and rounded half to even to the cent; a
  // missing or non-numeric amount is zero. A value may also be a number; null is missing.
  static std::string getFormatMoneyAndSymbol(const std::string& fen);
  static std::string getFormatMoneyAndSymbol(const char* fen);
  static std::string getFormatMoneyAndSymbol(const platform::Value& fen);
  // The same without the currency sign ("123456" -> "1234.56").
  static std::string getFormatMoneyNoSymbol(const std::string& fen);
  static std::string getFormatMoneyNoSymbol(const char* fen);
  static std::string getFormatMoneyNoSymbol(const platform::Value& fen);
  // A yuan text of more than 3 characters with thousands separators and two decimals
  // ("1234.5" -> "1,234.50"); no value when it is not a number. Shorter texts unchanged.
  static std::optional<std::string> formatAmount2(const std::string& yuan);
  // A yuan text as the 12-digit fen field ("12.5" -> "000000001250"); no value when the
  // text is empty, has more than one ".", or does not fit in 12 digits.
  static std::optional<std::string> formatAmount(const std::string& yuan);
  // The two halves of formatAmount: each appends its part to `amount` and answers whether
  // the part was usable.
  static bool treatLeft(std::string& amount, const std::string& input);
  static bool treatRight(std::string& amount, const std::string& input);

  // --- Dates, in the device's time zone ----------------------------------------------------
  static std::string getNowDateTime();  // "yyyyMMddHHmmss"
  static std::string getNowDate();      // "yyyy-MM-dd"
  // "yyyyMMddHHmmss" -> "yyyy-MM-dd HH:mm:ss"; no value when the text is not such a time.
  static std::optional<std::string> getFormatDate(const std::string& dateTime);
  // The text read as "yyyyMMddHHmmss" (or "yyyyMMdd" when it has 8 characters) and written
  // with the date pattern `format` ("yyyy/MM/dd"); an empty format means getFormatDate(text).
  static std::optional<std::string> getFormatDate(const std::string& date,
                                                  const std::string& format);

  // --- Masks -------------------------------------------------------------------------------
  // "6222021234567890" -> "6222 **** **** 7890"; 7 characters or fewer unchanged.
  static std::string encryptCardID(const std::string& cardNumber);
  // Groups of four characters joined by blanks; 4 characters or fewer unchanged.
  static std::string getFormatCardID(const std::string& text);
  // "138 0013 8000" -> "138****8000"; no value for the empty text.
  static std::optional<std::string> maskMobile(const std::string& mobile);
  // `pad` repeated in front of the text until it has `totalCount` characters.
  static std::string leftPadding(const std::string& text, int totalCount, const std::string& pad);

  // --- Bytes and check values --------------------------------------------------------------
  static std::optional<std::string> toHexString(const platform::Bytes& data);  // "00AB"
  static std::string crc32(const platform::Bytes& data);  // zlib's CRC-32 in decimal

  // --- Lookups -----------------------------------------------------------------------------
  // The logo image of the bank whose name contains `bankName`; "bankDefault.png" for none.
  static std::string getBankLogoWithName(const std::string& bankName);
  // The logo of the bank that issued the card, known by the number's prefix; no value for
  // the empty text; "bankDefault.png" for an issuer without a logo of its own.
  static std::optional<std::string> getBankLogo(const std::string& cardNumber);
  // The carrier's service number ("10086"), or no value for an unknown carrier or no SIM.
  static std::optional<std::string> getTelephonyPhone();
  // The application's display name, or its bundle name.
  static std::optional<std::string> getAppName();
  // A resource path without its storage marker ("res:/img/a.png" -> "img/a.png"); `urlType`
  // gets the marker's kind: 0 file:, 1 res:, 2 net:, 3 memory:, 4 cache:, 5 tmp:, 6 none.
  static std::string TreatUrl(const char* path, int& urlType);

  // --- Identity and card checks ------------------------------------------------------------
  // The 35 area codes of identity-card numbers with their region names; a new table per call.
  static std::map<std::string, std::string> GetAreaCode();
  // An error text, or no value when the identity-card number is valid.
  static std::optional<std::string> IDCardValidate(const std::string& number,
                                                   bool isInclude15Digit);
  // The Luhn check of a card number with `length` extra check digits (callers pass 0).
  static bool isLegalCard(const std::string& cardNumber, int length);
  // Whether the 8-digit "yyyyMMdd" text is a day of the calendar.
  static bool isLegalDate(const std::string& date);
  static bool isLeapYear(int year);
  // 11 characters, a leading "1", and one integer.
  static bool checkMobile(const std::string& mobile);

  // --- Character classes: 0 digits, 1 ASCII letters, anything else both --------------------
  static bool checkChar(const std::string& text, int type);
  // Only ASCII letters and digits, at least one of each.
  static bool checkCharIsAlphaAndNum(const std::string& text);
  // The text without the characters outside the class.
  static std::string convertString(const std::string& text, int type);
  // One integer (or floating-point number), allowing white space around it.
  static bool isPureInt(const std::string& text);
  static bool isPureFloat(const std::string& text);
  // Whether the text holds punctuation that names and amounts must not contain.
  static bool containSpecialSymbolInString(const std::string& text);
};
