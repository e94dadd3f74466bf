#pragma once
// The constrained text field of every form. A screen picks an input kind (conditionType 0 to
// 7) and optionally a maxLength; after every change (typing, pasting, deleting, setText) the
// field rewrites its own text so that it always holds an acceptable value:
//   0 as typed (blanks go when editing ends)   4 digits, cut to maxLength (0: no limit)
//   1 card number in groups of four (19)       5, 6 cut to maxLength (6 is the default kind)
//   2 mobile: refuses a change past maxLength  7 free text without blanks
//   3 amount: 9 whole digits and 2 decimals (maxLength 12), "0.00" form when editing ends
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/widgets/fields/condition_rules.h"
#include "platform/ui/text_field.h"

class VLConditionTextField : public platform::TextField {
 public:
  static constexpr uint32_t kMaxLengthNotSet = condition_rules::kMaxLengthNotSet;

  VLConditionTextField();
  explicit VLConditionTextField(platform::Rect frame);
  ~VLConditionTextField() override;

  // Taken from a storyboard: the common set-up again.
  void awakeFromNib() override;
  // Observes its own text changes and ends of editing, kind 6, no length set.
  void initialize();

  int32_t conditionType() const { return conditionType_; }
  // The kind's keyboard and, while no maxLength is set, its default length (1: 19, 3: 12).
  void setConditionType(int32_t kind);
  uint32_t maxLength() const { return maxLength_; }
  void setMaxLength(uint32_t length) { maxLength_ = length; }
  platform::EdgeInsets edgeInsets() const { return edgeInsets_; }
  void setEdgeInsets(platform::EdgeInsets e) { edgeInsets_ = e; }
  const std::optional<std::string>& oldText() const { return oldText_; }
  void setOldText(std::optional<std::string> text) { oldText_ = std::move(text); }
  // Kept for the screens; the rules do not read them.
  float min() const { return min_; }
  void setMin(float v) { min_ = v; }
  float max() const { return max_; }
  void setMax(float v) { max_ = v; }
  float keyBoardExtraHeight() const { return keyBoardExtraHeight_.load(); }
  void setKeyBoardExtraHeight(float v) { keyBoardExtraHeight_.store(v); }
  double getKeyBoardExtraHeight() const { return keyBoardExtraHeight_.load(); }

  // A text set by the screen passes through the same rules as typed text.
  void setText(std::string text) override;
  // Kind 3: the amount with two decimals; other kinds: the text as it stands.
  std::string moneyStr() const;

  platform::Rect textRectForBounds(platform::Rect bounds) const override;
  platform::Rect editingRectForBounds(platform::Rect bounds) const override;
  // A new "完成" bar each time it is asked.
  std::shared_ptr<platform::View> inputAccessoryView() const override;
  void accessoryViewHideKeyboard();

  void vlTextChange();
  void textDidEndEditing();

 private:
  int32_t conditionType_ = 6;
  uint32_t maxLength_ = kMaxLengthNotSet;
  platform::EdgeInsets edgeInsets_;
  std::optional<std::string> oldText_;
  float min_ = -9223372036854775808.0f;
  float max_ = 9223372036854775808.0f;
  std::atomic<float> keyBoardExtraHeight_{0};
  // Stands for the field in the notification centre: the observations end with the field.
  std::shared_ptr<int> observerToken_ = std::make_shared<int>(0);
};
