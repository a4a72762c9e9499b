// The save payload reader on arbitrary bytes: the first byte picks the
// system model or a slot model. A payload that reads must pack again and
// read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/save/csavemodel.h"
#include "storage/save/csystemsavemodel.h"
#include "storage/save/msgfields.h"

namespace {

template <class Model>
void Exercise(const char* data, std::size_t size)
{
    Model model;
    try {
        model.Unpack(data, size);
    } catch (...) {
        return;
    }
    msgpack::sbuffer first;
    pel::save::Packer pk(first);
    model.Pack(pk);
    Model again;
    again.Unpack(first.data(), first.size());
    msgpack::sbuffer second;
    pel::save::Packer pk2(second);
    again.Pack(pk2);
    if (first.size() != second.size() || std::string(first.data(), first.size()) != std::string(second.data(), second.size())) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    if (data[0] & 1) {
        Exercise<CSaveModel>(bytes, size - 1);
    } else {
        Exercise<CSystemSaveModel>(bytes, size - 1);
    }
    return 0;
}
