#pragma once
// The merchant's limits: eight display texts and the amounts transacted today and this month.
#include <string>

struct LimitInfoData {
  std::string dayLimit;
  std::string monthLimit;
  std::string debitCardLimit;
  std::string creditCardLimit;
  std::string dayMagLimit;
  std::string monthMagLimit;
  std::string icDebitCardLimit;
  std::string icCreditCardLimit;
  std::string dayTraffic;    // fen, as the server sent it
  std::string monthTraffic;  // fen, as the server sent it
};
