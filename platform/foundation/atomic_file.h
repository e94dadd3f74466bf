#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary
// file beside the target, which is then renamed over it.
#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "platform/foundation/value.h"

namespace platform {

// Creates the parent folders as needed. `mode` is the new file's permission bits (0600 for
// secrets); returns whether the file now holds exactly `bytes`. The bytes reach the disk
// before the rename, so that not even a power cut leaves an empty file.
bool writeFileAtomically(const std::filesystem::path& file, const Bytes& bytes,
                         mode_t mode = 0644);

// The whole file, or nullopt when it cannot be read.
std::optional<Bytes> readFileBytes(const std::filesystem::path& file);

// Renames a file that does not hold what it should to "<name>.damaged", so that the next
// write does not destroy what may still be recovered by hand. Answers whether it was moved.
bool setAsideDamagedFile(const std::filesystem::path& file);

}  // namespace platform
