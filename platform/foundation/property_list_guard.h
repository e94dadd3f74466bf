#pragma once
// Checks made before property-list bytes reach libplist, which recurses without limit,
// expands shared objects of a binary list again at every use, and stops the process with an
// assertion on a text holding a NUL character. Input that would do any of that is refused.
#include "platform/foundation/value.h"

namespace platform {

// Whether libplist may be given `bytes`: no nesting deeper than `maxDepth`, no binary list
// whose shared objects expand beyond reason, no binary text holding a NUL. Bytes that are
// malformed in other ways pass: the library refuses those by itself.
bool propertyListIsSafeToParse(const Bytes& bytes, int maxDepth);

}  // namespace platform
