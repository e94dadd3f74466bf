/*
 * Builds a shared card application entry, moving its code and description in.
 */
#include "app/swiper/record/card_app_obj.h"

std::shared_ptr<CardAppObj> CardAppObj::appObjWithCode(std::string code, std::string desc) {
  auto obj = std::make_shared<CardAppObj>();
  obj->setAppCode(std::move(code));
  obj->setAppDescription(std::move(desc));
  return obj;
}
