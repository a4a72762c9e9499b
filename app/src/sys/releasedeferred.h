#pragma once

#include <type_traits>

namespace pel {

// Deletes an object once nothing draws it any more. The application system
// sits above most areas and installs its release thread behind this hook;
// without one an object is deleted at once.
using DeferredReleaser = void (*)(const void* key, void* object, void (*destroy)(void*));
void SetDeferredReleaser(DeferredReleaser releaser);
DeferredReleaser GetDeferredReleaser();

// The hand-over's first step, on the game thread, for every caller: the
// type's PrepareHandOver(T&), found next to the type by argument-dependent
// lookup, takes out of the object whatever another live object still hangs
// in it (a label's font node under a model's node), so that nothing which
// outlives the hand-over touches what the release thread deletes. The
// area that owns the type declares it, so this area names none of them; a
// type that holds nothing of the kind declares an empty one.
template <class T>
concept HandOverPrepared = requires(T& object) { PrepareHandOver(object); };

// Null does nothing; the same object queued twice is deleted once.
template <class T>
void ReleaseDeferred(T* object)
{
    static_assert(std::has_virtual_destructor_v<T>, "released objects are deleted through their base");
    static_assert(HandOverPrepared<T>, "declare PrepareHandOver for the type beside it");
    if (object == nullptr) return;
    PrepareHandOver(*object);
    void (*destroy)(void*) = [](void* p) { delete static_cast<T*>(p); };
    if (DeferredReleaser releaser = GetDeferredReleaser()) {
        releaser(dynamic_cast<const void*>(object), object, destroy);
    } else {
        destroy(object);
    }
}

} // namespace pel
