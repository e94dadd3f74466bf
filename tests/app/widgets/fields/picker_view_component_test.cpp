// The picker field: its loading state, the list it is given, what OK and Cancel commit, and
// a delegate that keeps it closed.
#include <gtest/gtest.h>

#include "app/widgets/fields/vl_picker_view_component.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/nib.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Value;

// Wraps the names as {"bankName": name} objects in one shared const array. The pointer's identity
// matters, because setDataProvider tells lists apart by object.
PickerItems banks(std::initializer_list<const char*> names) {
  Value list = Value::array();
  for (const char* name : names) list.push_back(Value{{"bankName", name}});
  return std::make_shared<const Value>(std::move(list));
}

// A settlement-card screen's delegate: names banks and writes down what it hears.
class BankChoice : public VLPickerViewComponentDelegate {
 public:
  // Gives each picker row the item's bankName, or an empty title when the key is missing.
  std::string componentTitlAtDataProviderItem(VLPickerViewComponent&, const Value& item, int64_t) override {
    return item.value("bankName", "");
  }
  void componentDidSelectedAtIndex(VLPickerViewComponent&, int64_t index) override { selected.push_back(index); }
  void componentDidComplete(VLPickerViewComponent&) override { ++completed; }
  // Counts each time the field asks whether it may open. When answer is left unset, opening goes
  // ahead in these tests.
  std::optional<bool> componentWillShowPickerInput(VLPickerViewComponent&) override {
    ++asked;
    return answer;
  }
  std::optional<bool> answer;
  std::vector<int64_t> selected;
  int completed = 0;
  int asked = 0;
};

class PickerFieldTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
    // The field starts with no list, so it is loading and empty.
    field = VLPickerViewComponent::create({20, 100, 280, 40});
    field->setPlaceholder("开户银行");
    field->setCmpDelegate(delegate);
    stage->view()->addSubview(field);
  }
  // The arrow is the field's rightView seen as a Button. It is null when the field was created
  // without one.
  std::shared_ptr<platform::Button> arrow() const { return std::static_pointer_cast<platform::Button>(field->rightView()); }

  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<BankChoice> delegate = std::make_shared<BankChoice>();
  std::shared_ptr<VLPickerViewComponent> field;
};

TEST_F(PickerFieldTest, AListArrivingWhileOpenReplacesTheLoadingState) {
  // A field with no list yet is loading: opening it shows the loading text, hides the picker and
  // disables OK.
  EXPECT_TRUE(field->isLoading());
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(field->becomeFirstResponder()) << "a tap on the text opens it";
  EXPECT_TRUE(screen.showsText("正在加载..."));
  EXPECT_TRUE(field->vPicker()->isHidden());
  EXPECT_FALSE(field->vOkBtn()->isEnabled());
  EXPECT_FALSE(screen.tap("确定")) << "OK is off while loading";

  // Giving the list and ending the loading state while the field is open switches the same open
  // input to the picker, with its first row shown.
  field->setDataProvider(banks({"工商银行", "农业银行", "建设银行"}));
  field->setIsLoading(false);
  EXPECT_TRUE(field->isFirstResponder()) << "still open";
  EXPECT_FALSE(screen.showsText("正在加载..."));
  EXPECT_TRUE(screen.showsText("picker: 工商银行"));

  // Scrolling reports index 2 to the delegate but commits nothing. OK then reports index 2 again,
  // sets the text and the item, and signals completion once.
  ASSERT_TRUE(screen.pick("建设银行")) << screen.lastFailure();
  EXPECT_EQ(delegate->selected, (std::vector<int64_t>{2}));
  EXPECT_EQ(field->text(), "") << "nothing is committed by scrolling";
  ASSERT_TRUE(screen.tap("确定")) << screen.lastFailure();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "建设银行");
  EXPECT_EQ(field->selectedItem(), (Value{{"bankName", "建设银行"}}));
  EXPECT_EQ(delegate->selected, (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(delegate->completed, 1);
}

TEST_F(PickerFieldTest, OkWithoutScrollingCommitsTheFirstItemOfANewList) {
  field->setDataProvider(banks({"招商银行", "中国银行"}));
  ASSERT_TRUE(arrow()->tap());
  // With a list already given and the arrow tapped, the field is not loading, even though
  // setIsLoading(false) was never called.
  EXPECT_FALSE(field->isLoading());
  ASSERT_TRUE(screen.tap("确定"));
  EXPECT_EQ(field->text(), "招商银行");
  EXPECT_EQ(field->selectedItem(), (Value{{"bankName", "招商银行"}}));
}

TEST_F(PickerFieldTest, CancelCommitsNothingButTheScrolledRowWaitsForTheNextOk) {
  field->setDataProvider(banks({"招商银行", "中国银行"}));
  field->setSelectedItem(Value{{"bankName", "招商银行"}});
  ASSERT_TRUE(arrow()->tap());
  // The scrolled row is kept as tempSelected through Cancel, so the next OK commits it without
  // another scroll.
  ASSERT_TRUE(screen.pick("中国银行"));
  ASSERT_TRUE(screen.tap("取消"));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "招商银行");
  EXPECT_EQ(field->selectedItem(), (Value{{"bankName", "招商银行"}}));

  ASSERT_TRUE(arrow()->tap());
  ASSERT_TRUE(screen.tap("确定"));
  EXPECT_EQ(field->text(), "中国银行");
}

