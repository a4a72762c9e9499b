// What the dogs do with the ball: finding it, carrying, attaching and releasing it.
#include "rules/map/petball.h"

#include "rules/map/mapprops.h"

namespace FARMMAIN::MAP::petball {

namespace {

// Null and objects of any other class both give null, so the functions below do nothing for them
// and callers may pass any map object.
BallObject* AsBall(MapObject* object) { return dynamic_cast<BallObject*>(object); }

} // namespace

// Checks the class as well as the slot, so a different object at index 89 is not returned as the
// ball.
MapObject* Find(MapManager* manager) { return manager != nullptr ? AsBall(manager->GetObject(kBallObject)) : nullptr; }

MapObject* FindOn(MapManager* manager, int32_t mapId)
{
    MapObject* ball = Find(manager);
    return ball != nullptr && ball->GetMapId() == mapId ? ball : nullptr;
}

bool IsCarried(const MapObject* ball)
{
    // Casts here because AsBall takes a pointer to a non-const object. Something that is not a
    // ball counts as not carried.
    const auto* b = dynamic_cast<const BallObject*>(ball);
    return b != nullptr && b->IsCarried();
}

void Attach(MapObject* ball, int32_t x, int32_t y, int32_t dogBase, int32_t dogDirection)
{
    if (BallObject* b = AsBall(ball)) {
        b->AttachToDog(x, y, dogBase, dogDirection);
    }
}

void SetCarriedAnimation(MapObject* ball, int32_t dogBase, int32_t dogDirection)
{
    if (BallObject* b = AsBall(ball)) {
        b->SetCarriedAnimation(dogBase, dogDirection);
    }
}

void Release(MapObject* ball)
{
    if (BallObject* b = AsBall(ball)) {
        b->Drop();
    }
}

} // namespace FARMMAIN::MAP::petball
