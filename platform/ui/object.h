#pragma once
// The dynamic side of every screen object: methods callable by name (an alert button names
// the method it runs on its target), values settable by key (a segue hands the next screen
// its context under a property name), and values associated with an object by key.
#include <any>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Methods by name. A name defined twice keeps the later body.
  void defineSelector(const std::string& name, std::function<void()> body);
  bool respondsToSelector(const std::string& name) const;
  // Runs the named method; false when the object does not answer it.
  bool performSelector(const std::string& name);

  // Properties by key.
  void defineKey(const std::string& key, std::function<void(const std::any&)> setter,
                 std::function<std::any()> getter = {});
  bool respondsToKey(const std::string& key) const;
  // False when the object has no such key or the value has the wrong type.
  bool setValueForKey(const std::string& key, const std::any& value);
  std::any valueForKey(const std::string& key) const;

  // Values attached to the object for its lifetime; an empty value removes the key.
  void setAssociatedValue(const std::string& key, std::any value);
  const std::any* associatedValue(const std::string& key) const;

  // This object as a shared pointer of its own class (it must be owned by a shared_ptr).
  template <typename T>
  std::shared_ptr<T> sharedAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <typename T>
  std::weak_ptr<T> weakAs() {
    return sharedAs<T>();
  }

 private:
  struct Dynamic;
  Dynamic& dynamic();
  std::unique_ptr<Dynamic> dynamic_;
};

}  // namespace platform
