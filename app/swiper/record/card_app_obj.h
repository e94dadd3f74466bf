#pragma once
// One card application a chip card offers for choice (credit, debit ...).
#include <memory>
#include <string>

class CardAppObj {
 public:
  static std::shared_ptr<CardAppObj> appObjWithCode(std::string code, std::string desc);

  // The application's name as the reader's stack reports it; a driver copies the chosen
  // one into the record's cardType.
  const std::string& appCode() const { return appCode_; }
  void setAppCode(std::string code) { appCode_ = std::move(code); }
  // The label of the choice list.
  const std::string& appDescription() const { return appDescription_; }
  void setAppDescription(std::string desc) { appDescription_ = std::move(desc); }

 private:
  std::string appCode_;
  std::string appDescription_;
};
