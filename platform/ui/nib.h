#pragma once
// Nibs as a registry of view factories: loading a nib by name makes its top-level views,
// connecting what it needs to the owner it is loaded for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Object;
class View;

class Nib {
 public:
  using Factory = std::function<std::vector<std::shared_ptr<View>>(Object* owner)>;
  static void registerNib(const std::string& name, Factory factory);
  static void removeNib(const std::string& name);
  // The nib's top-level views (each has run awakeFromNib); empty for an unknown nib.
  static std::vector<std::shared_ptr<View>> load(const std::string& name, Object* owner = nullptr);
};

}  // namespace platform
