/*
 * Stores the named methods, keyed properties and associated values in one Dynamic record of three
 * maps. The record is made on the first definition, so an object that never uses them holds only a
 * null pointer. Until then every query answers false, empty or null, and removals on such an
 * object do nothing.
 */
#include "platform/ui/object.h"

#include <map>

namespace platform {

struct Object::Dynamic {
  std::map<std::string, std::function<void()>> selectors;
  struct Key {
    std::function<void(const std::any&)> setter;
    std::function<std::any()> getter;
  };
  std::map<std::string, Key> keys;
  std::map<std::string, std::any> associated;
};

Object::Object() = default;
Object::~Object() = default;

Object::Dynamic& Object::dynamic() {
  if (!dynamic_) dynamic_ = std::make_unique<Dynamic>();
  return *dynamic_;
}

void Object::defineSelector(const std::string& name, std::function<void()> body) {
  // An empty body removes the name instead of storing it.
  if (body) {
    dynamic().selectors[name] = std::move(body);
  } else if (dynamic_) {
    dynamic_->selectors.erase(name);
  }
}

bool Object::respondsToSelector(const std::string& name) const {
  // An empty name is never answered.
  return dynamic_ && !name.empty() && dynamic_->selectors.count(name) > 0;
}

bool Object::performSelector(const std::string& name) {
  if (!respondsToSelector(name)) return false;
  // A copy: the method may redefine or remove itself while it runs.
  auto body = dynamic_->selectors.at(name);
  body();
  return true;
}

void Object::defineKey(const std::string& key, std::function<void(const std::any&)> setter,
                       std::function<std::any()> getter) {
  dynamic().keys[key] = {std::move(setter), std::move(getter)};
}

bool Object::respondsToKey(const std::string& key) const {
  return dynamic_ && dynamic_->keys.count(key) > 0;
}

bool Object::setValueForKey(const std::string& key, const std::any& value) {
  if (!respondsToKey(key)) return false;
  // A key defined with no setter is read-only and reports false.
  auto setter = dynamic_->keys.at(key).setter;
  if (!setter) return false;
  try {
    setter(value);
  } catch (const std::bad_any_cast&) {
    return false;
  }
  return true;
}

std::any Object::valueForKey(const std::string& key) const {
  if (!respondsToKey(key)) return {};
  const auto& getter = dynamic_->keys.at(key).getter;
  // A key with no getter reads as an empty any.
  return getter ? getter() : std::any{};
}

void Object::setAssociatedValue(const std::string& key, std::any value) {
  // Removing through an empty value never creates the record.
  if (value.has_value()) {
    dynamic().associated[key] = std::move(value);
  } else if (dynamic_) {
    dynamic_->associated.erase(key);
  }
}

const std::any* Object::associatedValue(const std::string& key) const {
  if (!dynamic_) return nullptr;
  auto it = dynamic_->associated.find(key);
  // The pointer stays valid until that key is removed or the object is destroyed.
  return it == dynamic_->associated.end() ? nullptr : &it->second;
}

}  // namespace platform
