/*
 * Gives UI code one object through which it reads and changes the running game, so screens depend
 * on the GameStateView interface and not on the layout of the record. The class declares no
 * fields: the game data lives behind global accessors, so two instances look at the same game.
 * Questions are const and commands are not, and the methods are grouped by the part of the game
 * they concern. Absence is expressed in several ways, by an empty optional, a bool beside a
 * reference parameter, or a plain value, so callers must check which form a method uses.
 */
#pragma once

#include "rules/state/calendar.h"
#include "rules/state/calendardate.h"
#include "ui/gamestateview.h"

namespace FARMMAIN {

// The game-state view of the live game: the script variables of the
// installed variable table and the records of the live record
// (GetLiveFarmMainData). Without them it answers as an empty record and
// changes nothing. The item and tool tables are content, not the record:
// they answer with or without a game. Its parts stand in livegamestate/, one
// file per view, in the order below.
class LiveGameStateView : public GameStateView {
public:
    // FieldView: livegamestate/livefieldview.cpp.
    bool HasRecord() const override;
    // The const covers only the view object. GetLiveFarmMainData hands out a non-const pointer to
    // the record, so the compiler will not stop a const query of this class from writing to the
    // game; each implementation has to keep that promise itself.
    int32_t GetScriptVar(uint32_t id) const override;
    // Reports nothing back. A caller that must know whether the value was taken, for instance when
    // no game is live, has to read it again with GetScriptVar.
    void SetScriptVar(uint32_t id, int32_t value) override;
    void ReturnPlayerToIdle() override;
    bool IsEventRunning() const override;
    bool IsMapFrozen() const override;
    bool HasMapObject(int32_t index) const override;
    // No result is returned, so whether the object now exists has to be asked with HasMapObject,
    // using the same index.
    void CreateMapObject(int32_t index) override;
    void RemoveMapObject(int32_t index) override;
    int32_t GetCurrentMapId() const override;
    // A plain value leaves no room for "no spot". Ask HasRecord first when a spot from an empty
    // record would be misread as a real place.
    TownMapSpot GetBasketSpot() const override;
    TownMapSpot GetPlayerSpot() const override;
    CarriedThing GetCarriedThing() const override;
    // An empty optional means there is no spot, which is different from a spot at coordinate 0.
    // Test it before reading: dereferencing an empty optional is undefined behaviour.
    std::optional<TownMapSpot> GetPendingAnimalSpot() const override;
    std::optional<TownMapSpot> GetMapObjectSpot(int32_t index) const override;
    uint8_t GetStoryByte(int32_t index) const override;
    int32_t GetAreaSong() const override;
    FarmMapSources GetFarmMapSources() const override;
    void ReloadScriptTable() override;
    // Script and param are both int32_t, so swapped arguments still compile. The call gives no
    // sign of whether the script could be started.
    void StartFieldScript(int32_t script, int32_t param) override;
    void RunPendingFieldScripts() override;

