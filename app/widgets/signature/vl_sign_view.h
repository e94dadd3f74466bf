#pragma once
// The canvas the customer signs on: it records the finger's strokes, draws them, adds up the
// length drawn and calls the slip signed once more than 850 points have been drawn. Undo
// takes back one finished stroke (and its length) at a time; clear erases everything.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/widgets/signature/signature_strokes.h"
#include "platform/ui/view.h"

namespace platform {
class GraphicsContext;
}

class VLSignView : public platform::View {
 public:
  // Whole points: where the last stroke began in the total length, and its length.
  struct LineRange {
    uint64_t location = 0;
    uint64_t length = 0;
    friend bool operator==(const LineRange&, const LineRange&) = default;
  };
  // Told of every change of didDraw, after it changed.
  using DidDrawObserver = std::function<void(bool oldValue, bool newValue)>;

  static constexpr double kSignedLength = 850;

  explicit VLSignView(platform::Rect frame = {});
  ~VLSignView() override;

  void awakeFromNib() override;
  // Black, 3 points wide, no strokes, statistics cleared.
  void setup();

  bool didDraw() const { return didDraw_; }
  int addDidDrawObserver(DidDrawObserver observer);
  void removeDidDrawObserver(int id);

  platform::Color drawColor() const { return drawColor_; }
  void setDrawColor(platform::Color c) { drawColor_ = c; }
  float drawWidth() const { return drawWidth_; }
  void setDrawWidth(float w) { drawWidth_ = w; }
  // The stroke in progress, or after the finger lifted the last stroke.
  const std::vector<platform::Point>& drawAllPoint() const { return drawAllPoint_; }
  // The finished strokes in drawing order.
  const std::vector<SignatureStroke>& drawAllLine() const { return drawAllLine_; }
  platform::Point drawBeginPoint() const { return drawBeginPoint_; }
  platform::Point drawMovePoint() const { return drawMovePoint_; }

  double totalTrackLengthOnPoint() const { return totalLength_; }
  int64_t trackCount() const { return trackCount_; }
  LineRange lastLineRange() const { return lastLineRange_; }

  void clearStrokeStatistics();
  void accumulateStraokeLengthByStartCoordinate(platform::Point a, platform::Point b);
  // Takes the length of the last finished stroke back off the total.
  void undoOneSetupForStraokeLengthByStartCoordinate();
  void initDrawPointArray();
  void doSavePoint(platform::Point p);
  // The stroke in progress becomes a finished stroke, with its length recorded.
  void doAddPointToLine();
  void doCancelLastStep();
  void doClearScreen();
  // Signed when more than 850 points were drawn; observers hear of a change.
  bool isDrawedInScreen();

  void touchesBegan(const std::vector<platform::Point>& points) override;
  void touchesMoved(const std::vector<platform::Point>& points) override;
  void touchesEnded(const std::vector<platform::Point>& points) override;

  void drawRect(platform::GraphicsContext& context) const;
  // Everything drawn: the finished strokes and a stroke still in progress.
  std::vector<SignatureStroke> strokes() const;
  // The canvas as the slip carries it: its size times `scale` in pixels, the strokes black.
  GrayBitmap renderGrayscale(double scale = 1.0) const;

  void describe(platform::ScreenText& out) const override;

 protected:
  std::shared_ptr<platform::Layer> makeLayer() const override;

 private:
  platform::Color drawColor_ = platform::Color::black();
  float drawWidth_ = 3.0f;
  std::vector<platform::Point> drawAllPoint_;
  bool currentStrokeFinished_ = false;
  double currentStrokeWidth_ = 3.0;
  std::vector<SignatureStroke> drawAllLine_;
  // One record per finished stroke, so that every undo takes back its own stroke's length.
  std::vector<LineRange> strokeRanges_;
  platform::Point drawBeginPoint_;
  platform::Point drawMovePoint_;
  double totalLength_ = 0;
  int64_t trackCount_ = 0;
  LineRange lastLineRange_;
  bool didDraw_ = false;
  std::map<int, DidDrawObserver> observers_;
  int nextObserverId_ = 1;
};
