#include "rules/state/achievements.h"

#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "sys/steam/ccrossachieve.h"

namespace FARMMAIN {

namespace {

bool IsRuleAchievement(int id) { return id >= Achievements::kFirst && id <= Achievements::kLast; }

} // namespace

bool Achievements::IsUnlocked(int id)
{
    pel::CCrossCAchieve* service = pel::GetAchieveInstance();
    return IsRuleAchievement(id) && service != nullptr && service->IsUnlocked(id);
}

void Achievements::Unlock(int id)
{
    pel::CCrossCAchieve* service = pel::GetAchieveInstance();
    if (!IsRuleAchievement(id) || service == nullptr) {
        return;
    }
    const bool before = service->IsUnlocked(id);
    service->Unlock(id);
    if (CPlaydata* playdata = GetPlaydata()) {
        playdata->StampEvent(id);
    }
    if (!before) {
        // Refused while the start-up load has not settled the file (one
        // that is there but could not be read is never replaced); the
        // load said so, and the stamp stays in the play data.
        if (pel::CCrossCSystemSave* system = pel::CCrossCSystemSave::GetInstance()) {
            system->Save();
        }
    }
}

} // namespace FARMMAIN
