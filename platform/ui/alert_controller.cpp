/*
 * Builds alerts and action sheets whose view, AlertView, reads everything from its AlertController
 * each time it lays out or describes itself. Buttons made during layout call back through
 * tapActionAt. Both tap paths end in answer(), which accepts one answer per controller, dismisses
 * it and runs the chosen handler once the dismissal completes.
 */
#include "platform/ui/alert_controller.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace platform {
namespace {

// The alert's box over a dimmed screen: title, message, fields and one button per action.
class AlertView : public View {
 public:
  using View::View;

  void layoutSubviews() override {
    // The view holds no alert data of its own; without an owning AlertController it lays out
    // nothing.
    auto* alert = dynamic_cast<AlertController*>(viewController());
    if (!alert) return;
    // Every layout rebuilds the subviews from scratch, so actions and fields added later appear at
    // the next pass.
    removeAllSubviews();
    const auto bounds = this->bounds();
    // Content starts a third of the way down and stacks downward: labels 270 wide with an 8 gap,
    // fields 250 by 24 every 32, and buttons 270 by 44 with no gap.
    double y = bounds.height / 3;
    auto addLabel = [&](const std::string& text, const Font& font) {
      auto label = std::make_shared<Label>(Rect{bounds.width / 2 - 135, y, 270, 0});
      label->setNumberOfLines(0);
      label->setFont(font);
      label->setText(text);
      label->sizeToFit();
      y += label->frame().height + 8;
      addSubview(label);
    };
    if (alert->alertTitle() && !alert->alertTitle()->empty()) addLabel(*alert->alertTitle(), Font::boldSystem(17));
    if (alert->message() && !alert->message()->empty()) addLabel(*alert->message(), Font::system(13));
    for (auto& field : alert->textFields()) {
      field->setFrame({bounds.width / 2 - 125, y, 250, 24});
      y += 32;
      addSubview(field);
    }
    // Captured weakly so a button's closure does not keep alive the controller that owns this
    // view. The closure captures an index rather than the action, and tapActionAt checks that
    // index again at tap time.
    std::weak_ptr<ViewController> weak = alert->weakAs<ViewController>();
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
      const auto& action = alert->actions()[i];
      auto button = std::make_shared<Button>(Rect{bounds.width / 2 - 135, y, 270, 44}, ButtonType::system);
      button->setTitle(action->title());
      button->setEnabled(action->isEnabled());
      button->addAction(ControlEvent::touchUpInside, [weak, i](Control&) {
        if (auto c = std::dynamic_pointer_cast<AlertController>(weak.lock())) c->tapActionAt(i);
      });
      y += 44;
      addSubview(button);
    }
  }

  void describe(ScreenText& out) const override {
    auto* alert = dynamic_cast<AlertController*>(viewController());
    if (!alert) return;
    // Take an alert titled "Error" with OK and a disabled Cancel. It prints "+-- Error", then "| "
    // lines for the message and fields, then "+-- [OK] [Cancel] (disabled)". A sheet instead heads
    // with "+-- sheet: Error", puts each action on its own "| " line and closes with a bare "+--".
    const bool sheet = alert->preferredStyle() == AlertControllerStyle::actionSheet;
    std::string head = sheet ? "+-- sheet" : "+--";
    if (alert->alertTitle() && !alert->alertTitle()->empty()) head += (sheet ? ": " : " ") + *alert->alertTitle();
    out.text(head);
    out.setPrefix("| ");
    if (alert->message() && !alert->message()->empty()) out.text(*alert->message());
    for (auto& field : alert->textFields()) field->describe(out);
    std::string buttons;
    for (auto& action : alert->actions()) {
      std::string caption = "[" + action->title() + "]";
      if (!action->isEnabled()) caption += " (disabled)";
      if (sheet) {
        out.text(caption);
      } else {
        buttons += (buttons.empty() ? "" : " ") + caption;
      }
    }
    out.setPrefix("");
    out.text(sheet || buttons.empty() ? "+--" : "+-- " + buttons);
  }
  bool describesSubviews() const override { return false; }
};

}  // namespace

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         AlertControllerStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
  setModalPresentationStyle(ModalPresentationStyle::custom);
}

AlertController::~AlertController() = default;

void AlertController::loadView() {
  auto view = std::make_shared<AlertView>(Screen::main().bounds());
  view->setBackgroundColor(Color::white(0, 0.4));
  setView(view);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  if (!action) return;
  actions_.push_back(std::move(action));
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  // Action sheets ignore the call; configure runs before the field is stored.
  if (style_ != AlertControllerStyle::alert) return;
  auto field = std::make_shared<TextField>();
  if (configure) configure(*field);
  textFields_.push_back(std::move(field));
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

bool AlertController::tapAction(const std::string& title) {
  for (auto& action : actions_) {
    // With duplicate titles the first enabled match wins; disabled matches are skipped.
    if (action->title() == title && action->isEnabled()) return answer(action);
  }
  return false;
}

bool AlertController::tapActionAt(std::size_t index) {
  if (index >= actions_.size() || !actions_[index]->isEnabled()) return false;
  return answer(actions_[index]);
}

bool AlertController::answer(const std::shared_ptr<AlertAction>& action) {
  // answered_ is never cleared, so a controller answers at most once even if presented again; taps
  // during its presentation or dismissal are refused.
  if (answered_ || !presentingViewController() || isBeingPresented() || isBeingDismissed()) return false;
  answered_ = true;
  if (auto v = viewIfLoaded()) v->endEditing(true);
  // The closure holds the action, and its handler runs only after the dismissal completes.
  dismiss(true, [action] {
    if (action->handler()) action->handler()(*action);
  });
  return true;
}

}  // namespace platform
