#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <msgpack/sbuffer_decl.hpp>

#include "storage/playdata/cplaydatabase.h"
#include "storage/save/csavemodel.h"
#include "storage/save/csystemsavemodel.h"
#include "sys/config/cconfigmng.h"
#include "sys/string/widename.h"
#include "sys/thread/cwinthreadsync.h"

// The player being created or played; not saved by any model. Also called
// PlaydataProfile.
struct PlayerProfile {
    struct Birthday {
        int32_t season = 0;
        int32_t day = 0;
    };

    int32_t reserved = 0;
    int32_t language = 0;
    int32_t unused = 0;
    int32_t currentSlot = 0;
    pel::WideName playerName;
    pel::WideName farmName;
    Birthday birthday;
    // What character making chose; the skin variant is the body type.
    struct Making {
        int32_t characterIndex = 0;
        int32_t skinVariant = 0;
        int32_t rulesMode = 0;
    };
    Making making;
    uint8_t newGame = 0;
    uint8_t secondFlag = 0;
};

// Everything kept between runs and between scenes outside the running
// game-state record. Game thread only.
// The part that builds the slots and packs them holds the game-state
// record, so it is built above the rules (storage/save/rules/).
class CPlaydata : public pel::CPlaydataBase {
public:
    static constexpr int kSlots = 9;
    static constexpr std::size_t kPackCapacity = 8192;
    static constexpr const char16_t* kDefaultPlayerName = u"Robin";
    static constexpr const char16_t* kDefaultFarmName = u"Robin Farm";

    CPlaydata();
    ~CPlaydata() override;

    int DefaultLanguage() override;
    int GetLanguage() override { return m_system.m_option.language; }
    void SetLanguage(int index) override;
    const pel::PackResult* PackSystem() override;
    bool UnpackSystem(const char* data, std::size_t length) override;
    const pel::PackResult* PackSlot(int slot) override;
    bool UnpackSlot(int slot, const char* data, std::size_t length) override;
    // Packs `model` as slot `slot` would be packed (its number, count and
    // time stamped), leaving the slot itself alone: a save in progress
    // packs a copy. Null outside 0..8 or on a failure.
    const pel::PackResult* PackSlotModel(int slot, CSaveModel& model);

    void StoreWorkToSlot(int slot);
    void LoadSlotToWork(int slot);
    uint8_t* GetFlagArray(int array);
    bool TestFlag(int array, int bit);
    bool SetFlag(int array, int bit, bool on);
    bool SetFlagMarkNew(int bit, bool on);
    void SetFlag4(int bit);
    void StampEvent(int event);
    int CountLearnedRecipes();
    int CountLearnedRecipesForRecord();
    // The n-th (from 0) row of those the record counts whose first value's
    // bit is set; -1 when there are fewer.
    int FindLearnedRecipeRow(int n);
    bool SpendMoney(int amount);
    void EarnMoney(int amount);
    void ResetForNewGame();
    void SnapshotOptions() { m_storedOptions = m_system.m_option; }
    bool OptionsUnchanged() const { return m_system.m_option == m_storedOptions; }

    SystemOption& Options() { return m_system.m_option; }
    CSystemSaveModel& SystemModel() { return m_system; }
    // Null outside 0..8.
    CSaveModel* Slot(int slot);
    FlagBlock& Work() { return *m_work; }
    PlayerProfile& Profile() { return *m_profile; }

private:
    class ConfigTarget : public pel::CConfigTarget {
    public:
        explicit ConfigTarget(CPlaydata& owner) : m_owner(owner) {}
        int GetLanguage() override { return m_owner.GetLanguage(); }
        void SetLanguage(int index) override { m_owner.SetLanguage(index); }
        int GetRubi() override { return m_owner.Options().rubi; }
        void SetRubi(int v) override { m_owner.Options().SetRubi(v); }
        int StoreDisplayMode() override { return m_owner.Options().StoreDisplayMode(); }
        void SetScreenMode(int mode) override { m_owner.Options().SetScreenMode(mode); }
        int GetResolution() override { return m_owner.Options().resolution; }
        void SetResolution(int index) override { m_owner.Options().SetResolution(index); }
        int GetAniso() override { return m_owner.Options().aniso; }
        void SetAniso(int v) override { m_owner.Options().SetAniso(v); }
        int GetAntiAlias() override { return m_owner.Options().antiAlias; }
        void SetAntiAlias(int v) override { m_owner.Options().SetAntiAlias(v); }
        int GetShadow() override { return m_owner.Options().shadow; }
        void SetShadow(int v) override { m_owner.Options().SetShadow(v); }
        int GetDof() override { return m_owner.Options().dof; }
        void SetDof(int v) override { m_owner.Options().SetDof(v); }
        bool GetVsync() override { return m_owner.Options().GetVsync(); }
        void SetVsync(bool on) override { m_owner.Options().SetVsync(on ? 1 : 0); }

    private:
        CPlaydata& m_owner;
    };

    const pel::PackResult* PackModel(const pel::CMsgModelBase& model);
    int CountRecipes(bool forRecord);

    // Built before the slot models, which are built while the play data is
    // already reachable.
    std::unique_ptr<FlagBlock> m_work;
    std::unique_ptr<PlayerProfile> m_profile;
    CSystemSaveModel m_system;
    std::array<CSaveModel, kSlots> m_slots;
    // Behind a pointer, so that readers of the play data need not parse
    // the packing library.
    std::unique_ptr<msgpack::sbuffer> m_buffer;
    pel::PackResult m_result;
    pel::CWinThreadSync m_lock{0}; // "CPlaydata_Mutex_Sync"
    SystemOption m_storedOptions;
    ConfigTarget m_configTarget{*this};
};

// The play data instance; null before it is created.
CPlaydata* GetPlaydata();

bool IsSaveSlotUsed(const CSaveModel* slot);
int CountUsedSaveSlots(bool includeAutoSave);
bool IsRecordedRecipeRow(int row);
int GetMoney();
int GetNumberFormatKind();
int GetTimeFormatKind();
