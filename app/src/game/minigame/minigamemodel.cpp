// Finding a minigame model's image in the open archives, with one log line when none holds it.
#include "game/minigame/minigamemodel.h"

#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

std::span<const uint8_t> FindMinigameModel(const std::string& file, const char* owner)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = archives != nullptr ? archives->FindEntry(file) : std::span<const uint8_t>();
    if (image.empty()) pel::log::Line("minigame", "%s: no model item %s", owner, file.c_str());
    return image;
}
