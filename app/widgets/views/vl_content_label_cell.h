/*
 * A table cell that adds one wrapping label to its content view at construction and keeps only a
 * weak reference to it, which screens read and fill.
 */
#pragma once
// A table row with one label of its own, which screens fill.
#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class VLContentLabelCell : public platform::TableViewCell {
 public:
  explicit VLContentLabelCell(std::string reuseIdentifier = {})
      : platform::TableViewCell(platform::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {
    // The label is sized from the cell's frame at construction, inset 15 on each side, and nothing
    // here resizes it later.
    auto label = std::make_shared<platform::Label>(platform::Rect{15, 0, frame().width - 30, frame().height});
    label->setNumberOfLines(0);
    contentView().addSubview(label);
    vContentLabel_ = label;
  }

  std::shared_ptr<platform::Label> vContentLabel() const { return vContentLabel_.lock(); }
  void setVContentLabel(std::weak_ptr<platform::Label> label) { vContentLabel_ = std::move(label); }

 private:
  std::weak_ptr<platform::Label> vContentLabel_;
};
