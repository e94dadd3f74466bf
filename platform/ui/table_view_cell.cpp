/*
 * Builds a table row view whose labels and image are created on first use inside a content view
 * that is as wide as the screen and 44 points high. rowText and showsText both walk the view tree
 * with collectLabelTexts, so every visible label counts, including labels a caller adds to
 * contentView or to an accessory view. describe adds a selection marker and an accessory glyph to
 * that text.
 */
#include "platform/ui/table_view_cell.h"

#include <functional>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"

namespace platform {
namespace {

// Texts of the labels inside `view`, in tree order (hidden ones skipped).
void collectLabelTexts(const View& view, std::vector<std::string>& out) {
  // A hidden subview is skipped together with its whole subtree, because the recursion below is
  // never reached for it; a label with empty text is left out, but its subviews are still
  // searched.
  for (const auto& sub : view.subviews()) {
    if (sub->isHidden()) continue;
    if (auto* label = dynamic_cast<const Label*>(sub.get())) {
      if (!label->text().empty()) out.push_back(label->text());
    }
    collectLabelTexts(*sub, out);
  }
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, Screen::main().bounds().width, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      content_(std::make_shared<View>(Rect{0, 0, Screen::main().bounds().width, 44})) {
  addSubview(content_);
}

TableViewCell::~TableViewCell() = default;

// The first call creates the label and appends it to the content view, so the order of the first
// calls to textLabel and detailTextLabel sets the order of their texts in rowText.
Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>(Rect{15, 0, 200, 44});
    content_->addSubview(textLabel_);
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailLabel_) {
    detailLabel_ = std::make_shared<Label>(Rect{215, 0, 90, 44});
    content_->addSubview(detailLabel_);
  }
  return *detailLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>(Rect{0, 0, 44, 44});
    // Inserting at index 0 puts the image ahead of any labels already added.
    content_->insertSubview(imageView_, 0);
  }
  return *imageView_;
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  // The old view leaves the tree first, so passing null only removes it.
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
  if (accessoryView_) addSubview(accessoryView_);
}

std::string TableViewCell::rowText() const {
  std::vector<std::string> texts;
  collectLabelTexts(*this, texts);
  std::string out;
  for (const auto& t : texts) {
    // Texts are joined with two spaces, so labels "Wi-Fi" and "On" give "Wi-Fi  On".
    if (!out.empty()) out += "  ";
    out += t;
  }
  return out;
}

bool TableViewCell::showsText(const std::string& text) const {
  std::vector<std::string> texts;
  collectLabelTexts(*this, texts);
  for (const auto& t : texts) {
    if (t == text) return true;
  }
  // Empty text never matches, because the collected texts are never empty and the joined text is
  // guarded. Labels "Wi-Fi" and "On" match "On" and "Wi-Fi  On" but not "Wi-Fi On".
  return !text.empty() && rowText() == text;
}

void TableViewCell::describe(ScreenText& out) const {
  // A selected row with those labels and a checkmark reads "* Wi-Fi  On ✓"; an unselected one with
  // a disclosure indicator reads "- Wi-Fi  On ›".
  std::string line = selected_ ? "* " : "- ";
  line += rowText();
  switch (accessory_) {
    case TableViewCellAccessory::disclosureIndicator:
    case TableViewCellAccessory::detailDisclosureButton:
      line += " ›";
      break;
    case TableViewCellAccessory::checkmark:
      line += " ✓";
      break;
    case TableViewCellAccessory::none:
      break;
  }
  out.text(line);
}

void TableSectionHeader::describe(ScreenText& out) const {
  // A header with an empty title writes no line.
  if (!title_.empty()) out.text("§ " + title_);
}

}  // namespace platform
