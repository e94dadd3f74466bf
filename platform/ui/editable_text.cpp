#include "platform/ui/editable_text.h"

#include <algorithm>

#include "platform/ui/utf8_chars.h"

namespace platform {

void EditableText::setText(std::string text) {
  text_ = std::move(text);
  length_ = utf8::length(text_);
  selection_ = {length_, 0};
  marked_.reset();
}

TextRange EditableText::clamp(TextRange range) const {
  const auto location = std::min(range.location, length_);
  return {location, std::min(range.length, length_ - location)};
}

void EditableText::setSelection(TextRange range) { selection_ = clamp(range); }

TextRange EditableText::replacementRange() const { return marked_ ? clamp(*marked_) : selection_; }

TextRange EditableText::deletionRange() const {
  if (selection_.length > 0) return selection_;
  if (selection_.location == 0) return {0, 0};
  return {selection_.location - 1, 1};
}

void EditableText::replace(TextRange range, const std::string& text) {
  range = clamp(range);
  const auto before = utf8::substring(text_, 0, range.location);
  const auto after = utf8::substring(text_, range.location + range.length, std::string::npos);
  text_ = before + text + after;
  length_ = utf8::length(text_);
  selection_ = {range.location + utf8::length(text), 0};
}

}  // namespace platform
