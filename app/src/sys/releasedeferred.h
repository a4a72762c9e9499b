#pragma once

#include <type_traits>

namespace pel {

// Deletes an object once nothing draws it any more. The application system
// sits above most areas and installs its release thread behind this hook;
// without one an object is deleted at once.
using DeferredReleaser = void (*)(const void* key, void* object, void (*destroy)(void*));
void SetDeferredReleaser(DeferredReleaser releaser);
DeferredReleaser GetDeferredReleaser();

// Null does nothing; the same object queued twice is deleted once.
template <class T>
void ReleaseDeferred(T* object)
{
    static_assert(std::has_virtual_destructor_v<T>, "released objects are deleted through their base");
    if (object == nullptr) return;
    void (*destroy)(void*) = [](void* p) { delete static_cast<T*>(p); };
    if (DeferredReleaser releaser = GetDeferredReleaser()) {
        releaser(dynamic_cast<const void*>(object), object, destroy);
    } else {
        destroy(object);
    }
}

} // namespace pel
