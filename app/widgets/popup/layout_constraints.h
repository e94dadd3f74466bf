#pragma once
// The few layout constraints the popup works with: a fixed width, a fixed height, and the
// centre on the superview's centre. There is no layout engine here, so a constraint is kept
// on the view (so that "has it a size constraint?" can be asked later) and applied to its
// frame whenever the view is laid out with apply().
#include <optional>

namespace platform {
class View;
}

class LayoutConstraints {
 public:
  static void addWidthConstraint(platform::View& view, double width);
  static void addHeightConstraint(platform::View& view, double height);
  static std::optional<double> widthConstraint(const platform::View& view);
  static std::optional<double> heightConstraint(const platform::View& view);

  // Centre X and centre Y equal to the superview's (multiplier 1, constant 0).
  static void addCentringConstraints(platform::View& view);
  static bool isCentredInSuperview(const platform::View& view);

  // Gives the view the size its constraints fix and, when it is centred, the centre of its
  // superview's bounds.
  static void apply(platform::View& view);
};