    // RucksackView: livegamestate/liverucksackview.cpp.
    int32_t GetRucksackSlotCount() const override;
    // Returned by value and not by reference, so assigning to the result leaves the rucksack as it
    // was. Changes go through the non-const methods of this group.
    StockSlot GetRucksackSlot(int32_t index) const override;
    int32_t GetRucksackSelectedIndex() const override;
    void EmptyRucksackSlot(int32_t index) override;
    void TakeRucksackCount(int32_t index, int32_t n) override;
    int32_t GetRucksackDays() const override;
    // Takes the same item and count as AddRucksackItem but is a const question, so a caller can
    // ask about the overflow before it commits to the change.
    int32_t GetRucksackItemOverflow(int32_t item, int32_t n) const override;
    int32_t AddRucksackItem(int32_t item, int32_t n) override;
    uint8_t GetRucksackSlotGift(int32_t index) const override;
    int32_t PutWrappedRucksackItem(int32_t item, int32_t variant) override;
    int32_t GetRucksackCursor() const override;
    void SetRucksackCursor(int32_t index) override;
    int32_t GetRucksackSelectedItemId() const override;
    // Source comes first and target second. Both are int32_t, so reversing them compiles and would
    // overwrite the slot that was meant to be kept.
    void CopyRucksackSlot(int32_t source, int32_t target) override;
    void SwapRucksackSlots(int32_t a, int32_t b) override;
    int32_t AddRucksackSlotCount(int32_t index, int32_t n) override;
    bool HasEmptyRucksackSlot() const override;
    int32_t GetRucksackLevel() const override;
    void ClearRucksackSelection() override;
    // StoreCollectedPiece in livescenestate.cpp calls the rucksack's own method of this name with
    // -1 as the excluded slot and treats a negative result as no slot found.
    int32_t FindSlotForItem(int32_t item, int32_t variant, int32_t excluded, uint8_t wrapped) const override;
    // Gives two answers, one returned and one through destination. The reference is non-const, so
    // the caller must pass a variable of its own. The rucksack's method of the same name is shaped
    // differently: it returns the slot and hands the rest back through a pointer, so code cannot
    // be moved between the two levels unchanged.
    int32_t AddItemRecord(int32_t item, int32_t variant, int32_t n, int32_t excluded, uint8_t wrapped,
                          int32_t& destination) override;
    void ClearRucksackSlotGift(int32_t index) override;
    void RefreshRucksackSlotFlag(int32_t index) override;
    bool RucksackHoldsItem(int32_t item) const override;
    // The list is only read, and a const reference also binds to a temporary, so a caller may pass
    // a braced list directly. An empty list is a valid argument.
    bool RucksackHasRoomAfter(int32_t item, int32_t n, const std::vector<int32_t>& taken) const override;
    RucksackSlotCopy GetRucksackSlotCopy(int32_t index) const override;
    // Takes the same type that GetRucksackSlotCopy returns, so a slot read earlier can be handed
    // back later. StockSlot, the type GetRucksackSlot returns, is not what this method accepts.
    void SetRucksackSlotCopy(int32_t index, const RucksackSlotCopy& slot) override;
    int32_t CountRucksackItem(int32_t item) const override;

    // ToolView: livegamestate/livetoolview.cpp.
    int32_t GetToolSlotCount() const override;
    StockSlot GetToolSlot(int32_t index) const override;
    int32_t FindToolSlotByMark(int32_t mark) const override;
    // The amount is unsigned and 16 bits wide, so it lies between 0 and 65535 and a negative test
    // on it can never be true.
    uint16_t GetWateringCanWater() const override;
    uint16_t GetSpecialCanWater() const override;
    void TakeToolCount(int32_t index, int32_t n) override;
    int32_t CountToolBoxTool(int32_t tool) const override;
    void SetToolSkillPendingLevel(int32_t tool, int32_t level) override;
    int32_t CountRucksackTool(int32_t tool) const override;
    int32_t GetEquippedToolId() const override;
    int32_t FindRucksackToolIndex(int32_t tool) const override;
    int32_t FindToolBoxTool(int32_t tool) const override;
    int32_t GetRucksackToolOverflow(int32_t tool, int32_t n) const override;
    int32_t AddRucksackTool(int32_t tool, int32_t n) override;
    // A yes or no question with the same parameters as AddToolBoxTool. Asking it changes nothing,
    // so it belongs before the add, while the caller can still refuse the tool.
    bool HasToolBoxRoom(int32_t tool, int32_t n) const override;
    int32_t AddToolBoxTool(int32_t tool, int32_t n) override;
    int32_t GetToolSlotMark(int32_t index) const override;
    void SetToolSlotMark(int32_t index, int32_t mark) override;
    void CopyToolSlot(int32_t source, int32_t target) override;
    void SwapToolSlots(int32_t a, int32_t b) override;
    void EmptyToolSlot(int32_t index) override;
    void AddToolSlotCount(int32_t index, int32_t n) override;
    int32_t FindToolSlotForTool(int32_t tool, int32_t excluded) const override;
    // The tool-slot counterpart of AddItemRecord: one number is returned and the destination comes
    // back by reference. Tools carry no variant and no wrapped mark here, so the parameter lists
    // differ.
    int32_t AddToolSlot(int32_t tool, int32_t n, int32_t excluded, int32_t& destination) override;
    ToolSkillInfo GetToolSkill(int32_t kind) const override;
    int32_t GetLevelledToolId(int32_t family) const override;
    StockSlot GetToolBoxSlot(int32_t index) const override;
    void TakeToolBoxCount(int32_t index, int32_t n) override;
    void EmptyToolBoxSlot(int32_t index) override;
    int32_t FindToolBoxSlotForTool(int32_t tool) const override;
    int32_t PutToolBoxTool(int32_t tool, int32_t n, int32_t& destination) override;
    // Not const although it returns a number, so it must not be used as a mere query, for example
    // inside an assertion that may be compiled out.
    int32_t ReselectToolInHand() override;

