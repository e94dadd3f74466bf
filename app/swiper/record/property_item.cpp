/*
 * Wraps one SwipeInfo field description as a property item, and lets an encode pair read or write
 * its value through that item.
 */
#include "app/swiper/record/property_item.h"

// The instance-variable name is the field name with a leading underscore added.
PropertyItem::PropertyItem(const SwipeInfo::Field& field)
    : field_(&field),
      propertyName_(field.name),
      typeEncoding_(field.typeEncoding),
      ivarName_(std::string("_") + field.name) {}

// With no encItem_ the value is absent and setEncValue does nothing; obj_ is dereferenced, so it
// must point at a live object.
SwipeInfo::Text EncodePair::getEncValue() const {
  return encItem_ ? encItem_->getValueFromObj(*obj_) : std::nullopt;
}

void EncodePair::setEncValue(SwipeInfo::Text value) {
  if (encItem_) encItem_->setValue(std::move(value), *obj_);
}
