#pragma once
// A picture the connecting step shows while it connects a reader. Status 0: connecting;
// 1: waiting for the reader to be plugged in.
#include <cstdint>

class VLSwipeConnectingViewProtocal {
 public:
  static constexpr int64_t kStatusConnecting = 0;
  static constexpr int64_t kStatusPluginRemind = 1;

  virtual ~VLSwipeConnectingViewProtocal() = default;
  virtual void startAnimating() = 0;
  virtual void stopAnimating() = 0;
  virtual bool isAnimating() const = 0;
  virtual int64_t status() const = 0;
  virtual void setStatus(int64_t status) = 0;
};
