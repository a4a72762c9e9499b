// The log line a bounded queue writes when it first drops an entry.
#include "rules/runtime/boundedqueue.h"

#include "sys/base/log.h"

void ReportBoundedQueueDrop(const char* name, size_t capacity)
{
    pel::log::Line(name != nullptr ? name : "queue", "full at %zu entries, dropping further entries", capacity);
}
