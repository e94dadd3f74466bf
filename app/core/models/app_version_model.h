#pragma once
// Asks the gateway whether a newer release exists, whether it must be installed and what
// its notes say; the same reply switches downgraded card transactions on or off.
#include <optional>
#include <string>

#include "app/core/net/base_model.h"

class VLAppVersionModel : public BaseModel {
 public:
  // The application's own version: the bundle's unless set.
  const std::string& version();
  void setVersion(std::string v) { version_ = std::move(v); }

  std::string seviceVer;
  std::string dgTrade;
  std::string descriptions;
  std::string url;
  std::string forcedUpdate;
  std::string helpPath;

  // Whether the server's version is newer, comparing the dot-separated parts as numbers.
  bool hasHighterVersion();
  bool isForcedUpdate() const;
  bool isIgnoredVer();
  bool isSuportTrade();

  void rmCheckVerWithResponseHandler(ModelCompleteBlock response);
  void rmVersionDescWithResponseHandler(ModelCompleteBlock response);

  bool updateContentFromDictionary(const platform::Value& dict, HttpService& service) override;

  // -1, 0 or 1 as `a` is older than, equal to or newer than `b` ("3.10.0" is newer than "3.9.0").
  static int compareVersions(const std::string& a, const std::string& b);

 private:
  platform::Value requestFields();
  std::string version_;
};
