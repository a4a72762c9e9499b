// The notebook's sheet of the player's bests: dwarf games, frisbee, counters and money.
#include "game/scenes/notebook/cmybookrecord.h"

#include <vector>

#include "game/scenes/notebook/mybookpagekit.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/messagetext.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/villagerview.h"

namespace {

// Rereads the player's bests each time the sheet is opened and puts them into the labels and icons
// of one window. The open event runs Fill, which pulls values from the minigame, villager and
// records views, and then hands the sender to OpenSheet; the decide or cancel button sends the
// close event, on which OnEvent calls CloseSheet. Fill addresses labels by their position in the
// table of RecordDesc, so the table and those numbers have to change together.
constexpr int32_t kGameHarvest = 0;
constexpr int32_t kGameBreeding = 1;
constexpr int32_t kGameWatering = 2;
constexpr int32_t kDogEntries = 5;
constexpr uint32_t kScoreMessage = 33000139;
constexpr uint32_t kDistanceMessage = 33000132;
constexpr uint32_t kCounterMessage = 33000153;
constexpr uint32_t kNoCounterMessage = 33000156;
constexpr uint32_t kSpotsMessage = 33000003;

// A row's position in kLabels is the index SetLabelText takes, not its model item: index 5 is the
// row {49, 33000139}, which Fill overwrites with the watering score. Inserting a row shifts the
// indexes after it. Rows 0 to 4 and 12 to 17 are not written by Fill and keep their default text.
SWindowObjDesc RecordDesc()
{
    // (model item, default text) of the 22 labels in order.
    static constexpr int32_t kLabels[][2] = {
        {4, 22000019},  {27, 33000155}, {30, 33000151}, {33, 33000154}, {36, 33000141}, {49, 33000139},
        {52, 33000139}, {55, 33000139}, {58, 33000132}, {61, 33000153}, {64, 33000153}, {67, 33000003},
        {70, 30000102}, {73, 30000103}, {76, 33000142}, {79, 33000143}, {82, 33000144}, {85, 33000145},
        {88, 33000142}, {91, 33000143}, {94, 33000144}, {97, 33000145}};
    std::vector<SWindowObjLabel> labels;
    for (const auto& l : kLabels) labels.push_back(WindowLabel(l[0], l[1]));
    const char* model = CMyBookObj_130_Record::kModelName;
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_130_Record::kGuideType, 0.0f, MyBookPage::Clips(model), "", "Appear", "Leave",
             std::move(labels), {}, {});
    return desc;
}

// Zero gets a message of its own instead of a formatted 0.
std::u16string Counter(uint16_t value)
{
    return value != 0 ? MyBookPage::Format(kCounterMessage, static_cast<int32_t>(value))
                      : GetMessageText(kNoCounterMessage);
}

} // namespace

CMyBookObj_130_Record::CMyBookObj_130_Record(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_Sheet(scene, parentWindow_, RecordDesc())
{
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_130_Record::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_130_Record>(scene, parentWindow_);
}

// With base 8 and a record, item 8 is hidden, item 9 shown and the picture put on item 11. An
// empty picture leaves the texture of that item as it was.
void CMyBookObj_130_Record::SetHolderIcon(bool held, int base, const std::string& picture)
{
    SetItemVisible(base, !held);
    SetItemVisible(base + 1, held);
    if (held && !picture.empty()) SetItemTexture(base + 3, picture);
}

void CMyBookObj_130_Record::Fill()
{
    const MinigameView* minigameView = GetMinigameView();
    const VillagerView* villagerView = GetVillagerView();
    const RecordsView* recordsView = GetRecordsView();
    const uint32_t water = minigameView->GetMinigameBest(kGameWatering);
    const uint32_t breed = minigameView->GetMinigameBest(kGameBreeding);
    const uint32_t harvest = minigameView->GetMinigameBest(kGameHarvest);

    // The first dog of the longest throw keeps it.
    double distance = 0.0;
    std::string dogFace;
    for (int32_t i = 0; i < kDogEntries; ++i) {
        const std::optional<MinigameView::DogFrisbee> dog = minigameView->GetDogFrisbee(i);
        if (!dog) continue;
        // The stored best is in tenths: 253 becomes 25.3. A best of 0 cannot pass the comparison
        // below, so without a real throw the distance stays 0.0, the face stays empty and the
        // frisbee group shows as having no holder.
        const double metres = static_cast<double>(dog->best) / 10.0;
        if (metres > distance) {
            distance = metres;
            dogFace = dog->face;
        }
    }

    SetLabelText(5, MyBookPage::Format(kScoreMessage, static_cast<int32_t>(water)));
    SetLabelText(6, MyBookPage::Format(kScoreMessage, static_cast<int32_t>(breed)));
    SetLabelText(7, MyBookPage::Format(kScoreMessage, static_cast<int32_t>(harvest)));
    SetLabelText(8, MyBookPage::Format(kDistanceMessage, distance));

    // The holder's face is looked up even for a score of 0; SetHolderIcon then ignores the
    // picture, because held is false.
    SetHolderIcon(water > 0, kWateringGroup, villagerView->GetVillagerFaceTexture(minigameView->GetMinigameHolder(kGameWatering)));
    SetHolderIcon(breed > 0, kBreedingGroup, villagerView->GetVillagerFaceTexture(minigameView->GetMinigameHolder(kGameBreeding)));
    SetHolderIcon(harvest > 0, kHarvestGroup, villagerView->GetVillagerFaceTexture(minigameView->GetMinigameHolder(kGameHarvest)));
    SetHolderIcon(distance > 0.0, kFrisbeeGroup, dogFace);

    const RecordsView::PlayerRecordCounters counters = recordsView->GetPlayerRecordCounters();
    SetLabelText(9, Counter(counters.a));
    SetLabelText(10, Counter(counters.b));
    // Unlike the two counters above, this one has no separate text for zero and is formatted as a
    // number.
    SetLabelText(11, MyBookPage::Format(kSpotsMessage, static_cast<int32_t>(counters.c)));

    const RecordsView::MoneyBests money = recordsView->GetMoneyBests();
    SetLabelText(18, MyBookPage::Money(money.dayIncome));
    SetLabelText(19, MyBookPage::Money(money.dayExpense));
    SetLabelText(20, MyBookPage::Money(money.seasonIncome));
    SetLabelText(21, MyBookPage::Money(money.seasonExpense));
}

void CMyBookObj_130_Record::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == kOpenEvent) {
        // The labels are filled before the sheet opens, so it does not come up with the figures of
        // an earlier opening.
        Fill();
        OpenSheet(sender);
    } else if (event == kCloseEvent) {
        CloseSheet();
    }
}

void CMyBookObj_130_Record::UpdateOpened(float /*seconds*/)
{
    // Either button closes the sheet, as there is nothing on it to choose.
    if (input != nullptr && (input->GetPressed() & (pel::kPadDecide | pel::kPadCancel)) != 0) {
        SendEvent(kCloseEvent, 0);
    }
}
