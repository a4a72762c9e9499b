#pragma once

class CFarmModel;

// Shows the farm's buildings of a farm model (main, light or shadow) as the
// running game's record has them, in the background task and in the farm
// map's 3-D view alike. Without a record the buildings of a new game show.
void ApplyFarmStateToBgModel(CFarmModel& model);
