#include "storage/playdata/cplaydata.h"

#include <ctime>

#include "rules/state/farmmaindata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"

// The play data's part that holds the game-state record in its slots: it
// builds, packs and reads the slot models, so it sits above the rules.

CPlaydata::CPlaydata()
    : m_work(std::make_unique<FlagBlock>()), m_profile(std::make_unique<PlayerProfile>()),
      m_buffer(std::make_unique<msgpack::sbuffer>(kPackCapacity))
{
    PlayerProfile& p = *m_profile;
    p.language = DefaultLanguage();
    SetLanguage(p.language);
    p.currentSlot = 0;
    p.playerName.Set(kDefaultPlayerName);
    p.farmName.Set(kDefaultFarmName);
    p.birthday = {};
    p.newGame = 1;
    ResetForNewGame();
    pel::SetConfigTarget(&m_configTarget);
}

CPlaydata::~CPlaydata()
{
    if (pel::GetConfigTarget() == &m_configTarget) pel::SetConfigTarget(nullptr);
    m_lock.Lock(0, 0);
    m_profile.reset();
    m_work.reset();
    m_lock.Unlock(0);
}

const pel::PackResult* CPlaydata::PackSlot(int slot)
{
    CSaveModel* model = Slot(slot);
    if (!model) return nullptr;
    return PackSlotModel(slot, *model);
}

const pel::PackResult* CPlaydata::PackSlotModel(int slot, CSaveModel& model)
{
    if (Slot(slot) == nullptr) return nullptr;
    model.m_slot = static_cast<uint32_t>(slot);
    // Saturates: a count wrapped to 0 would make the slot read as unused.
    if (model.m_saveCount < UINT32_MAX) ++model.m_saveCount;
    model.m_saveTime = static_cast<int64_t>(std::time(nullptr));
    return PackModel(model);
}

bool CPlaydata::UnpackSlot(int slot, const char* data, std::size_t length)
{
    CSaveModel* model = Slot(slot);
    if (!model) return false;
    if (data || length == 0) {
        try {
            model->Unpack(data, length);
            return true;
        } catch (...) {
        }
    }
    // The slot reads as unused and takes a fresh slot's game state.
    const CSaveModel fresh;
    model->m_slot = fresh.m_slot;
    model->m_saveCount = fresh.m_saveCount;
    model->m_third = fresh.m_third;
    model->FarmMain() = fresh.FarmMain();
    model->m_saveTime = fresh.m_saveTime;
    return false;
}

