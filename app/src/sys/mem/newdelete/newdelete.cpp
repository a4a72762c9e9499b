// The program's replacement of every form of the global operator new and
// delete. It is linked whole into each program, so the replacement holds
// for the standard library's own allocations too.
#include <cstddef>
#include <new>

#include "sys/mem/cmemmng.h"

namespace {

// A replaced throwing new must not return null: it asks the new-handler
// for room and throws when there is none.
void* NewOrThrow(std::size_t size, std::size_t alignment)
{
    // The loop ends only by returning memory or by an exception. A new-handler may free something,
    // install a different handler or throw, so the handler is fetched afresh on each pass.
    for (;;) {
        if (void* ptr = pel::HeapAllocForNew(size, alignment)) {
            return ptr;
        }
        std::new_handler handler = std::get_new_handler();
        // With no handler installed nothing would change between two tries, and going round again
        // could spin forever.
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// Goes through the throwing form instead of straight to the heap, so a nothrow new gives the
// new-handler its chance as well.
void* NewOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return NewOrThrow(size, alignment);
    } catch (...) {
        // Whatever a handler throws ends here too, not just bad_alloc: an exception leaving a
        // noexcept function would call std::terminate.
        return nullptr;
    }
}

// align_val_t is a scoped enum and does not convert to a number by itself.
std::size_t Align(std::align_val_t alignment)
{
    return static_cast<std::size_t>(alignment);
}

} // namespace

// Alignment 0 stands for a request that names none; the align_val_t forms pass the caller's value
// on.
void* operator new(std::size_t size) { return NewOrThrow(size, 0); }
void* operator new[](std::size_t size) { return NewOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new(std::size_t size, std::align_val_t al) { return NewOrThrow(size, Align(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return NewOrThrow(size, Align(al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, Align(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, Align(al));
}

// Size and alignment arguments are dropped in the forms below, so the pointer alone has to be
// enough for the heap to find the block. Plain, array and aligned memory all come back through
// this one call.
void operator delete(void* ptr) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete(void* ptr, std::size_t) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete(void* ptr, std::size_t, std::align_val_t) noexcept { pel::HeapFreeForDelete(ptr); }
void operator delete[](void* ptr, std::size_t, std::align_val_t) noexcept { pel::HeapFreeForDelete(ptr); }
