#pragma once
// A screen that remembers the field being edited on it (its vlInputView). Only such screens
// take part in keyboard avoidance.
#include <memory>

namespace platform {
class View;
}

class VLInputViewStore {
 public:
  virtual ~VLInputViewStore() = default;
  virtual std::shared_ptr<platform::View> vlInputView() const = 0;
  virtual void setVlInputView(std::shared_ptr<platform::View> view) = 0;
};
