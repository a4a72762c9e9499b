// Index-list payloads ("DRWA": width flag, count, indices) on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/device/cbuffer.h"
#include "render/device/cdevice.h"

// The device lives for the whole run, made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::IndexList list(data, size);
    if (list.m_buffer && list.m_count) {
        pel::CContext* ctx = pel::GetDevice()->GetContext();
        ctx->DrawIndexed(3, list.m_buffer.get(), list.m_count, 0, 0);
    }
    if (size >= 8) {
        auto legacy = pel::IndexList::IndexListFromData(data, 8, data + 8, size - 8);
        (void)legacy;
    }
    return 0;
}
