// Save-file blobs from arbitrary bytes: the header test and the unscramble.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/savefile/saveblob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> blob(data, data + size);
    if (!pel::IsSaveBlobConsistent(blob)) {
        return 0;
    }
    pel::UnscrambleSaveBlob(blob);
    return 0;
}