    // ItemTableView: livegamestate/liveitemtableview.cpp.
    bool IsToolStackable(int32_t tool) const override;
    int32_t GetToolGaugeCapacity(int32_t tool) const override;
    int32_t GetItemStorageKind(int32_t item) const override;
    // Returns a message number and not text. The names of fish and villagers come back as finished
    // strings instead, so the two kinds cannot be handled alike.
    int32_t GetItemNameMessage(int32_t item) const override;
    int32_t GetItemDescriptionMessage(int32_t item) const override;
    int32_t GetToolNameMessage(int32_t tool) const override;
    int32_t GetToolDescriptionMessage(int32_t tool) const override;
    // Icon and face names are std::string, while texts for display, such as GetFishName, are
    // std::u16string. The two do not convert into each other implicitly, which keeps a resource
    // name from being shown as text by mistake.
    std::string GetItemIconName(int32_t item) const override;
    std::string GetToolIconName(int32_t tool) const override;
    bool IsItemSpecial(int32_t item) const override;
    bool IsItemStackable(int32_t item) const override;
    bool IsToolUpgradable(int32_t tool) const override;
    bool IsToolDisposable(int32_t tool) const override;
    bool IsItemNotSundries(int32_t item) const override;
    bool IsItemOrdinary(int32_t item) const override;
    bool IsItemRated(int32_t item) const override;
    int32_t GetItemStaminaEffect(int32_t item, int32_t variant) const override;
    int32_t GetItemFatigueEffect(int32_t item, int32_t variant) const override;
    // The result is 64 bits wide and sums over several stacks should stay so. Three stacks worth
    // 1,000,000,000 each make 3,000,000,000, which is past the int32_t limit of 2,147,483,647.
    int64_t GetShippingValue(int32_t item, int32_t variant, int32_t count) const override;
    int32_t GetItemClass(int32_t item) const override;
    int32_t GetItemPrice(int32_t item) const override;
    int32_t GetItemFoodKind(int32_t item) const override;

    // HouseView: livegamestate/livehouseview.cpp.
    bool IsStoreBuilt(HouseStore store) const override;
    int32_t GetStoreStackCount(HouseStore store) const override;
    StockSlot GetStoreStack(HouseStore store, int32_t index) const override;
    int32_t CountStoreItem(HouseStore store, int32_t item) const override;
    // The index counts within the chosen store, so an index obtained for one HouseStore means
    // nothing for another.
    void TakeStoreCount(HouseStore store, int32_t index, int32_t n) override;
    int32_t GetHouseLevel() const override;
    void PlaceSmithOrder(int32_t code, int32_t value) override;
    int32_t GetSmithOrderId() const override;
    void OrderBuilding(int32_t code, int32_t days) override;
    bool IsBuildingOrderRunning() const override;
    int32_t GetBuildingJobId() const override;
    int32_t GetHouseUpgradeLevel() const override;
    bool HasKitchen() const override;
    bool GetHouseFlagOfVar(int32_t var) const override;
    bool HasStoreRoom(HouseStore store, int32_t item, int32_t n) const override;
    // Has no variant parameter. When the variant matters, or the caller needs to know where the
    // item went, PutStoreItem is the call that carries both.
    int32_t AddStoreItem(HouseStore store, int32_t item, int32_t n) override;
    uint8_t GetStoreStackGift(HouseStore store, int32_t index) const override;
    int32_t GetHouseChoice(int32_t choice) const override;
    bool HasUtensil(int32_t kind) const override;
    int32_t PutStoreItem(HouseStore store, int32_t item, int32_t variant, int32_t n, int32_t& destination) override;
    bool HasRecordPlayer() const override;
    bool IsRecordSet() const override;
    uint16_t GetRecordSlot(int32_t record) const override;
    void SetRecord(int32_t record) override;
    void ClearRecord() override;
    void GrantObtainedRecords() override;
    void ClearRecordNew(int32_t record) override;
    std::u16string GetRecordTitle(int32_t record) const override;
    int32_t GetRecordMusic(int32_t record) const override;
    // The bool has to be checked before the caller goes on as though the dishes were gone, since
    // it is the only report of the outcome.
    bool TakeDishesInHands(int32_t item, int32_t n) override;
    void SetAllDishesCookedMark(uint8_t value) override;
    uint8_t GetAllDishesCookedMark() const override;
    void SetStoreStack(HouseStore store, int32_t index, const StockSlot& stack) override;
    // A bare pointer and a count: n must not exceed the number of stacks behind the pointer,
    // because the callee has no means to find the real length.
    void RecordShipmentList(const StockSlot* stacks, int32_t n) override;

