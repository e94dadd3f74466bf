/*
 * Carries frames from cameras to outputs: a camera calls deliver on each running session, which
 * hands the frame to every output on the camera's thread. The video data output queues frames and
 * posts one drain task at a time to the main run loop, where deliverPending gives them to the
 * delegate. The still-image output answers each waiting handler with a JPEG of the next frame.
 * Handlers get pictures, refusals and stop errors only through the main run loop. Each class
 * copies what it needs under its mutex and calls other objects after releasing it.
 */
#include "platform/camera/capture_session.h"

#include <algorithm>

#include "platform/camera/jpeg_codec.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

// The reason goes under the localized-description key of the error's info.
Error captureError(int64_t code, const std::string& reason) {
  return Error{kCaptureErrorDomain, code, Value{{"NSLocalizedDescription", reason}}};
}

constexpr int64_t kErrorDeviceNotAvailable = -11814;
constexpr int64_t kErrorAccessDenied = -11852;
constexpr int64_t kErrorSessionNotRunning = -11803;
constexpr int64_t kErrorInvalidConnection = -11800;

}  // namespace

// ---- input --------------------------------------------------------------------------------

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(const CaptureDeviceRef& device,
                                                                              Error* error) {
  // Fills error only when the caller gave somewhere to put it; returns null either way.
  auto fail = [error](int64_t code, const char* reason) -> std::shared_ptr<CaptureDeviceInput> {
    if (error) *error = captureError(code, reason);
    return nullptr;
  };
  // Availability is checked first, so a detached camera reports device-not-available even when
  // access is also denied.
  if (!device || !device->isAttached()) return fail(kErrorDeviceNotAvailable, "Cannot use the camera");
  const auto auth = CaptureDevice::authorizationStatus(MediaType::video);
  // notDetermined passes like authorized; only denied and restricted refuse.
  if (auth == CameraAuthorization::denied || auth == CameraAuthorization::restricted) {
    return fail(kErrorAccessDenied, "Camera access not authorized");
  }
  return std::make_shared<CaptureDeviceInput>(device);
}

// ---- outputs ------------------------------------------------------------------------------

std::vector<CaptureConnectionRef> CaptureOutput::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

CaptureConnectionRef CaptureOutput::connectionWithMediaType(MediaType type) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : connections_) {
    const auto& ports = c->inputPortMediaTypes();
    // The first connection whose ports include the type, or null.
    if (std::find(ports.begin(), ports.end(), type) != ports.end()) return c;
  }
  return nullptr;
}

void CaptureOutput::connect(std::vector<MediaType> portTypes) {
  std::lock_guard lock(mutex_);
  // Only the first call adds a connection; later calls, made for each added input or output, keep
  // it and ignore portTypes.
  if (connections_.empty()) connections_.push_back(std::make_shared<CaptureConnection>(std::move(portTypes)));
}

void CaptureVideoDataOutput::setSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

bool CaptureVideoDataOutput::alwaysDiscardsLateVideoFrames() const {
  std::lock_guard lock(mutex_);
  return discardLate_;
}

void CaptureVideoDataOutput::setAlwaysDiscardsLateVideoFrames(bool on) {
  std::lock_guard lock(mutex_);
  discardLate_ = on;
}

PixelFormat CaptureVideoDataOutput::pixelFormat() const {
  std::lock_guard lock(mutex_);
  return format_;
}

void CaptureVideoDataOutput::setPixelFormat(PixelFormat format) {
  std::lock_guard lock(mutex_);
  format_ = format;
}

