#pragma once
// A grid of buttons, an icon above a title each, three to a row, built from item dictionaries
// ({"iconUrl": bundle image name, "title": text}); a tap reports the item's index.
#include <cstdint>
#include <memory>

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

class VLIconAndTitleView;

namespace platform {
class Button;
}

class VLIconAndTitleViewDelegate {
 public:
  virtual ~VLIconAndTitleViewDelegate() = default;
  // gridView:selectedItemDidChange:
  virtual void gridView(VLIconAndTitleView& grid, int64_t selectedItemDidChange) = 0;
};

class VLIconAndTitleView : public platform::View {
 public:
  static constexpr int kFirstTag = 2000;

  // Screen-wide; as high as its rows (plus 5) once built.
  VLIconAndTitleView(platform::Value items, platform::Size buttonSize, bool hasBorder = false);
  ~VLIconAndTitleView() override;

  const platform::Value& dataArray() const { return dataArray_; }
  platform::Size buttonSize() const { return buttonSize_; }
  bool hasBorder() const { return hasBorder_; }
  int64_t selectedItem() const { return selectedItem_; }
  std::shared_ptr<VLIconAndTitleViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VLIconAndTitleViewDelegate> d) { delegate_ = std::move(d); }

  // (Re)builds the buttons and sets the grid's height.
  void createButton();
  void buttonClick(platform::Button& button);

 private:
  platform::Value dataArray_;
  platform::Size buttonSize_;
  bool hasBorder_ = false;
  int64_t selectedItem_ = 0;
  std::weak_ptr<VLIconAndTitleViewDelegate> delegate_;
};
