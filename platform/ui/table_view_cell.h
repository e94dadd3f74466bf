#pragma once
// A table row: a text, a detail text, an image and an accessory, or views of its own in its
// content view.
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {

class Label;
class ImageView;

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessory { none, disclosureIndicator, detailDisclosureButton, checkmark };
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };

class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                         std::string reuseIdentifier = {});
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  View& contentView() { return *content_; }
  Label& textLabel();
  Label& detailTextLabel();
  ImageView& imageView();
  TableViewCellAccessory accessoryType() const { return accessory_; }
  void setAccessoryType(TableViewCellAccessory a) { accessory_ = a; }
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false) { selected_ = selected; }
  // Called before the cell is handed out again.
  virtual void prepareForReuse() {}

  // The row as a person reads it: the text label, the detail, or else the cell's own labels.
  std::string rowText() const;
  // Whether `text` is one of the texts this row shows.
  bool showsText(const std::string& text) const;

  void describe(ScreenText& out) const override;
  bool foldsLabelsOfSubviews() const override { return true; }

 private:
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> content_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  TableViewCellAccessory accessory_ = TableViewCellAccessory::none;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
  bool selected_ = false;
};

// A section header the table shows from its data source's title.
class TableSectionHeader : public View {
 public:
  explicit TableSectionHeader(std::string title) : title_(std::move(title)) {}
  const std::string& title() const { return title_; }
  void describe(ScreenText& out) const override;

 private:
  std::string title_;
};

}  // namespace platform
