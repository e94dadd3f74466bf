#include "platform/camera/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace platform {
namespace {

// A progressive file may hold any number of scans, each one a pass over the whole picture;
// a hostile one with thousands of tiny scans would keep the decoder busy for minutes.
constexpr int kMaxScans = 200;

// libjpeg reports fatal errors by calling error_exit, which must not return: we jump back to
// the setjmp of the call in progress. Warnings (corrupt or truncated data that libjpeg papers
// over) are counted and make the call fail too, so a damaged picture is never taken as good.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void silentMessage(j_common_ptr) {}

void limitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) errorExit(cinfo);
}

void installErrors(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = errorExit;
  err.pub.output_message = silentMessage;
}

bool sizeAcceptable(JDIMENSION width, JDIMENSION height) {
  return width > 0 && height > 0 &&
         static_cast<int64_t>(width) * static_cast<int64_t>(height) <= VideoFrame::kMaxPixels;
}

// Each libjpeg call sequence lives in its own function whose locals are plain values set
// before setjmp, so the jump back leaves nothing in an indeterminate state.
bool readHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, const Bytes* jpeg) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, jpeg->data(), static_cast<unsigned long>(jpeg->size()));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  return err->pub.num_warnings == 0 && sizeAcceptable(cinfo->image_width, cinfo->image_height);
}

bool readPixels(jpeg_decompress_struct* cinfo, ErrorManager* err, VideoFrame* out) {
  if (setjmp(err->jump)) return false;
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 3 || !sizeAcceptable(cinfo->output_width, cinfo->output_height)) return false;
  out->width = static_cast<int>(cinfo->output_width);
  out->height = static_cast<int>(cinfo->output_height);
  out->rgb.assign(static_cast<size_t>(out->width) * out->height * 3, 0);
  const size_t stride = static_cast<size_t>(out->width) * 3;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = out->rgb.data() + cinfo->output_scanline * stride;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(cinfo);
  return err->pub.num_warnings == 0;
}

bool writePixels(jpeg_compress_struct* cinfo, ErrorManager* err, const VideoFrame* frame, int quality,
                 unsigned char** buffer, unsigned long* size) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = static_cast<JDIMENSION>(frame->width);
  cinfo->image_height = static_cast<JDIMENSION>(frame->height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  const size_t stride = static_cast<size_t>(frame->width) * 3;
  while (cinfo->next_scanline < cinfo->image_height) {
    // libjpeg's row type is not const, but compression only reads the rows.
    JSAMPROW row = const_cast<JSAMPLE*>(frame->rgb.data() + cinfo->next_scanline * stride);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

bool looksLikeJpeg(const Bytes& data) { return data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8; }

}  // namespace

std::optional<Bytes> encodeJpeg(const VideoFrame& frame, double quality) {
  if (!frame.isValid()) return std::nullopt;
  const double q = std::isnan(quality) ? 0.75 : std::clamp(quality, 0.0, 1.0);
  // libjpeg's scale is 1 to 100; 0 would be refused.
  const int libjpegQuality = std::max(1, static_cast<int>(std::lround(q * 100)));

  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  installErrors(err);
  cinfo.err = &err.pub;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = writePixels(&cinfo, &err, &frame, libjpegQuality, &buffer, &size);
  jpeg_destroy_compress(&cinfo);
  std::optional<Bytes> out;
  if (ok && buffer && size > 0) out = Bytes(buffer, buffer + size);
  std::free(buffer);
  return out;
}

std::optional<VideoFrame> decodeJpeg(const Bytes& jpeg) {
  if (!looksLikeJpeg(jpeg)) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  installErrors(err);
  cinfo.err = &err.pub;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = limitScans;
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  VideoFrame frame;
  const bool ok = readHeader(&cinfo, &err, &jpeg) && readPixels(&cinfo, &err, &frame);
  jpeg_destroy_decompress(&cinfo);
  if (!ok || !frame.isValid()) return std::nullopt;
  return frame;
}

std::optional<std::pair<int, int>> jpegSize(const Bytes& jpeg) {
  if (!looksLikeJpeg(jpeg)) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  installErrors(err);
  cinfo.err = &err.pub;
  jpeg_create_decompress(&cinfo);
  std::optional<std::pair<int, int>> size;
  if (readHeader(&cinfo, &err, &jpeg)) {
    size = std::make_pair(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
  }
  jpeg_destroy_decompress(&cinfo);
  return size;
}

std::optional<Bytes> recompressJpeg(const Bytes& jpeg, double quality) {
  auto frame = decodeJpeg(jpeg);
  if (!frame) return std::nullopt;
  return encodeJpeg(*frame, quality);
}

}  // namespace platform
