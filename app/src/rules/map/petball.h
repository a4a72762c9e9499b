#pragma once

#include <cstdint>

namespace FARMMAIN::MAP {

class MapManager;
class MapObject;

// What the dogs do with the ball (table object 89).
namespace petball {

constexpr int32_t kBallObject = 89;

// The ball when it exists; when it stands on `mapId`.
MapObject* Find(MapManager* manager);
MapObject* FindOn(MapManager* manager, int32_t mapId);
bool IsCarried(const MapObject* ball);
// Into a dog's mouth at (x, y), shown by the dog's animation and facing.
void Attach(MapObject* ball, int32_t x, int32_t y, int32_t dogBase, int32_t dogDirection);
void SetCarriedAnimation(MapObject* ball, int32_t dogBase, int32_t dogDirection);
// Back on the ground.
void Release(MapObject* ball);

} // namespace petball

} // namespace FARMMAIN::MAP
