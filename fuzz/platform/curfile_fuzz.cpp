// Cursor files from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/window/curfile.h"

// Decodes the input into a fresh image and ignores the result, so refusal passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::platform::CursorImage image;
    pel::platform::DecodeCursorFile(data, size, image);
    return 0;
}
