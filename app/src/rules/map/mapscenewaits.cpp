#include "rules/map/mapscene.h"

namespace FARMMAIN::MAP {

void MapScene::UpdateServiceWait() {}

} // namespace FARMMAIN::MAP
