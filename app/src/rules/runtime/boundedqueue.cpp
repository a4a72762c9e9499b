#include "rules/runtime/boundedqueue.h"

#include <cstdio>

void ReportBoundedQueueDrop(const char* name, size_t capacity)
{
    std::fprintf(stderr, "%s: full at %zu entries, dropping further entries\n", name != nullptr ? name : "queue",
                 capacity);
}
