#pragma once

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
};
