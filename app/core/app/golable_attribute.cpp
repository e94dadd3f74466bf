/*
 * Reaches the application delegate's shared objects and keeps the logout registry as a context
 * attribute of ApplicationData. Each accessor returns null when the delegate isn't a
 * VLApplicationObjects, and the registry functions then do nothing. logout calls each live entry,
 * then wipes the context attributes and puts the registry back under its key.
 */
#include "app/core/app/golable_attribute.h"

#include "app/core/app/application_data.h"
#include "platform/ui/application.h"

std::shared_ptr<VLApplicationObjects> GolableAttribute::appDelegate() {
  return std::dynamic_pointer_cast<VLApplicationObjects>(platform::Application::shared().delegate());
}

std::shared_ptr<ApplicationData> GolableAttribute::applicationData() {
  auto delegate = appDelegate();
  return delegate ? delegate->appData() : nullptr;
}

std::shared_ptr<VLAccountModel> GolableAttribute::accountModel() {
  auto delegate = appDelegate();
  return delegate ? delegate->accountModel() : nullptr;
}

std::shared_ptr<VLSwiperContext> GolableAttribute::swiperContext() {
  auto delegate = appDelegate();
  return delegate ? delegate->swiperContext() : nullptr;
}

std::shared_ptr<AuthenticationRegistry> GolableAttribute::weakAuthenticationItems() {
  auto data = applicationData();
  if (!data) return nullptr;
  auto stored = data->applicationContextAttributeForKey(kAuthenticationItemKey);
  // A value of another type stored under the key is replaced by a new empty registry.
  if (auto* registry = std::any_cast<std::shared_ptr<AuthenticationRegistry>>(&stored)) return *registry;
  auto registry = std::make_shared<AuthenticationRegistry>();
  data->setApplicationContextAttribute(registry, kAuthenticationItemKey);
  return registry;
}

void GolableAttribute::addAuthenticationItem(const std::shared_ptr<VLAuthentication>& item) {
  if (auto registry = weakAuthenticationItems()) registry->push_back(item);
}

void GolableAttribute::removeAuthenticationItem(const VLAuthentication* item) {
  auto registry = weakAuthenticationItems();
  if (!registry) return;
  for (auto it = registry->begin(); it != registry->end(); ++it) {
    // Only the first match is removed; a released entry locks to null, so passing nullptr removes
    // the first released slot.
    if (it->lock().get() == item) {
      registry->erase(it);
      return;
    }
  }
}

void GolableAttribute::logout(const std::any& sender) {
  auto registry = weakAuthenticationItems();
  if (!registry) return;
  // The count is read again after each call: an entry may register or leave meanwhile.
  for (size_t i = 0; i < registry->size(); ++i) {
    if (auto item = (*registry)[i].lock()) item->logoutSender(sender);
  }
  auto data = applicationData();
  // Clearing drops the registry along with every other attribute, so it is stored again right
  // after.
  data->removeApplicationContextAttribute();
  data->setApplicationContextAttribute(registry, kAuthenticationItemKey);
}
