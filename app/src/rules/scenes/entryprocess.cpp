#include "rules/scenes/entryprocess.h"

#include "rules/scenes/farmmain.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

std::unique_ptr<Scene> FarmMainGenerator::Generate()
{
    CPlaydata* playdata = GetPlaydata();
    if (!m_newGame || playdata == nullptr) {
        return std::make_unique<FarmMain>(std::make_unique<FarmMainData>(FarmMainData::FromSave()));
    }
    PlayerProfile& profile = playdata->Profile();
    const std::u16string farm = profile.farmName.Get();
    const std::u16string player = profile.playerName.Get();
    const SeasonDay birthday{profile.birthday.season, profile.birthday.day};
    return std::make_unique<FarmMain>(farm, player, birthday, std::u16string_view());
}

std::unique_ptr<FarmMainGenerator> EntryProcess()
{
    CPlaydata* playdata = GetPlaydata();
    return std::make_unique<FarmMainGenerator>(playdata != nullptr && playdata->Profile().newGame != 0);
}

} // namespace FARMMAIN
