#pragma once
// The base of most screens: keyboard avoidance and the back button switched on, the view below
// the navigation bar, and the field being edited remembered as vlInputView.
#include <memory>

#include "app/widgets/base/vl_input_view_store.h"
#include "platform/ui/view_controller.h"

class VLViewController : public platform::ViewController, public VLInputViewStore {
 public:
  ~VLViewController() override;

  void viewDidLoad() override;

  std::shared_ptr<platform::View> vlInputView() const override { return vlInputView_; }
  void setVlInputView(std::shared_ptr<platform::View> view) override { vlInputView_ = std::move(view); }

 private:
  std::shared_ptr<platform::View> vlInputView_;
};
