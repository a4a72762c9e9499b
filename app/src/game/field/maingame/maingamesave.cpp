// Saving the in-field game to a slot, the pending save and probing the save slots.
#include "game/field/maingame/cmaingametask.h"

#include <cstdint>
#include <memory>
#include <string>

#include "game/field/cobjmng.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "render/camera/field/cfieldcamera.h"
#include "rules/map/dwarfobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/slotfiles.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/base/log.h"

namespace {

constexpr const char* kLogTag = "CMainGameTask";
constexpr int32_t kAutoSaveSlot = 0;
static_assert(CPlaydata::kSlots == pel::kSaveSlotCount);

// What a save that cannot be made reports, so the caller polling the
// write stops at a failure instead of an earlier write's "done". A write
// still in flight keeps its status: an error now would drop that write.
void ReportNothingSaved(pel::CWinSave* save)
{
    if (save != nullptr && !pel::IsSaveBusy(save->GetWriteStatus())) {
        save->SetWriteError(pel::kSaveErrorNothing);
    }
}

// The dwarfs keep their place in their records while they are saved.
void StoreDwarfLocations(FARMMAIN::MAP::MapManager& map)
{
    for (int32_t k = 0; k < FARMMAIN::kDwarfCount; ++k) {
        auto* dwarf = dynamic_cast<FARMMAIN::MAP::DwarfObject*>(map.GetObjectByIndex(FARMMAIN::kFirstDwarfId + k));
        if (dwarf != nullptr) dwarf->StoreDwarfLocation();
    }
}

// The forage models belong to the field on show; a slot that kept them
// would hand a later load models already released.
void DropFieldModels(FARMMAIN::FarmMainData& slot)
{
    for (auto& row : slot.forage.areaLists) {
        for (FARMMAIN::ForageEntry& entry : row) entry.display = nullptr;
    }
}

} // namespace

struct CMainGameTask::PendingSave {
    int32_t slot = 0;
    bool makeCurrent = false;
    CSaveModel model;
};

void CMainGameTask::PendingSaveDelete::operator()(PendingSave* save) const { delete save; }

bool CMainGameTask::SaveToSlot(int32_t slot) { return Save(slot, false); }

bool CMainGameTask::SaveToSlotAsCurrent(int32_t slot) { return Save(slot, true); }

void CMainGameTask::SettlePendingSave()
{
    if (m_pendingSave == nullptr) return;
    pel::CWinSave* save = pel::GetWinSave();
    const int status = save != nullptr ? save->GetWriteStatus() : pel::kSaveStatusDone;
    if (pel::IsSaveBusy(status)) return;
    const std::unique_ptr<PendingSave, PendingSaveDelete> pending = std::move(m_pendingSave);
    CPlaydata* playdata = GetPlaydata();
    CSaveModel* model = playdata != nullptr ? playdata->Slot(pending->slot) : nullptr;
    if ((status & 0xFFFF) != pel::kSaveStatusDone || model == nullptr) {
        pel::log::Line(kLogTag, "slot %d was not written; it keeps what it held", static_cast<int>(pending->slot));
        return;
    }
    *model = std::move(pending->model);
    if (pending->makeCurrent) playdata->Profile().currentSlot = pending->slot;
}

bool CMainGameTask::Save(int32_t slot, bool makeCurrent)
{
    pel::CWinSave* save = pel::GetWinSave();
    if (slot < 0 || slot >= pel::kSaveSlotCount) {
        pel::log::Line(kLogTag, "save to slot %d refused: no such slot", static_cast<int>(slot));
        ReportNothingSaved(save);
        return false;
    }
    CPlaydata* playdata = GetPlaydata();
    CSaveModel* model = playdata != nullptr ? playdata->Slot(slot) : nullptr;
    if (model == nullptr || m_gameState == nullptr) {
        pel::log::Line(kLogTag, "save to slot %d refused: no play data", static_cast<int>(slot));
        ReportNothingSaved(save);
        return false;
    }
    // An ended write is settled first: its status is what this one would
    // be polled by.
    SettlePendingSave();
    // The status the caller polls belongs to the write in flight, so this
    // request is refused before it changes any slot.
    if (m_pendingSave != nullptr || (save != nullptr && pel::IsSaveBusy(save->GetWriteStatus()))) {
        pel::log::Line(kLogTag, "save to slot %d refused: another write is in flight", static_cast<int>(slot));
        return false;
    }

    FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene ? m_fieldScene->GetMapManager() : nullptr;
    const CObjMng* objects = CObjMng::GetInstance();
    const int32_t mapId = map != nullptr ? map->GetMapId() : 0;
    if (map != nullptr) StoreDwarfLocations(*map);

    // The save is built beside the slot, which takes it only once its file
    // is written; the field is only read.
    std::unique_ptr<PendingSave, PendingSaveDelete> pending(new PendingSave());
    pending->slot = slot;
    pending->makeCurrent = makeCurrent;
    CSaveModel& copy = pending->model;
    copy = *model;
    copy.m_flags = playdata->Work();
    copy.FarmMain().CopyPlayRecord(*m_gameState);
    DropFieldModels(copy.FarmMain());
    if (objects != nullptr) {
        if (map != nullptr) {
            objects->CopyStashesWithShownMap(mapId, copy.m_stashes);
        } else {
            objects->CopyStashes(copy.m_stashes);
        }
    }
    if (CFieldCamera* camera = GetFieldCamera()) copy.m_reserved[0] = static_cast<uint32_t>(camera->m_cameraMode);

    const pel::PackResult* packed = playdata->PackSlotModel(slot, copy);
    bool taken = true;
    if (packed == nullptr || packed->data == nullptr || packed->length == 0) {
        pel::log::Line(kLogTag, "slot %d could not be packed", static_cast<int>(slot));
        taken = false;
    } else if (save == nullptr) {
        pel::log::Line(kLogTag, "slot %d kept in memory only: no save object", static_cast<int>(slot));
    } else if (!save->RequestWrite(pel::SaveSlotFileName(slot), packed->data, packed->length)) {
        pel::log::Line(kLogTag, "slot %d: the write was not taken", static_cast<int>(slot));
        taken = false;
    }
    if (!taken) {
        ReportNothingSaved(save);
        return false;
    }

    m_pendingSave = std::move(pending);
    SettlePendingSave();
    if (slot == kAutoSaveSlot) {
        if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->Show();
    }
    return true;
}

void CMainGameTask::ProbeSaveSlots()
{
    if (pel::CWinSave* save = pel::GetWinSave()) {
        pel::ReadSaveSlots(*save, CPelAppSystem::GetStartupLimits().slotReadMs, kLogTag);
    }
}
