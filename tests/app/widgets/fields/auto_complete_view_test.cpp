// The auto-complete chooser: the words it reports while a person types, the suggestions it
// lists and the choice it hands back.
#include <gtest/gtest.h>

#include "app/widgets/fields/tarvik_auto_complete_view.h"
#include "app/widgets/fields/vl_condition_text_field.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Value;

// The branch search of a settlement-card screen.
class BranchSearch : public TarvikAutoCompleteViewDelegate {
 public:
  // Every word the chooser reports is recorded in order. Tests can then check both which words
  // came and that none was reported twice.
  void searchWordChanged(TarvikAutoCompleteView&, const std::string& word) override { words.push_back(word); }
  void selectedChanged(TarvikAutoCompleteView&, const Value& selected) override { chosen = selected; }
  // With namesItems set, an object item is named by its branchName field. Otherwise nullopt is
  // returned, and the chooser falls back to the item's first element, as the rows test shows.
  std::optional<std::string> autoComplete(TarvikAutoCompleteView&, const Value& item) override {
    if (!namesItems || !item.is_object()) return std::nullopt;
    return item.value("branchName", "");
  }
  bool namesItems = false;
  std::vector<std::string> words;
  std::optional<Value> chosen;
};

// The chooser is styled with stage before its hint and delegate are set. search keeps the delegate
// alive for the whole fixture.
class AutoCompleteTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
    chooser = std::make_shared<TarvikAutoCompleteView>(platform::Rect{20, 200, 280, 40});
    stage->view()->addSubview(chooser);
    chooser->initViewStyleWithViewController(stage);
    chooser->setHint("请输入支行名称");
    chooser->setDelegate(search);
  }
  // Opening taps showButton, which makes the search field first responder.
  void open() { ASSERT_TRUE(chooser->showButton()->tap()); }

  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<TarvikAutoCompleteView> chooser;
  std::shared_ptr<BranchSearch> search = std::make_shared<BranchSearch>();
};

// Typing "中 关" reports only 中 and 中关; the blank neither triggers a report nor ends up in the word.
// Letters still being composed by an input method report nothing, and committing them adds the
// committed text to the word. Setting the word already reported adds nothing, and clearing the
// field reports the empty string.
TEST_F(AutoCompleteTest, EachSettledWordIsReportedOnce) {
  open();
  EXPECT_TRUE(chooser->contentTextField()->isFirstResponder());
  ASSERT_TRUE(screen.type("请输入支行名称", "中 关")) << screen.lastFailure();
  EXPECT_EQ(search->words, (std::vector<std::string>{"中", "中关"})) << "the blank never reaches the word";

  // An input method: the composing letters are no word; the committed text is.
  auto field = chooser->contentTextField();
  field->setMarkedText("cun");
  EXPECT_EQ(search->words.size(), 2u);
  field->commitMarkedText("村");
  EXPECT_EQ(search->words.back(), "中关村");

  chooser->changeSearchArray(Value::array({Value::array({"中关村支行", "102100000001"})}));
  field->setText("中关村");
  EXPECT_EQ(search->words.size(), 3u) << "the same word again reports nothing";

  ASSERT_TRUE(screen.clearField("请输入支行名称"));
  EXPECT_EQ(search->words.back(), "") << "an emptied field reports the empty word";
}

// Before any choice, readText is nullopt and the label is hintGrey. Tapping a row closes the
// overlay by removing contentView from its superview and hands the whole item array to
// selectedChanged. The label then shows the item's first element in chosenBlue, while the search
// field keeps what was typed.
TEST_F(AutoCompleteTest, ChoosingARowClosesTheOverlayAndHandsBackTheItem) {
  EXPECT_EQ(chooser->readText(), std::nullopt) << "the hint is no choice";
  EXPECT_EQ(chooser->showLabel()->textColor(), TarvikAutoCompleteView::hintGrey());
  open();
  ASSERT_TRUE(screen.type("请输入支行名称", "中关"));
  chooser->changeSearchArray(Value::array({Value::array({"中关村支行", "102100000001"}),
                                           Value::array({"中关村东路支行", "102100000002"})}));
  EXPECT_TRUE(screen.showsText("中关村东路支行"));
  ASSERT_TRUE(screen.tapRow("中关村东路支行")) << screen.lastFailure();

  EXPECT_FALSE(chooser->contentView()->superview());
  EXPECT_EQ(search->chosen, Value::array({"中关村东路支行", "102100000002"}));
  EXPECT_EQ(chooser->readText(), "中关村东路支行");
  EXPECT_EQ(chooser->showLabel()->textColor(), TarvikAutoCompleteView::chosenBlue());
  EXPECT_EQ(chooser->contentTextField()->text(), "中关") << "the search field keeps what was typed";

  // Opened again, the search goes on from what the field holds.
  const auto reported = search->words.size();
  open();
  chooser->contentTextField()->typeText("村");
  EXPECT_EQ(search->words.size(), reported + 1);
  EXPECT_EQ(search->words.back(), "中关村");
}

// The same array is passed again to rebuild the rows after namesItems changes. With names on, the
// object item shows its branchName. With names off it has no first element and shows nothing,
// while the array item still shows its first element.
TEST_F(AutoCompleteTest, RowsShowTheDelegatesTextOrTheItemsFirstElement) {
  open();
  chooser->changeSearchArray(Value::array({Value{{"branchName", "西单支行"}}, Value::array({"王府井支行"})}));
  search->namesItems = true;
  chooser->changeSearchArray(chooser->searchArray());
  EXPECT_TRUE(screen.showsText("西单支行"));
  search->namesItems = false;
  chooser->changeSearchArray(chooser->searchArray());
  EXPECT_TRUE(screen.showsText("王府井支行"));
  EXPECT_FALSE(screen.showsText("西单支行")) << "an item that is no array has no first element";

  // A null search array leaves zero rows. Cancelling then closes the overlay and reports no
  // choice.
  chooser->changeSearchArray(nullptr);
  EXPECT_EQ(chooser->autoCompleteTableView()->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(screen.tap("取消"));
  EXPECT_FALSE(chooser->contentView()->superview());
  EXPECT_FALSE(search->chosen);
}

// setText shows the text as given in the label, puts it into the search field with the blank
// removed, and clears the suggestions to null. Setting empty text restores the hint in hintGrey
// and makes readText nullopt.
TEST_F(AutoCompleteTest, SettingTheTextShowsItOrTheHintAndClearsTheSuggestions) {
  chooser->changeSearchArray(Value::array({Value::array({"西单支行"})}));
  chooser->setText("西单 支行");
  EXPECT_EQ(chooser->readText(), "西单 支行");
  EXPECT_EQ(chooser->contentTextField()->text(), "西单支行");
  EXPECT_TRUE(chooser->searchArray().is_null());
  chooser->setText("");
  EXPECT_EQ(chooser->readText(), std::nullopt);
  EXPECT_EQ(chooser->showLabel()->text(), "请输入支行名称");
  EXPECT_EQ(chooser->showLabel()->textColor(), TarvikAutoCompleteView::hintGrey());

  auto field = chooser->contentTextField();
  // A second styling call keeps the same search field. None of the setText calls above reported a
  // word, since the overlay was never opened.
  chooser->initViewStyleWithViewController(stage);
  EXPECT_EQ(chooser->contentTextField(), field) << "built once";
  EXPECT_TRUE(search->words.empty()) << "nothing is reported while the overlay is closed";
}

}  // namespace