TEST_F(PickerFieldTest, TheListIsKnownByItsObjectAndOnlyItsItemsCanBeCommitted) {
  auto list = banks({"招商银行", "中国银行"});
  field->setDataProvider(list);
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(screen.pick("中国银行"));
  // Passing the same shared list again keeps the scrolled row. A new list with equal contents
  // resets tempSelected and selectedTitle to its first item.
  field->setDataProvider(list);
  EXPECT_EQ(field->tempSelected(), (Value{{"bankName", "中国银行"}})) << "the same list changes nothing";
  field->setDataProvider(banks({"招商银行", "中国银行"}));
  EXPECT_EQ(field->tempSelected(), (Value{{"bankName", "招商银行"}})) << "an equal new list starts again";
  EXPECT_EQ(field->selectedTitle(), "招商银行");

  delegate->selected.clear();
  // An item that is not in the list clears the selection and the text, and no index is reported.
  field->setSelectedItem(Value{{"bankName", "花旗银行"}});
  EXPECT_FALSE(field->selectedItem());
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(delegate->selected.empty());

  // An empty list has nothing to select, so tempSelected is empty and no item can be committed.
  field->setDataProvider(banks({}));
  EXPECT_FALSE(field->tempSelected());
  field->setSelectedItem(Value{{"bankName", "招商银行"}});
  EXPECT_FALSE(field->selectedItem()) << "an empty list holds nothing";
}

TEST_F(PickerFieldTest, NothingCanBePastedAndThereIsNoClearButton) {
  EXPECT_FALSE(field->paste("工商银行"));
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->clearButtonMode(), platform::TextFieldViewMode::never);
  EXPECT_TRUE(field->canPerformAction("copy:"));

  // A field created with false has no arrow at all, so the arrow() helper would return null for
  // it.
  auto disabled = VLPickerViewComponent::create({20, 200, 280, 40}, false);
  EXPECT_FALSE(disabled->rightView()) << "a field disabled when it wakes gets no arrow";
  EXPECT_TRUE(arrow());
}

TEST_F(PickerFieldTest, ADelegateThatSaysNoKeepsItClosed) {
  field->setDataProvider(banks({"招商银行"}));
  delegate->answer = false;
  // With answer false the focus request fails after one question.
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_EQ(delegate->asked, 1);
  ASSERT_TRUE(arrow()->tap());
  EXPECT_FALSE(field->isFirstResponder());
  // An arrow tap asks the delegate once itself and once more when it requests focus, which adds
  // two to the count.
  EXPECT_EQ(delegate->asked, 3) << "the arrow asks, then the focus asks again";

  delegate->answer = true;
  ASSERT_TRUE(field->becomeFirstResponder());
}

TEST_F(PickerFieldTest, TheBarComesBackAfterAScreenTookItAway) {
  // A screen can clear the bar. Becoming first responder puts the field's own bar and its custom
  // input view back on the shared keyboard.
  field->setInputAccessoryView(nullptr);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(platform::Keyboard::shared().accessoryView(), field->vCustomInputAccessory());
  EXPECT_EQ(platform::Keyboard::shared().customInputView(), field->vCustomeInputView());
}

TEST(PickerFieldNib, AFieldRegistersItsNibWhenNobodyHasYet) {
  // The nib is removed first, so creating the field has to register it again. Loading it
  // afterwards yields two objects, and the field is its picker's data source.
  platform::Nib::removeNib(VLPickerViewComponent::kNibName);
  auto field = VLPickerViewComponent::create({0, 0, 200, 30});
  ASSERT_TRUE(field->vPicker());
  EXPECT_EQ(field->vPicker()->dataSource().get(), static_cast<platform::PickerViewDataSource*>(field.get()));
  EXPECT_EQ(platform::Nib::load(VLPickerViewComponent::kNibName).size(), 2u);
}

}  // namespace
