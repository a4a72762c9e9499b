#pragma once

// The title area's scenes by task id, and the environment manager's rain
// overlay; called once at start-up.
void RegisterTitleScenes();
