/*
 * Holds a tab's title, its normal and selected images, a badge string and an integer tag as stored
 * values. The tab bar copies the title, image and tag into each button and shows the badge in
 * brackets after the title when it is non-empty.
 */
#pragma once
// What a screen shows as its tab: a title, images and a badge.
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/object.h"

namespace platform {

class TabBarItem : public Object {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  ImageRef image() const { return image_; }
  void setImage(ImageRef i) { image_ = std::move(i); }
  ImageRef selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImageRef i) { selectedImage_ = std::move(i); }
  const std::string& badgeValue() const { return badge_; }
  void setBadgeValue(std::string b) { badge_ = std::move(b); }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 private:
  std::string title_;
  ImageRef image_;
  ImageRef selectedImage_;
  std::string badge_;
  int tag_ = 0;
};

}  // namespace platform