    // AnimalHouseView: livegamestate/liveanimalhouseview.cpp.
    uint32_t GetBarnFeedStock() const override;
    uint32_t GetCoopFeedStock() const override;
    uint32_t GetAnimalHouseLevel(AnimalHouse house) const override;
    int32_t GetAnimalHouseCapacity(AnimalHouse house) const override;
    AnimalPlace GetAnimalPlace(AnimalHouse house, int32_t index) const override;
    bool GetCoopNestFlag() const override;
    // A place without a pet can be told apart by the empty optional. GetAnimalPlace returns a
    // plain value, so there the answer has to be read from the value itself.
    std::optional<PetPlace> GetPetPlace(int32_t index) const override;
    std::u16string GetPendingAnimalName() const override;
    bool HasFeedRoom(AnimalHouse house, uint32_t n) const override;
    // Returns nothing, so feed that found no room would go unmentioned. HasFeedRoom takes the same
    // house and amount and gives the answer beforehand.
    void AddFeedStock(AnimalHouse house, uint32_t n) override;
    int32_t AddFarmAnimal(const NewAnimal& animal) override;
    // The slot counts within the given house, so both arguments are needed to name one animal. The
    // bool is the only report of whether the removal took place.
    bool RemoveFarmAnimal(AnimalHouse house, int32_t slot) override;
    uint32_t GetAnimalsBought(BoughtAnimals which) const override;
    bool IsPetPlaceTaken(int32_t place) const override;
    int32_t GetPetCapacity() const override;
    int32_t CountPets() const override;
    PetSpot GetPetSpot(int32_t objectIndex, bool indoors) const override;
    int32_t AddPet(const std::u16string& name, int32_t kind, const PetSpot& spot) override;
    void AddPetAffection(int32_t place, int32_t amount) override;
    // The vector belongs to the caller and does not follow the game. After AddFarmAnimal or
    // RemoveFarmAnimal it has to be fetched again.
    std::vector<ShopAnimal> GetShopAnimals(AnimalHouse house) const override;
    int32_t FindFreeAnimalSlot() const override;
    bool HasPetOfKind(int32_t kind) const override;
    std::vector<FriendAnimal> GetFriendFarmAnimals() const override;
    std::vector<FriendAnimal> GetFriendPets() const override;
    bool GetFarmStockFlag() const override;
    std::vector<MenuAnimal> GetMenuAnimals(MenuAnimalSource source) const override;

    // CalendarLetterView: livegamestate/livecalendarletterview.cpp.
    int32_t GetCalendarYear() const override;
    int32_t GetCalendarSeason() const override;
    int32_t GetClockHour() const override;
    std::u16string GetStyledSeasonName(int32_t season) const override;
    // The five flags are positional: year, season, day, weekday, styled. Swapped flags compile
    // without complaint and merely print the wrong parts. The separator is a view, so the text
    // behind it must outlive the call.
    std::u16string FormatDateText(const CalendarDate& date, int32_t kind, std::u16string_view separator, bool showYear,
                                  bool showSeason, bool showDay, bool showWeekday, bool styled) const override;
    std::u16string FormatClockText(int32_t hour, int32_t minute, int32_t kind, bool tens) const override;
    bool HasCalendarEvent(int32_t season, int32_t day) const override;
    int32_t GetWeatherToday() const override;
    bool AnyMailPending() const override;
    CalendarDate GetCalendarDate() const override;
    std::u16string GetWeekdayName(int32_t weekday) const override;
    CalendarDate GetEffectiveCalendarDate() const override;
    std::u16string FormatYearText(const CalendarDate& date) const override;
    std::u16string GetSeasonName(int32_t season) const override;
    // A SeasonDate is passed instead of a CalendarDate, and there is no year flag and no weekday
    // flag. Flag positions therefore differ from FormatDateText, and a call copied from there
    // needs its arguments checked.
    std::u16string FormatDateWithText(SeasonDate date, int32_t kind, std::u16string_view separator, bool showSeason,
                                      bool showDay, bool styled) const override;
    CalendarEventMessages GetCalendarEventMessages(SeasonDate date) const override;
    int32_t GetLetterCount() const override;
    std::optional<NotebookLetter> GetNotebookLetter(int32_t id) const override;
    // The page height comes from the caller, so lines fetched for one linesPerPage should not be
    // reused in a view with another height.
    std::vector<NotebookLine> GetNotebookLines(int32_t id, int32_t linesPerPage) const override;
    bool IsLetterRead(int32_t id) const override;
    bool IsLetterWaiting(int32_t id) const override;
    int32_t GetLetterArrival(int32_t id) const override;
    bool IsNotebookTextUnlocked(int32_t id) const override;
    void DeliverLetter(int32_t id) override;
    void MarkLetterRead(int32_t id) override;
    // Takes no id, so the clearing cannot be limited to a single text.
    void ClearNotebookTextUnlocks() override;

