#pragma once

#include <cstdint>

#include "rules/runtime/boundedqueue.h"
#include "rules/runtime/handhelddma.h"

// Pending video-memory copies of a scene or a window. Nothing carries them
// out, so the queue is bounded instead of growing for as long as its owner
// lives; 4096 requests are far more than one scene's drawing queues.
constexpr size_t kTransferQueueCapacity = 4096;

class TransferQueue : public BoundedQueue<DmaRequest> {
public:
    explicit TransferQueue(const char* name = "transfer queue")
        : BoundedQueue<DmaRequest>(kTransferQueueCapacity, name)
    {
    }

    // A copy from host data (pages, built-in assets), which has no emulated
    // address: the request keeps source 0 and the control word of the
    // data's own alignment; no data, no transfer (control 0).
    bool PushHostCopy(const void* source, uint32_t destination, uint32_t bytes)
    {
        DmaRequest request;
        request.kind = kDmaKindCopy;
        request.destination = destination;
        const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(source) & 3);
        request.control = source != nullptr ? DmaControlWord(low, destination, bytes) : 0;
        return Push(request);
    }
    bool PushFill(uint32_t value, uint32_t destination, uint32_t bytes)
    {
        DmaRequest request;
        MakeDmaFill(request, value, destination, bytes);
        return Push(request);
    }
};
