// The entry process of a new game and the generator of its main scene from the names given.
#include "rules/scenes/entryprocess.h"

#include "game/talk/cmessage.h"
#include "rules/runtime/handheldsound.h"
#include "rules/scenes/farmmain.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// The 16-bit form of a stored name up to its terminator, as it stands
// (the profile is only read).
std::u16string_view StoredText(const pel::WideName& name) { return {name.text.data(), name.text.size()}; }

} // namespace

FarmMainGenerator::FarmMainGenerator(std::u16string_view farmName, std::u16string_view playerName,
                                     SeasonDay birthday, std::u16string_view dogName)
    : m_birthday(birthday)
{
    m_farmName.Set(farmName);
    m_playerName.Set(playerName);
    m_dogName.Set(dogName);
}

std::unique_ptr<Scene> FarmMainGenerator::Generate()
{
    return std::make_unique<FarmMain>(GetFarmName(), GetPlayerName(), m_birthday, GetDogName());
}

std::unique_ptr<SceneGenerator> EntryProcess::Run()
{
    std::unique_ptr<HandheldSound::VSyncTask> vsync;
    HandheldSound::CreateVSyncTask(vsync);
    SoundNop1(kEntrySong);

    pel::WideName farm;
    pel::WideName player;
    pel::WideName dog;
    pel::WidenCopyBlock(farm);
    pel::WidenCopyBlock(player);
    pel::WidenCopyBlock(dog);

    // Read in place, without the play data's lock: the game thread is the
    // only one that writes it. The birthday goes on unchecked.
    SeasonDay birthday;
    if (CPlaydata* playdata = GetPlaydata()) {
        const PlayerProfile& profile = playdata->Profile();
        farm.Set(StoredText(profile.farmName));
        player.Set(StoredText(profile.playerName));
        birthday = {profile.birthday.season, profile.birthday.day};
    }

    CMessage* message = CMessage::GetInstance();
    if (message != nullptr && message->IsReady()) {
        dog.Set(message->GetText(kDogNameMessage));
    } else {
        dog.Set(kDefaultDogName);
    }

    auto generator = std::make_unique<FarmMainGenerator>(farm.Get(), player.Get(), birthday, dog.Get());
    HandheldSound::DestroyVSyncTask(vsync);
    return generator;
}

} // namespace FARMMAIN