    // RecordsView: livegamestate/liverecordsview.cpp.
    uint32_t GetShipmentReport(int32_t category) const override;
    bool IsReportPending() const override;
    bool IsReportDoubled() const override;
    void ClearShipmentReport() override;
    // The report and its two marks, pending and doubled, each have a clear call of their own. Code
    // that finishes a report has to choose which of the three to call.
    void ClearReportPending() override;
    void ClearReportDoubled() override;
    int32_t GetFarmDayCounter(int32_t index) const override;
    int32_t GetFarmDayTally(int32_t index) const override;
    int32_t GetFarmKitchenDays() const override;
    bool IsItemRecorded(int32_t item) const override;
    uint32_t GetItemRecordedCount(int32_t item) const override;
    int32_t GetItemShipmentCategory(int32_t item) const override;
    bool IsItemCollectable(int32_t item) const override;
    bool IsItemCollected(int32_t item) const override;
    uint32_t GetFishBookCount(int32_t index) const override;
    uint32_t GetFishBookBestSize(int32_t index) const override;
    std::u16string GetFishName(int32_t index) const override;
    std::string GetFishIconName(int32_t index) const override;
    int32_t GetFishMaxSize(int32_t index) const override;
    bool IsAchievementUnlocked(int32_t id) const override;
    void UnlockAchievement(int32_t id) override;
    std::optional<SaveSlotTexts> GetSaveSlotTexts(int32_t slot, int32_t numberKind, int32_t timeKind) const override;
    int32_t GetRanchRankTotal() const override;
    PlayerRecordCounters GetPlayerRecordCounters() const override;
    MoneyBests GetMoneyBests() const override;
    // The entry number is unsigned and belongs with GetLedgerCount for the same ledger. Walk it as
    // n < count: with an empty ledger, count - 1 would wrap to 4,294,967,295.
    LedgerPair GetLedgerEntry(MoneyLedger ledger, uint32_t n) const override;
    uint32_t GetLedgerCount(MoneyLedger ledger) const override;
    RanchRankRow GetRanchRankRow(int32_t category) const override;

    // MinigameView: livegamestate/liveminigameview.cpp.
    BattleHen GetBattleHen() const override;
    void SetHenPrize(int32_t slot) override;
    uint32_t GetMinigameBest(int32_t game) const override;
    int32_t GetMinigameHolder(int32_t game) const override;
    // Reports by bool how the offer went, so the caller need not compare with GetMinigameBest
    // itself. Read the old best before this call if it is to be shown, since the call may change
    // it.
    bool OfferMinigameScore(int32_t game, uint32_t score, int32_t dwarf) override;
    std::optional<DogFrisbee> GetDogFrisbee(int32_t entry) const override;
    std::optional<int32_t> GetDogCharaCode(int32_t entry) const override;
    int32_t GetChosenDogEntry() const override;
    std::optional<FrisbeeDog> GetFrisbeeDog(int32_t entry) const override;
    // Level, throws and best are passed together, so a caller that means to change one must supply
    // the other two as well. All are int32_t, and their order is not checked by the compiler.
    void SetFrisbeeDog(int32_t entry, int32_t level, int32_t throwsToday, int32_t best) override;
    void SetDogAwardFlag(int32_t entry) override;
    FrisbeeRivalRow GetFrisbeeRival(int32_t place) const override;
    void SetFrisbeeRival(int32_t place, const FrisbeeRivalRow& row) override;
    std::string GetDogKindFace(int32_t kind) const override;
    int32_t GetHorseRaceMedals() const override;
    void SetHorseRaceMedals(int32_t medals) override;
    bool GetMedalPrizeMark(MedalPrizeMark mark) const override;
    // There is no value parameter, so a mark can be set here but not taken back. SetHorseRaceFlag
    // differs, with a bool for either direction.
    void SetMedalPrizeMark(MedalPrizeMark mark) override;
    HorseRaceDayView GetHorseRaceDay() const override;
    void MakeHorseRaceDay(bool special, int32_t selector) override;
    void StartNextHorseRace(int32_t selector) override;
    bool GetHorseRaceFlag(HorseRaceFlag flag) const override;
    void SetHorseRaceFlag(HorseRaceFlag flag, bool on) override;
    RaceHorseView GetRaceHorse() const override;
    void SetRaceHorsePrize() override;

