#pragma once
// A label: text in a font, on one line or wrapped.
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform {

class Label : public View {
 public:
  using View::View;

  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // 1 by default; 0 means as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n) { numberOfLines_ = n < 0 ? 0 : n; }
  LineBreakMode lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreakMode m) { lineBreak_ = m; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }

  // A multi-line label wraps at the width given (or stays on one line when it is 0).
  Size sizeThatFits(Size size) const override;
  void describe(ScreenText& out) const override;

 private:
  std::string text_;
  Font font_ = Font::system(17);
  std::optional<Color> textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::natural;
  int numberOfLines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::truncateTail;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
};

}  // namespace platform
