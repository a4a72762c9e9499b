#pragma once

namespace FARMMAIN {

struct FarmMainData;

// What the rules read of the running in-field game when they are not
// handed the record (the house level, today's weather, whether the game
// runs at all). The main game task implements it and registers itself;
// with nothing registered there is no in-field game.
class LiveGame {
public:
    virtual ~LiveGame() = default;

    // The live record, or null while the game holds none.
    virtual FarmMainData* GetFarmMainData() = 0;
};

// Registers `game` (null: none). Game thread only, like the rules.
void RegisterLiveGame(LiveGame* game);
// Unregisters `game` if it is the one registered.
void UnregisterLiveGame(LiveGame* game);
LiveGame* GetLiveGame();

bool IsInFieldGame();
// The live record, or null without an in-field game.
FarmMainData* GetLiveFarmMainData();

// A live game over a given record, registered while it lives (tests and
// tools); the one registered before comes back when it goes.
class ScopedLiveGame : public LiveGame {
public:
    explicit ScopedLiveGame(FarmMainData* data);
    ~ScopedLiveGame() override;

    ScopedLiveGame(const ScopedLiveGame&) = delete;
    ScopedLiveGame& operator=(const ScopedLiveGame&) = delete;

    FarmMainData* GetFarmMainData() override { return m_data; }

private:
    FarmMainData* m_data;
    LiveGame* m_previous;
};

} // namespace FARMMAIN
