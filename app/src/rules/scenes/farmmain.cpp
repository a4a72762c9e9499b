// The main scene of one game: its instance and the queue of scripts waiting to run.
#include "rules/scenes/farmmain.h"

#include <utility>

#include "rules/script/vars/scriptvars.h"

namespace FARMMAIN {

namespace {
// Makes the living main scene reachable and holds scripts until they are taken. Construction
// publishes the scene and its player, as the script variable table; destruction withdraws both.
FarmMain* g_farmMain = nullptr;
}

FarmMain::FarmMain(std::unique_ptr<FarmMainData> data)
    : m_data(data != nullptr ? std::move(data) : std::make_unique<FarmMainData>()), m_player(m_data.get())
{
    g_farmMain = this;
    // The rules read the script variables of the game that lives.
    SetScriptVarTable(&m_player);
}

FarmMain::FarmMain(std::u16string_view farmName, std::u16string_view playerName, SeasonDay birthday,
                   std::u16string_view dogName)
    : FarmMain(std::make_unique<FarmMainData>(FarmMainData::NewGame(farmName, playerName, birthday, dogName)))
{
    // Set after the delegated constructor, which leaves it false.
    m_newGame = true;
}

FarmMain::~FarmMain()
{
    // A newer scene may already have replaced either pointer, so each is cleared only if it is
    // still this scene's.
    if (g_farmMain == this) {
        g_farmMain = nullptr;
    }
    if (GetScriptVarTable() == &m_player) {
        SetScriptVarTable(nullptr);
    }
}

FarmMain* FarmMain::GetInstance() { return g_farmMain; }

void FarmMain::QueueScript(const ScriptQueueEntry& entry, int queue)
{
    if (queue >= 0 && queue < kScriptQueueCount) {
        m_queues[static_cast<std::size_t>(queue)].push_back(entry);
    }
}

bool FarmMain::TakeQueuedScript(ScriptQueueEntry& out)
{
    // Each call starts again at queue 0, so a new entry there overtakes those waiting in 1 and 2.
    for (std::vector<ScriptQueueEntry>& q : m_queues) {
        if (!q.empty()) {
            out = q.front();
            q.erase(q.begin());
            return true;
        }
    }
    return false;
}

const std::vector<ScriptQueueEntry>& FarmMain::GetScriptQueue(int queue) const
{
    // Static because a reference to it is returned.
    static const std::vector<ScriptQueueEntry> none;
    return queue >= 0 && queue < kScriptQueueCount ? m_queues[static_cast<std::size_t>(queue)] : none;
}

} // namespace FARMMAIN
