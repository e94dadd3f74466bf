#pragma once
// The text a screen shows, collected line by line while the renderer walks the view tree.
#include <string>
#include <vector>

namespace platform {

class ScreenText {
 public:
  // Adds the text; each of its own lines becomes a line, after the current prefix.
  void text(const std::string& text);
  const std::vector<std::string>& lines() const { return lines_; }
  std::string str() const;

  // Inside a table row the row's line already holds its labels.
  bool foldsLabels() const { return foldLabels_ > 0; }
  void beginFoldingLabels() { ++foldLabels_; }
  void endFoldingLabels() { --foldLabels_; }

  // A prefix for the lines that follow ("| " inside an alert box).
  void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }

 private:
  std::vector<std::string> lines_;
  std::string prefix_;
  int foldLabels_ = 0;
};

}  // namespace platform
