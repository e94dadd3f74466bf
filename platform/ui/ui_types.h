/*
 * Defines small value types shared by views: colours, fonts, edge insets with helpers that shrink
 * or test rectangles, code-point text ranges, and enumerations of text, keyboard and control
 * settings. Color, Font, EdgeInsets and TextRange compare member by member through defaulted
 * equality.
 */
#pragma once
// Small value types the views share: colours, fonts, insets, text ranges and the enumerations
// of controls and keyboards.
#include <cstddef>
#include <string>

#include "platform/foundation/geometry.h"

namespace platform {

// Components run from 0 to 1, and alpha 1 means opaque. rgb divides only red, green and blue by
// 255, so rgb(255, 0, 0, 0.5) is pure red at half alpha.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // Components given as 0 to 255.
  static Color rgb(double r, double g, double b, double a = 1) { return {r / 255, g / 255, b / 255, a}; }
  // Applies one level from 0 to 1 to red, green and blue; lightGray uses level 2/3 and gray uses
  // 0.5.
  static Color white(double level, double a = 1) { return {level, level, level, a}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color lightGray() { return white(2.0 / 3); }
  static Color gray() { return white(0.5); }
  friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
  // A default-built Font is the regular system font at size 17.
  std::string name = "system";
  double size = 17;
  bool bold = false;

  static Font system(double size) { return {"system", size, false}; }
  static Font boldSystem(double size) { return {"system", size, true}; }
  static Font named(std::string name, double size) { return {std::move(name), size, false}; }
  friend bool operator==(const Font&, const Font&) = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Positive insets shrink the rectangle and negative ones grow it. Nothing clamps, so insets wider
// than the rectangle give a negative width. {0, 0, 100, 50} with left 10 and right 20 gives {10,
// 0, 70, 50}.
inline Rect insetRect(const Rect& r, const EdgeInsets& e) {
  return {r.x + e.left, r.y + e.top, r.width - e.left - e.right, r.height - e.top - e.bottom};
}
// Applies dx to both sides and dy to top and bottom: {0, 0, 100, 50} with 10 and 5 gives {10, 5,
// 80, 40}.
inline Rect insetRect(const Rect& r, double dx, double dy) {
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}
inline bool rectContainsRect(const Rect& outer, const Rect& inner) {
  // Edges count as inside, so a rectangle contains itself.
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// A range of characters (Unicode code points) in a text.
struct TextRange {
  // location is the index of the first code point; an empty range has length 0.
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class TextAlignment { left, center, right, justified, natural };
enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

enum class KeyboardType {
  defaultType, asciiCapable, numbersAndPunctuation, url, numberPad, phonePad, namePhonePad,
  email, decimalPad
};
enum class ReturnKeyType { defaultKey, go, next, done, search, send };
enum class KeyboardAppearance { defaultAppearance, dark, light };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

enum class ControlState { normal, highlighted, disabled, selected };
enum class ControlEvent {
  touchDown, touchUpInside, touchUpOutside, valueChanged, editingDidBegin, editingChanged,
  editingDidEnd, editingDidEndOnExit
};
enum class ContentHorizontalAlignment { center, left, right, fill };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// Which edges of a screen extend under the bars (a bit set).
struct RectEdge {
  // Each value is a single bit to combine with |; all is 15, the four edges together.
  static constexpr unsigned none = 0;
  static constexpr unsigned top = 1;
  static constexpr unsigned left = 2;
  static constexpr unsigned bottom = 4;
  static constexpr unsigned right = 8;
  static constexpr unsigned all = 15;
};

}  // namespace platform
