/*
 * Ties the shared helpers to the screen's life: keyboard observers go on in viewDidLoad and come
 * off when the screen is destroyed.
 */
#include "app/widgets/base/vl_view_controller.h"

#include "app/widgets/base/vl_base_view_controller.h"

// Removes the keyboard observers registered in viewDidLoad.
VLViewController::~VLViewController() { VLBaseViewController::removeNotificationForKeyboardResponder(*this); }

void VLViewController::viewDidLoad() {
  // The base class is loaded first; the helpers then act on the loaded view and navigation item.
  platform::ViewController::viewDidLoad();
  VLBaseViewController::addNotificationForKeyboardResponder(*this);
  VLBaseViewController::generateBackButton(*this);
  VLBaseViewController::Iphone7LaterViewRectDown(*this);
}
