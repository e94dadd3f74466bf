#pragma once
// JPEG through libjpeg: the still picture the camera takes, the picture a screen keeps, and the
// recompression the payment screens apply to it. Every call rejects bad input with nullopt:
// libjpeg's fatal errors are caught at this edge and never end the process.
#include <optional>

#include "platform/camera/video_frame.h"
#include "platform/foundation/value.h"

namespace platform {

// The frame as baseline JPEG; `quality` from 0 (smallest) to 1 (best), clamped. Nullopt for an
// invalid frame.
std::optional<Bytes> encodeJpeg(const VideoFrame& frame, double quality);
// The picture of JPEG bytes as RGB. Nullopt for anything that is not a complete, decodable JPEG
// of at most VideoFrame::kMaxPixels pixels.
std::optional<VideoFrame> decodeJpeg(const Bytes& jpeg);
// Width and height from the header alone (no pixels decoded).
std::optional<std::pair<int, int>> jpegSize(const Bytes& jpeg);
// The picture decoded and encoded again at `quality`.
std::optional<Bytes> recompressJpeg(const Bytes& jpeg, double quality);

}  // namespace platform
