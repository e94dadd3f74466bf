/*
 * Records finger strokes as point lists, draws them through its own layer, and keeps a running
 * length that decides whether the slip counts as signed. touchesBegan starts a stroke and notes
 * where it begins in the total length. touchesMoved adds points and length and rechecks the
 * threshold. touchesEnded files the stroke, with its whole-point length, in strokeRanges_. Undo
 * and clear work on the finished strokes and their ranges, and strokes() and renderGrayscale hand
 * the drawing to the rasteriser.
 */
#include "app/widgets/signature/vl_sign_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layer.h"
#include "platform/ui/path.h"
#include "platform/ui/render/screen_text.h"

namespace {

// The canvas's layer draws what the canvas describes; the canvas owns its layer, so the
// pointer back is valid for as long as the canvas shows it.
class SignatureLayer : public platform::Layer {
 public:
  explicit SignatureLayer(const VLSignView* canvas) : canvas_(canvas) {}
  // Each redraw of the layer reads the canvas's current strokes through drawRect.
  void drawInContext(platform::GraphicsContext& context) override { canvas_->drawRect(context); }

 private:
  const VLSignView* canvas_;
};

// Needs at least one point; its callers pass two or more.
platform::Path polyline(const std::vector<platform::Point>& points) {
  platform::Path path;
  path.moveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

// Truncates toward zero and maps non-positive lengths to 0: 50.9 gives 50.
uint64_t wholePoints(double length) { return length > 0 ? static_cast<uint64_t>(length) : 0; }

}  // namespace

VLSignView::VLSignView(platform::Rect frame) : platform::View(frame) { setup(); }

VLSignView::~VLSignView() = default;

// A canvas loaded from a nib gets the same defaults as one built in code.
void VLSignView::awakeFromNib() { setup(); }

// Neither didDraw_ nor the observers are reset here.
void VLSignView::setup() {
  drawColor_ = platform::Color::black();
  drawWidth_ = 3.0f;
  drawAllPoint_.clear();
  currentStrokeFinished_ = false;
  drawAllLine_.clear();
  strokeRanges_.clear();
  clearStrokeStatistics();
}

std::shared_ptr<platform::Layer> VLSignView::makeLayer() const { return std::make_shared<SignatureLayer>(this); }

int VLSignView::addDidDrawObserver(DidDrawObserver observer) {
  // Ids count up from 1, so removing an old id does not drop a newer observer.
  const int id = nextObserverId_++;
  observers_[id] = std::move(observer);
  return id;
}

void VLSignView::removeDidDrawObserver(int id) { observers_.erase(id); }

void VLSignView::clearStrokeStatistics() {
  totalLength_ = 0;
  trackCount_ = 0;
  lastLineRange_ = {};
}

void VLSignView::accumulateStraokeLengthByStartCoordinate(platform::Point a, platform::Point b) {
  totalLength_ += std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

void VLSignView::undoOneSetupForStraokeLengthByStartCoordinate() {
  if (strokeRanges_.empty()) return;
  // Subtracts the truncated length, so the fraction stays and the total never goes below 0. A
  // stroke drawn from 100.7 to 150.2 recorded location 100 and length 50, and undoing it leaves
  // 100.2.
  totalLength_ = std::max(0.0, totalLength_ - static_cast<double>(strokeRanges_.back().length));
  strokeRanges_.pop_back();
  // The previous stroke's range becomes the last range again, or zero when none is left.
  lastLineRange_ = strokeRanges_.empty() ? LineRange{} : strokeRanges_.back();
}

void VLSignView::initDrawPointArray() {
  drawAllPoint_.clear();
  currentStrokeFinished_ = false;
  // The width is fixed at the stroke's start, so changing drawWidth mid-stroke affects only later
  // strokes.
  currentStrokeWidth_ = drawWidth_;
}

void VLSignView::doSavePoint(platform::Point p) { drawAllPoint_.push_back(p); }

void VLSignView::doAddPointToLine() {
  // The stroke's length is the current total minus where it began, in whole points.
  lastLineRange_.length = wholePoints(totalLength_ - static_cast<double>(lastLineRange_.location));
  drawAllLine_.push_back({drawAllPoint_, currentStrokeWidth_});
  strokeRanges_.push_back(lastLineRange_);
  currentStrokeFinished_ = true;
}

void VLSignView::doCancelLastStep() {
  if (!drawAllLine_.empty()) {
    drawAllLine_.pop_back();
    drawAllPoint_.clear();
    // didDraw_ is not recomputed here; it follows the smaller total on the next move.
    undoOneSetupForStraokeLengthByStartCoordinate();
  }
  setNeedsDisplay();
}

void VLSignView::doClearScreen() {
  if (!drawAllLine_.empty()) {
    drawAllLine_.clear();
    drawAllPoint_.clear();
    strokeRanges_.clear();
  }
  // Statistics are cleared even when the canvas holds no strokes.
  clearStrokeStatistics();
  setNeedsDisplay();
}

bool VLSignView::isDrawedInScreen() {
  // Strictly more than 850, so exactly 850 is still unsigned.
  const bool drawn = totalLength_ > kSignedLength;
  if (drawn != didDraw_) {
    didDraw_ = drawn;
    // A copy: an observer may remove itself.
    auto observers = observers_;
    // Observers get the old and new value; since the value changed, the old one is the opposite of
    // the new one.
    for (auto& [id, observer] : observers) observer(!drawn, drawn);
  }
  return didDraw_;
}

void VLSignView::touchesBegan(const std::vector<platform::Point>& points) {
  if (points.empty()) return;
  drawBeginPoint_ = points.front();
  // Only the first touch point counts. Its place in the total is kept in whole points for working
  // out the stroke's length when it ends.
  lastLineRange_.location = wholePoints(totalLength_);
  initDrawPointArray();
  doSavePoint(drawBeginPoint_);
}

void VLSignView::touchesMoved(const std::vector<platform::Point>& points) {
  if (points.empty()) return;
  drawMovePoint_ = points.front();
  // The length grows by the distance from the last saved point, measured before the new point is
  // saved.
  if (!drawAllPoint_.empty()) accumulateStraokeLengthByStartCoordinate(drawAllPoint_.back(), drawMovePoint_);
  doSavePoint(drawMovePoint_);
  setNeedsDisplay();
  isDrawedInScreen();
}

void VLSignView::touchesEnded(const std::vector<platform::Point>&) {
  // The touch points are not used; the stroke ends with the points already saved.
  doAddPointToLine();
  setNeedsDisplay();
}

void VLSignView::drawRect(platform::GraphicsContext& context) const {
  for (const auto& stroke : drawAllLine_) {
    if (stroke.points.size() < 2) continue;
    context.setLineWidth(stroke.width);
    context.setStrokeColor(drawColor_);
    context.strokePath(polyline(stroke.points));
  }
  // The stroke in progress is drawn last, above the finished ones, with the width it started with.
  if (!currentStrokeFinished_ && drawAllPoint_.size() >= 2) {
    context.setStrokeColor(drawColor_);
    context.setFillColor(drawColor_);
    context.setLineWidth(currentStrokeWidth_);
    context.strokePath(polyline(drawAllPoint_));
  }
}

std::vector<SignatureStroke> VLSignView::strokes() const {
  auto all = drawAllLine_;
  // An unfinished stroke is included even with one point; the rasteriser skips it.
  if (!currentStrokeFinished_ && !drawAllPoint_.empty()) all.push_back({drawAllPoint_, currentStrokeWidth_});
  return all;
}

GrayBitmap VLSignView::renderGrayscale(double scale) const {
  // No canvas is anywhere near this many pixels wide; the bound keeps the conversion defined.
  constexpr double kMaxPixels = 16384;
  const auto size = bounds();
  const auto pixels = [&](double points) {
    const double n = points * scale;
    // Pixels per side are rounded and kept within 0 to 16384: a 320-wide canvas at scale 2 is 640
    // wide. A non-finite product gives 0 and so an empty bitmap.
    return std::isfinite(n) ? static_cast<int>(std::lround(std::clamp(n, 0.0, kMaxPixels))) : 0;
  };
  const int width = pixels(size.width);
  const int height = pixels(size.height);
  return rasterizeSignatureStrokes(strokes(), width, height, scale);
}

void VLSignView::describe(platform::ScreenText& out) const {
  const auto drawn = strokes();
  out.text(drawn.empty() ? "signature: empty" : "signature: " + std::to_string(drawn.size()) + " strokes");
}
