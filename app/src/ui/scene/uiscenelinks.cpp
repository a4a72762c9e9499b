// The links the UI scenes call the main game through.
#include "ui/scene/uiscenelinks.h"

namespace {
// Game thread only, like the scenes.
UiSceneLinks g_links;
} // namespace

UiSceneLinks& GetUiSceneLinks() { return g_links; }
