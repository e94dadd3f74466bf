/*
 * Writes a whole file by filling a uniquely named temporary in the target's folder, syncing it and
 * renaming it over the target. It also reads a whole file into memory and moves a bad file aside
 * under a new name. writeAll and temporaryBeside are helpers of the write path. The only state the
 * functions share is the per-process counter used in temporary names.
 */
#include "platform/foundation/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// Loops because write may take fewer bytes than asked. EINTR retries, while any other error or a
// zero-byte write returns false and leaves a partial temporary for the caller to remove.
bool writeAll(int fd, const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  // The pid keeps processes apart and the counter keeps calls within one process apart, e.g.
  // "a.json.tmp-412-0" then "a.json.tmp-412-1", so concurrent writers of one target do not pick
  // the same temporary name.
  static std::atomic<unsigned> counter{0};
  auto name = file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
              std::to_string(counter.fetch_add(1));
  return file.parent_path() / name;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const Bytes& bytes, mode_t mode) {
  std::error_code error;
  // create_directories reports a folder that already exists as no error, so only a real failure
  // stops the write.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return false;

  const auto temporary = temporaryBeside(file);
  // O_EXCL makes the open fail rather than reuse a file that already exists under this name.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask may only take bits away; fchmod states the mode exactly.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fdatasync(fd) == 0;
  // The result of close is checked too, and the descriptor is closed even when an earlier step
  // failed.
  ok = (::close(fd) == 0) && ok;
  // Keeping the temporary in the target's folder keeps both on one file system, where rename
  // replaces the target in a single step.
  if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
  // On any failure the target keeps its earlier content and no temporary is left behind.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::optional<Bytes> readFileBytes(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Bytes bytes;
  uint8_t buffer[16384];
  for (;;) {
    // Reads in 16 KiB chunks until end of file and retries on EINTR. A read error discards the
    // bytes read so far, while an empty file gives an empty vector rather than nullopt.
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

bool setAsideDamagedFile(const std::filesystem::path& file) {
  auto aside = file;
  aside += ".damaged";
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  return !error;
}

}  // namespace platform
