// LiveGameStateView as the VillagerView: the townspeople, their relationships and the dwarfs' work.
#include "rules/state/livegamestateview.h"

#include "rules/map/farmmapmanager.h"
#include "rules/state/gametext.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

// Asks through GetRelationRecordB, while the points and the stage are read through
// GetRelationRecord. These are two lookups, so a true answer here does not by itself promise a
// record there.
bool LiveGameStateView::HasRelationRecord(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->villagers.GetRelationRecordB(villager) != nullptr;
}

// 0 stands for no partner when there is no live record.
int32_t LiveGameStateView::FindEngagedPartner() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage7() : 0;
}

int32_t LiveGameStateView::FindMarriedPartner() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage8() : 0;
}

uint32_t LiveGameStateView::GetRelationPoints(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const RelationRecord* record = data != nullptr ? data->villagers.GetRelationRecord(villager) : nullptr;
    // A villager without a relation record and a relation with no points both give 0.
    // GetVillagerFriendship tells them apart through hasRelation.
    return record != nullptr ? record->GetPoints() : 0;
}

uint32_t LiveGameStateView::GetRelationSecondStage(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const RelationRecord* record = data != nullptr ? data->villagers.GetRelationRecord(villager) : nullptr;
    return record != nullptr ? record->GetStageB() : 0;
}

// An unknown dwarf and an unused counter both read as 0.
int32_t LiveGameStateView::GetDwarfJobCounter(int32_t dwarf, int32_t job) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(dwarf) : nullptr;
    return record != nullptr ? record->GetCounterByte(job) : 0;
}

void LiveGameStateView::AddDwarfJobResult(int32_t dwarf, int32_t job, bool success)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(dwarf) : nullptr) {
        // The record does its own counting from the job and its outcome. A dwarf without a record
        // is passed over without notice.
        record->Work(job, success);
    }
}

std::u16string LiveGameStateView::GetVillagerName(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetName(villager) : std::u16string();
}

// Collects the friendship values of one villager and, where there is a relation record, the
// courting values as well. An empty optional means the villager has no record, which differs from
// a record whose met is false.
std::optional<GameStateView::VillagerFriendship> LiveGameStateView::GetVillagerFriendship(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    // A missing live record also leaves record null, so this one test covers both cases and data
    // can be used below.
    if (record == nullptr) return std::nullopt;
    VillagerFriendship out;
    out.met = record->GetFlag1B() != 0;
    out.friendship = static_cast<int32_t>(record->GetFriendship());
    out.hearts = static_cast<int32_t>(record->GetHearts());
    out.talkedToday = record->IsTalkedToday();
    out.giftedToday = record->IsGiftedToday();
    // Without a relation record hasRelation, points, heartLevel and loveShown keep their defaults,
    // so a reader looks at hasRelation first.
    if (const RelationRecord* relation = data->villagers.GetRelationRecord(villager)) {
        out.hasRelation = true;
        out.points = static_cast<int32_t>(relation->GetPoints());
        out.heartLevel = static_cast<int32_t>(relation->GetHeartLevel());
        out.loveShown = relation->IsFreeToCourt();
    }
    return out;
}

int32_t LiveGameStateView::GetVillagerProfileGroup(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetProfileValue(villager) : -1;
}

int32_t LiveGameStateView::GetVillagerProfileMessage(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The fallback is the message id for no description, so the result can be passed on as a
    // message number in either case.
    return data != nullptr ? static_cast<int32_t>(data->villagers.GetProfileTextId(villager)) : kNoDescriptionMessage;
}

std::string LiveGameStateView::GetVillagerFaceTexture(int32_t villager) const
{
    return VillagerTable::GetIconIndex(villager);
}

// Reads the group record that also keeps the dwarf's job counters, not the record GetVillager
// returns. An id outside that group gives an empty optional.
std::optional<GameStateView::SpriteFriendship> LiveGameStateView::GetSpriteFriendship(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(villager) : nullptr;
    if (record == nullptr) return std::nullopt;
    SpriteFriendship out;
    out.met = record->GetFlag1B() != 0;
    out.hearts = static_cast<int32_t>(record->GetHearts());
    out.talkedToday = record->IsTalkedToday();
    out.giftedToday = record->IsGiftedToday();
    out.assignment = record->GetAssignedId();
    out.assignmentValue = record->GetAssignedFlag();
    // The three gauges are copied by position: gauge 0 comes from flag byte 0, gauge 2 from flag
    // byte 2.
    for (int i = 0; i < 3; ++i) out.gauges[static_cast<size_t>(i)] = record->GetFlagByte(i);
    return out;
}

std::u16string LiveGameStateView::GetVillagerBirthdayText(int32_t villager, int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    // GetBirthday also takes the player's own birthday, so both values are read from the same
    // record.
    const SeasonDay birthday = data->villagers.GetBirthday(villager, data->player.GetBirthday());
    return GameText::FormatDateWithText(birthday, kind, u" ", true, true, true);
}

// The same lookup as GetVillagerBirthdayText, returned as numbers. Without a record the result is
// a default SeasonDate.
GameStateView::SeasonDate LiveGameStateView::GetVillagerBirthday(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const SeasonDay day = data->villagers.GetBirthday(villager, data->player.GetBirthday());
    return {day.season, day.day};
}

bool LiveGameStateView::HasMetVillager(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    // A villager without a record counts as not met.
    return record != nullptr && record->GetFlag1B() != 0;
}

// The stored date has no time of day, so hour and minute are filled with 0. The year stays split
// into its low and high part.
CalendarDate LiveGameStateView::GetVillagerStoredDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {0, 0, 0, 0, 0, 0};
    const StoredDate date = data->villagers.GetDate();
    return {date.yearLow, date.yearHigh, date.season, date.day, 0, 0};
}

} // namespace FARMMAIN
