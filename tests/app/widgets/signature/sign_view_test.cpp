// The signature canvas: strokes from the finger, the length that makes a signature, undo and
// clear, and the drawing.
#include <gtest/gtest.h>

#include "app/widgets/signature/vl_sign_view.h"
#include "platform/ui/layer.h"

namespace {

using platform::Point;

// A finger on the canvas: down at the first point, through the others, up at the last.
void drawStroke(VLSignView& canvas, const std::vector<Point>& points) {
  canvas.touchesBegan({points.front()});
  for (size_t i = 1; i < points.size(); ++i) canvas.touchesMoved({points[i]});
  canvas.touchesEnded({points.back()});
}

std::shared_ptr<VLSignView> makeCanvas() { return std::make_shared<VLSignView>(platform::Rect{0, 0, 300, 150}); }

TEST(SignView, MoreThan850PointsOfStrokesMakeASignature) {
  struct Case {
    std::vector<std::vector<Point>> strokes;
    bool signed_;
  } cases[] = {
      // 700 in an L, then 150: exactly 850 is not enough.
      {{{{0, 0}, {300, 0}, {300, 400}}, {{0, 0}, {150, 0}}}, false},
      {{{{0, 0}, {300, 0}, {300, 400}}, {{0, 0}, {150.5, 0}}}, true},
      {{{{0, 0}, {600, 800}}}, true},  // one diagonal of 1000
      // Taps add nothing.
      {{{{10, 10}}, {{20, 20}}, {{30, 30}}}, false},
  };
  for (const auto& c : cases) {
    auto canvas = makeCanvas();
    for (const auto& stroke : c.strokes) drawStroke(*canvas, stroke);
    EXPECT_EQ(canvas->isDrawedInScreen(), c.signed_) << canvas->totalTrackLengthOnPoint();
    EXPECT_EQ(canvas->didDraw(), c.signed_);
  }
}

TEST(SignView, ATapIsAStrokeThatDrawsNothing) {
  auto canvas = makeCanvas();
  drawStroke(*canvas, {{50, 50}});
  EXPECT_EQ(canvas->drawAllLine().size(), 1u);
  EXPECT_EQ(canvas->totalTrackLengthOnPoint(), 0);
  canvas->layer().display();
  EXPECT_TRUE(canvas->layer().drawing().empty());

  drawStroke(*canvas, {{10, 10}, {40, 10}, {40, 50}});
  canvas->layer().display();
  ASSERT_EQ(canvas->layer().drawing().size(), 1u);
  const auto& op = canvas->layer().drawing()[0];
  EXPECT_EQ(op.lineWidth, 3);
  EXPECT_EQ(op.color, platform::Color::black());
  EXPECT_EQ(op.path.elements().size(), 3u);
}

TEST(SignView, ObserversFollowTheSignatureAsItIsDrawnAndCleared) {
  auto canvas = makeCanvas();
  std::vector<std::pair<bool, bool>> changes;
  canvas->addDidDrawObserver([&](bool before, bool after) { changes.emplace_back(before, after); });

  canvas->touchesBegan({{0, 0}});
  canvas->touchesMoved({{800, 0}});
  EXPECT_TRUE(changes.empty());
  canvas->touchesMoved({{800, 100}});
  EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{false, true}})) << "while the finger still moves";
  canvas->touchesEnded({{800, 100}});

  canvas->doClearScreen();
  EXPECT_TRUE(canvas->didDraw()) << "clearing does not ask again";
  EXPECT_TRUE(canvas->drawAllLine().empty());
  EXPECT_FALSE(canvas->isDrawedInScreen());
  EXPECT_EQ(changes.back(), (std::pair<bool, bool>{true, false}));
  EXPECT_EQ(changes.size(), 2u);

  // Clearing an empty canvas still resets the statistics.
  canvas->accumulateStraokeLengthByStartCoordinate({0, 0}, {3, 4});
  canvas->doClearScreen();
  EXPECT_EQ(canvas->totalTrackLengthOnPoint(), 0);
  EXPECT_EQ(canvas->lastLineRange(), VLSignView::LineRange{});
}

TEST(SignView, EachUndoTakesBackItsOwnStrokesLength) {
  auto canvas = makeCanvas();
  drawStroke(*canvas, {{0, 0}, {100.7, 0}});
  drawStroke(*canvas, {{0, 10}, {50.6, 10}});
  EXPECT_NEAR(canvas->totalTrackLengthOnPoint(), 151.3, 1e-9);
  EXPECT_EQ(canvas->lastLineRange(), (VLSignView::LineRange{100, 51})) << "whole points only";

  canvas->doCancelLastStep();
  EXPECT_NEAR(canvas->totalTrackLengthOnPoint(), 100.3, 1e-9);
  EXPECT_EQ(canvas->drawAllLine().size(), 1u);
  EXPECT_TRUE(canvas->drawAllPoint().empty());

  // A second undo takes back the first stroke's 100, not the second stroke's 51 again.
  canvas->doCancelLastStep();
  EXPECT_NEAR(canvas->totalTrackLengthOnPoint(), 0.3, 1e-9);
  EXPECT_TRUE(canvas->drawAllLine().empty());
  canvas->doCancelLastStep();
  EXPECT_NEAR(canvas->totalTrackLengthOnPoint(), 0.3, 1e-9) << "nothing left to undo";

  // Undo and redraw until signed: the length never runs away from what is on the canvas.
  for (int i = 0; i < 5; ++i) drawStroke(*canvas, {{0, 0}, {0, 200}});
  canvas->doCancelLastStep();
  canvas->doCancelLastStep();
  canvas->doCancelLastStep();
  EXPECT_NEAR(canvas->totalTrackLengthOnPoint(), 400.3, 1e-9);
  EXPECT_FALSE(canvas->isDrawedInScreen());
}

TEST(SignView, AStrokeTheSystemCancelledStaysDrawnButUnfinished) {
  auto canvas = makeCanvas();
  canvas->touchesBegan({{10, 10}});
  canvas->touchesMoved({{70, 10}});
  canvas->touchesCancelled({{70, 10}});
  EXPECT_TRUE(canvas->drawAllLine().empty());
  EXPECT_EQ(canvas->totalTrackLengthOnPoint(), 60);
  canvas->doClearScreen();
  EXPECT_EQ(canvas->drawAllPoint().size(), 2u) << "no finished strokes: the points stay";
  EXPECT_EQ(canvas->strokes().size(), 1u);
  canvas->layer().display();
  EXPECT_EQ(canvas->layer().drawing().size(), 1u);
}

}  // namespace