    // PlayerView: livegamestate/liveplayerview.cpp.
    int32_t GetPlayerStamina() const override;
    int32_t GetPlayerMaxStamina() const override;
    int32_t GetPlayerFatiguePercent() const override;
    void AddPlayerStamina(int32_t amount) override;
    std::u16string GetPlayerName() const override;
    std::u16string GetPlayerAltName() const override;
    bool GetPlayerAltNameRuby() const override;
    int32_t GetPlayerGender() const override;
    std::u16string GetChildName() const override;
    // The bool tells whether there is a form to read. Initialise the variable passed in and use it
    // only after a true result.
    bool GetChildForm(int32_t& form) const override;
    std::u16string GetFarmStoredName() const override;
    bool IsBallOwned() const override;
    uint32_t GetPlayerStepCount() const override;
    StaminaSourceWords GetStaminaSourceWords() const override;
    std::string GetPlayerFaceKey() const override;
    std::u16string FormatPlayerBirthday(int32_t kind, std::u16string_view separator) const override;
    int32_t GetPlayerStaminaSteps() const override;
    bool GetPlayerFatigueHalving() const override;
    int32_t GetChildVillagerId() const override;
    SeasonDate GetPlayerBirthday() const override;
    // The child's birthday is optional while the player's is a plain SeasonDate, so only this one
    // needs a test before use.
    std::optional<SeasonDate> GetChildBirthday() const override;
    PlayerCostume GetPlayerCostume() const override;
    void SetPlayerCostume(int32_t costume, int32_t colour) override;
    // The name is a view and is not owned by the caller's argument, so the buffer behind it must
    // stay alive until the call returns. A false result must be handled, as nothing else reports a
    // refused name.
    bool StoreInputName(int32_t kind, int32_t slot, std::u16string_view name) override;
    bool IsBasketOwned() const override;

    // VillagerView: livegamestate/livevillagerview.cpp.
    bool HasRelationRecord(int32_t villager) const override;
    int32_t FindEngagedPartner() const override;
    int32_t FindMarriedPartner() const override;
    uint32_t GetRelationPoints(int32_t villager) const override;
    uint32_t GetRelationSecondStage(int32_t villager) const override;
    int32_t GetDwarfJobCounter(int32_t dwarf, int32_t job) const override;
    // Failures are passed in too, through success, so the call belongs after each finished job and
    // not only after the won ones.
    void AddDwarfJobResult(int32_t dwarf, int32_t job, bool success) override;
    std::optional<VillagerFriendship> GetVillagerFriendship(int32_t villager) const override;
    int32_t GetVillagerProfileGroup(int32_t villager) const override;
    std::u16string GetVillagerName(int32_t villager) const override;
    int32_t GetVillagerProfileMessage(int32_t villager) const override;
    std::string GetVillagerFaceTexture(int32_t villager) const override;
    std::u16string GetVillagerBirthdayText(int32_t villager, int32_t kind) const override;
    SeasonDate GetVillagerBirthday(int32_t villager) const override;
    bool HasMetVillager(int32_t villager) const override;
    CalendarDate GetVillagerStoredDate() const override;
    std::optional<SpriteFriendship> GetSpriteFriendship(int32_t villager) const override;

    // ShopView: livegamestate/liveshopview.cpp.
    void AddPurchaseCount(uint32_t n) override;
    // The count is unsigned, so nothing can be taken back through it: an argument of -1 would
    // arrive as 4,294,967,295.
    void AddInnMeal(uint32_t n) override;
    void AddBeachHouseMeal(uint32_t n) override;
    void AddWorkOrderCount(uint32_t n) override;
    GoodsOwnership GetGoodsOwnership(int32_t type) const override;
    bool IsGoodsVariantTaken(int32_t type, bool installed) const override;
    GoodsPurchase GetGoodsPurchase(int32_t type) const override;
    // Acts on the same type number that GetGoodsPurchase answers for. Read that first if its
    // details are still needed, because this call changes the game.
    void ApplyGoodsPurchase(int32_t type) override;
};

} // namespace FARMMAIN