int CaptureVideoDataOutput::droppedFrameCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void CaptureVideoDataOutput::receiveFrame(const std::shared_ptr<const VideoFrame>& frame,
                                          const std::shared_ptr<CaptureSession>& session) {
  std::lock_guard lock(mutex_);
  // Frames with no delegate or no connection are dropped without being counted.
  if (delegate_.expired() || connections_.empty()) return;
  // With discarding on, a new frame replaces any still waiting: three frames before the main loop
  // drains leave one pending and dropped_ at 2.
  if (discardLate_ && !pending_.empty()) {
    // The main loop has not taken the last frame yet: drawing stays current, never queues up.
    dropped_ += static_cast<int>(pending_.size());
    pending_.clear();
  }
  pending_.push_back({SampleBuffer{frame, Clock::now()}, session});
  // One drain task per batch: the flag stays set until deliverPending finds the queue empty, so
  // later frames only join the queue.
  if (deliveryPosted_) return;
  deliveryPosted_ = true;
  std::weak_ptr<CaptureOutput> weakSelf = weak_from_this();
  RunLoop::main().post([weakSelf] {
    // The task holds the output weakly; if the output is destroyed first, the task does nothing.
    if (auto self = std::static_pointer_cast<CaptureVideoDataOutput>(weakSelf.lock())) self->deliverPending();
  });
}

void CaptureVideoDataOutput::deliverPending() {
  // Takes one frame per pass under the lock and calls the delegate after releasing it, so frames
  // arriving during a callback are drained by the same task.
  for (;;) {
    std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate;
    CaptureConnectionRef connection;
    SampleBuffer buffer;
    std::shared_ptr<CaptureSession> session;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        // Cleared under the lock receiveFrame checks, so a frame pushed right after posts a fresh
        // task.
        deliveryPosted_ = false;
        return;
      }
      buffer = std::move(pending_.front().first);
      session = pending_.front().second.lock();
      pending_.pop_front();
      delegate = delegate_.lock();
      connection = connections_.empty() ? nullptr : connections_.front();
    }
    // A frame that waited while the session stopped is not handed out.
    if (delegate && connection && session && session->isRunning()) delegate->captureOutput(*this, buffer, *connection);
  }
}

void CaptureVideoDataOutput::sessionStopped() {
  std::lock_guard lock(mutex_);
  // Queued frames are discarded without counting as dropped; a frame already taken is caught by
  // the isRunning check at delivery.
  pending_.clear();
}

void CaptureStillImageOutput::captureStillImageAsynchronouslyFromConnection(const CaptureConnectionRef& connection,
                                                                            Handler handler) {
  // With no handler there is nothing to answer, so nothing is queued or posted.
  if (!handler) return;
  std::optional<Error> refusal;
  {
    std::lock_guard lock(mutex_);
    auto session = session_.lock();
    // The connection must be one of this output's own, compared by pointer.
    const bool ours = connection && std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
    if (!ours) {
      refusal = captureError(kErrorInvalidConnection, "The connection does not belong to this output");
    } else if (!session || !session->isRunning()) {
      refusal = captureError(kErrorSessionNotRunning, "The capture session is not running");
    } else {
      // The handler waits for the next frame; receiveFrame or sessionStopped answers it.
      waiting_.push_back(std::move(handler));
      return;
    }
  }
  // Refusals are posted too, so the handler never runs inside this call.
  RunLoop::main().post([handler = std::move(handler), refusal] { handler(std::nullopt, refusal); });
}

bool CaptureStillImageOutput::isCapturingStillImage() const {
  std::lock_guard lock(mutex_);
  return !waiting_.empty();
}

void CaptureStillImageOutput::receiveFrame(const std::shared_ptr<const VideoFrame>& frame,
                                           const std::shared_ptr<CaptureSession>&) {
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the queue at once, so handlers added during encoding wait for the following
    // frame.
    handlers.swap(waiting_);
  }
  if (handlers.empty()) return;
  // One encode serves every waiting handler; a failed encode gives each of them the same error and
  // no bytes.
  auto jpeg = encodeJpeg(*frame, kJpegQuality);
  std::optional<Error> error;
  if (!jpeg) error = captureError(kErrorDeviceNotAvailable, "The picture could not be encoded");
  for (auto& handler : handlers) {
    RunLoop::main().post([handler = std::move(handler), jpeg, error] { handler(jpeg, error); });
  }
}

void CaptureStillImageOutput::sessionStopped() {
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers.swap(waiting_);
  }
  for (auto& handler : handlers) {
    RunLoop::main().post([handler = std::move(handler)] {
      handler(std::nullopt, captureError(kErrorSessionNotRunning, "The capture session stopped"));
    });
  }
}

