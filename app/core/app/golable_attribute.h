#pragma once
// Global access to the process-wide objects that the application delegate owns, and the
// weak registry of objects that must react to a logout.
#include <any>
#include <memory>
#include <vector>

class ApplicationData;
class VLAccountModel;
class VLSwiperContext;

// An object that reacts to a logout; `sender` is what caused it.
class VLAuthentication {
 public:
  virtual ~VLAuthentication() = default;
  virtual void logoutSender(const std::any& sender) = 0;
};

// What the application delegate owns for the life of the process.
class VLApplicationObjects {
 public:
  virtual ~VLApplicationObjects() = default;
  virtual std::shared_ptr<ApplicationData> appData() const = 0;
  virtual std::shared_ptr<VLAccountModel> accountModel() const = 0;
  virtual std::shared_ptr<VLSwiperContext> swiperContext() const = 0;
};

// The logout registry: weak entries, never compacted; a released object leaves a null slot.
using AuthenticationRegistry = std::vector<std::weak_ptr<VLAuthentication>>;

class GolableAttribute {
 public:
  static std::shared_ptr<VLApplicationObjects> appDelegate();
  static std::shared_ptr<ApplicationData> applicationData();
  // Always the current session: the fresh one after a logout.
  static std::shared_ptr<VLAccountModel> accountModel();
  static std::shared_ptr<VLSwiperContext> swiperContext();

  // Kept as the context attribute "AuthenticationItem"; created empty on first use.
  static std::shared_ptr<AuthenticationRegistry> weakAuthenticationItems();
  // No duplicate check: an object added twice is called twice.
  static void addAuthenticationItem(const std::shared_ptr<VLAuthentication>& item);
  static void removeAuthenticationItem(const VLAuthentication* item);
  // Sends logoutSender to every live entry in order, then clears every context attribute
  // except the registry itself.
  static void logout(const std::any& sender);
};

inline constexpr const char* kAuthenticationItemKey = "AuthenticationItem";
