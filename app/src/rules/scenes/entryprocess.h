#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rules/runtime/scene/scene.h"
#include "rules/state/calendar.h"
#include "sys/string/widename.h"

namespace FARMMAIN {

// Builds the rule layer's main scene of a new game from the names and the
// birthday it was given; it keeps its own copies, so it can build more
// than once.
class FarmMainGenerator : public SceneGenerator {
public:
    FarmMainGenerator(std::u16string_view farmName, std::u16string_view playerName, SeasonDay birthday,
                      std::u16string_view dogName);

    // Always a new FarmMain.
    std::unique_ptr<Scene> Generate() override;

    std::u16string GetFarmName() const { return TextOf(m_farmName); }
    std::u16string GetPlayerName() const { return TextOf(m_playerName); }
    SeasonDay GetBirthday() const { return m_birthday; }
    std::u16string GetDogName() const { return TextOf(m_dogName); }

private:
    static std::u16string TextOf(pel::WideName name) { return name.Get(); }

    pel::WideName m_farmName;
    pel::WideName m_playerName;
    SeasonDay m_birthday;
    pel::WideName m_dogName;
};

// The scene that starts every game: it takes the farm name, the player's
// name and the birthday from the play data's profile and a name for the
// dog, and hands them on for a new game. A continued game starts the same
// way; the start of its day puts the slot's record in place.
class EntryProcess : public Scene {
public:
    // Message of the dog's name, and the name used while no message store
    // is ready.
    static constexpr uint32_t kDogNameMessage = 33000113;
    static constexpr std::u16string_view kDefaultDogName = u"いぬドッグ";
    // The handheld sound entry point's one song.
    static constexpr uint16_t kEntrySong = 37;

    // Always a FarmMainGenerator, never null.
    std::unique_ptr<SceneGenerator> Run() override;
};

} // namespace FARMMAIN