// ---- session ------------------------------------------------------------------------------

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
  // Unregisters by raw pointer, since shared_from_this cannot be used in the destructor.
  for (const auto& input : inputs_) input->device()->sessionStopped(this);
}

void CaptureSession::beginConfiguration() {
  std::lock_guard lock(mutex_);
  ++configuring_;
}

void CaptureSession::commitConfiguration() {
  std::lock_guard lock(mutex_);
  // Extra commits are ignored, so the count never goes below zero.
  if (configuring_ > 0) --configuring_;
}

bool CaptureSession::isConfiguring() const {
  std::lock_guard lock(mutex_);
  return configuring_ > 0;
}

std::string CaptureSession::sessionPreset() const {
  std::lock_guard lock(mutex_);
  return preset_;
}

void CaptureSession::setSessionPreset(std::string preset) {
  std::lock_guard lock(mutex_);
  preset_ = std::move(preset);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  if (!input || !input->device()) return false;
  std::lock_guard lock(mutex_);
  // Refuses a second input for a camera already in the session, compared by device pointer.
  return std::none_of(inputs_.begin(), inputs_.end(),
                      [&](const auto& i) { return i->device() == input->device(); });
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  if (!canAddInput(input)) return false;
  bool running;
  {
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    running = running_;
  }
  // A running session starts reading the new camera at once.
  if (running) input->device()->sessionStarted(shared_from_this());
  // Also connects outputs added before the first input, since connectOutputs does nothing without
  // inputs.
  connectOutputs();
  return true;
}

bool CaptureSession::canAddOutput(const CaptureOutputRef& output) const {
  if (!output) return false;
  std::lock_guard lock(mutex_);
  return std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

bool CaptureSession::addOutput(const CaptureOutputRef& output) {
  if (!canAddOutput(output)) return false;
  {
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
  }
  // Only the still-image output is told its session, which it checks before taking a capture.
  if (auto still = std::dynamic_pointer_cast<CaptureStillImageOutput>(output)) {
    std::lock_guard lock(still->mutex_);
    // Set under the output's mutex, the one captureStillImageAsynchronouslyFromConnection reads it
    // under.
    still->session_ = weak_from_this();
  }
  connectOutputs();
  return true;
}

void CaptureSession::connectOutputs() {
  std::vector<CaptureOutputRef> outputs;
  {
    std::lock_guard lock(mutex_);
    if (inputs_.empty()) return;
    outputs = outputs_;
  }
  // Every output gets one video connection, whatever cameras the inputs read.
  for (const auto& output : outputs) output->connect({MediaType::video});
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

std::vector<CaptureOutputRef> CaptureSession::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

void CaptureSession::startRunning() {
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs;
  {
    std::lock_guard lock(mutex_);
    // Repeated starts do nothing; running_ is set before cameras register, so deliver accepts a
    // frame shown while registration is under way.
    if (running_) return;
    running_ = true;
    inputs = inputs_;
  }
  for (const auto& input : inputs) input->device()->sessionStarted(shared_from_this());
}

void CaptureSession::stopRunning() {
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs;
  std::vector<CaptureOutputRef> outputs;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    inputs = inputs_;
    outputs = outputs_;
  }
  // Cameras are told first so no new frames arrive, then outputs discard queued frames and fail
  // waiting captures.
  for (const auto& input : inputs) input->device()->sessionStopped(this);
  for (const auto& output : outputs) output->sessionStopped();
}

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void CaptureSession::deliver(const std::shared_ptr<const VideoFrame>& frame) {
  std::vector<CaptureOutputRef> outputs;
  {
    std::lock_guard lock(mutex_);
    // A frame that reaches a session after stopRunning is ignored.
    if (!running_) return;
    outputs = outputs_;
  }
  // Outputs receive the owning pointer so the video output can hold the session weakly and check
  // isRunning at delivery.
  auto self = shared_from_this();
  for (const auto& output : outputs) output->receiveFrame(frame, self);
}

}  // namespace platform
