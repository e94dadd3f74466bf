// The self-made popup boxes: the loading box, and the note box with its body and buttons.
#include <gtest/gtest.h>

#include "app/widgets/popup/tarvik_alert_waiting_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// Counts dismissals so the tap at the end of the last test can check that the delegate hears about
// it exactly once.
class Listener : public TarvikAlertWaitingViewDelegate {
 public:
  void dismissAlertView(TarvikAlertWaitingView&) override { ++dismissed; }
  int dismissed = 0;
};

using WaitingBoxTest = platform::test::UITest;

// initWithTitle makes a loading box and initWithImageName makes a note box; an empty title falls
// back to each kind's default text.
TEST_F(WaitingBoxTest, EmptyTextsGiveTheDefaultTexts) {
  auto loading = TarvikAlertWaitingView::initWithTitle("");
  EXPECT_EQ(loading->alertWaitingViewType(), TarvikAlertWaitingView::kLoadingBox);
  EXPECT_EQ(loading->titleLabel()->text(), "正在加载...");
  loading->setTitle("正在上传");
  EXPECT_EQ(loading->titleLabel()->text(), "正在上传");
  // A loading box answers addButtonWithTitle with a null button, so callers must check the result
  // before using it.
  EXPECT_FALSE(loading->addButtonWithTitle("确定")) << "a loading box has no buttons";

  auto note = TarvikAlertWaitingView::initWithImageName("", "");
  EXPECT_EQ(note->alertWaitingViewType(), TarvikAlertWaitingView::kNoteBox);
  EXPECT_EQ(note->titleLabel()->text(), "温馨提示");
  note->setTitle("别的");
  // The note box keeps its title from construction; only the loading box lets setTitle change the
  // label afterwards.
  EXPECT_EQ(note->titleLabel()->text(), "温馨提示") << "a note box ignores setTitle";
  // With no body, the content view is 300 wide and 80 high; the body heights in the next test are
  // added on top of these 80.
  EXPECT_EQ(note->contentView()->frame().size(), (platform::Size{300, 80}));
}

// A body up to 280 high is shown as it is, and a taller one goes into a scroll view capped at 280.
// For example, 120 gives a content height of 80 + 120 = 200, while 300 gives 80 + 280 = 360.
TEST_F(WaitingBoxTest, ABodyTallerThanTheBoxAllowsScrollsIn280) {
  struct Case {
    double height;
    bool scrolls;
  } cases[] = {{120, false}, {280, false}, {300, true}};
  for (const auto& c : cases) {
    auto body = std::make_shared<platform::View>(platform::Rect{0, 0, 100, c.height});
    auto note = TarvikAlertWaitingView::initWithImageName("warn.png", "提示", body);
    const double shown = c.scrolls ? 280 : c.height;
    EXPECT_EQ(note->contentView()->frame().height, 80 + shown) << c.height;
    // 260 is the box's 300 width less a margin of 20 on each side, the same 20 as the scroll
    // view's x.
    EXPECT_EQ(body->frame().width, 260);
    auto* scroll = dynamic_cast<platform::ScrollView*>(note->bodyView().get());
    EXPECT_EQ(scroll != nullptr, c.scrolls) << c.height;
    if (scroll) {
      EXPECT_EQ(scroll->frame(), (platform::Rect{20, 60, 260, 280}));
    }
    EXPECT_EQ(note->contentView()->center(), note->center()) << "centred";
  }

  // Forty repetitions make the message label at least 280 high, so a text message takes the same
  // scrolling path as a tall view body.
  std::string longMessage;
  for (int i = 0; i < 40; ++i) longMessage += "请确认收款账户信息无误。";
  auto note = TarvikAlertWaitingView::initWithImageName("", "提示", longMessage);
  ASSERT_TRUE(note->messageLabel());
  EXPECT_GE(note->messageLabel()->frame().height, 280);
  EXPECT_TRUE(dynamic_cast<platform::ScrollView*>(note->bodyView().get()));
  EXPECT_EQ(note->contentView()->frame().height, 80 + 280);
}

TEST_F(WaitingBoxTest, TwoButtonsShareTheWidthAndEitherDismissesTheBox) {
  auto note = TarvikAlertWaitingView::initWithImageName("", "提示", "确认退出登录吗？");
  auto listener = std::make_shared<Listener>();
  note->setDelegate(listener);
  const double before = note->contentView()->frame().height;

  auto first = note->addButtonWithTitle("取消");
  // The first button adds 67 to the box's height and spans the full 260 width of the body.
  EXPECT_EQ(note->contentView()->frame().height, before + 67);
  EXPECT_EQ(first->frame().width, 260) << "one golden button over the full width";
  auto second = note->addButtonWithTitle("确定");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(note->contentView()->frame().height, before + 67) << "only the first button enlarges the box";
  EXPECT_EQ(first->frame().x, 20);
  // Two buttons split the row: 20 + 126 ends at 146, a gap of 8 puts the second at 154, and 154 +
  // 126 ends at 280, which leaves the right margin of 20.
  EXPECT_EQ(second->frame().x, 154);
  EXPECT_EQ(first->frame().width, 126);
  EXPECT_EQ(second->frame().width, 126);
  EXPECT_EQ(second->frame().y + 55 + 20, note->contentView()->frame().height);
  EXPECT_EQ(first->titleColorForState(platform::ControlState::normal), TarvikAlertWaitingView::greyText());
  EXPECT_EQ(second->titleColorForState(platform::ControlState::normal), TarvikAlertWaitingView::goldenText());
  // A third button is refused, and the list of buttons stays at two.
  EXPECT_FALSE(note->addButtonWithTitle("再想想"));
  EXPECT_EQ(note->buttons().size(), 2u);

  note->show();
  EXPECT_TRUE(screen.showsText("确认退出登录吗？"));
  // A tap on either button removes the box from its superview and calls dismissAlertView on the
  // delegate once.
  ASSERT_TRUE(screen.tap("确定")) << screen.lastFailure();
  EXPECT_FALSE(note->superview());
  EXPECT_EQ(listener->dismissed, 1);
}

}  // namespace
