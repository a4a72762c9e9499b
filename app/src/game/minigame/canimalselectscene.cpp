// The animal select scene: choosing one of the player's animals of a kind for a contest.
#include "game/minigame/canimalselectscene.h"

#include <array>
#include <new>
#include <span>

#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/mggoodslist.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"

namespace {

// The scene constructed last. It does not own the scene; the destructor clears it.
CAnimalSelectScene* gAnimalSelectInstance = nullptr;

constexpr int32_t kAsTypeTab = 1;
constexpr float kAsPreviewYaw = -0.8726646f;
constexpr int32_t kAsQuitMessage = 15000894;

// The menu characters each kind loads: hens, cows, sheep, then the dogs
// for any other kind.
constexpr int32_t kAsHens[] = {70, 71};
constexpr int32_t kAsCows[] = {72, 74, 76, 78};
constexpr int32_t kAsSheep[] = {80, 81, 82};
constexpr int32_t kAsDogs[] = {58, 59, 60, 61, 62, 63, 64, 65, 66, 67};
// Indexed by kind. The last entry is also the fallback that MenuCharasOfKind takes for a kind
// outside 0..2.
constexpr std::array<std::span<const int32_t>, 4> kAnimalSelectMenuCharas{kAsHens, kAsCows, kAsSheep, kAsDogs};

} // namespace

CAnimalSelectScene::CAnimalSelectScene()
{
    gAnimalSelectInstance = this;
    m_chosen = -1;
    const std::string& full = pel::GetResourcePath(kArchive, false);
    if (!full.empty()) {
        // If the allocation fails or the path is empty, m_loader stays null and the destructor has
        // nothing to release.
        if (auto* loader = new (std::nothrow) pel::CArcLoader(full, 0, nullptr, 0, 1)) m_loader = loader;
    }
}

CAnimalSelectScene::~CAnimalSelectScene()
{
    // A newer scene may already have registered itself, and its pointer must survive the end of
    // this one.
    if (gAnimalSelectInstance == this) gAnimalSelectInstance = nullptr;
    // The scene lets go of its windows before it hands the loader over for deferred release.
    m_titleBar.reset();
    m_listFrame.reset();
    m_confirm.reset();
    m_quit.reset();
    m_detail.reset();
    m_clerk.reset();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
}

CAnimalSelectScene* CAnimalSelectScene::GetInstance() { return gAnimalSelectInstance; }

pel::CTask* CAnimalSelectScene::Construct() { return new (std::nothrow) CAnimalSelectScene; }

void CAnimalSelectScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CAnimalSelectScene::Construct); }

std::vector<int32_t> CAnimalSelectScene::MenuCharasOfKind(int32_t kind)
{
    // Kind 1 gives the cows; 3, 7 and -1 all give the dogs. OnLoaded turns a negative kind into 0
    // before it asks, so there a negative parameter loads hens.
    const std::span<const int32_t> charas = kAnimalSelectMenuCharas[kind >= 0 && kind < 3 ? static_cast<size_t>(kind) : 3];
    return {charas.begin(), charas.end()};
}

void CAnimalSelectScene::ChangeState(State state)
{
    m_state = state;
    // The state functions share this one counter and begin at step 0. Changing m_state without the
    // reset would start the next state in the middle of its steps.
    m_step = 0;
}

void CAnimalSelectScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    // A state that calls ChangeState takes effect on the next Update, so each call runs one state
    // function at most.
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CAnimalSelectScene::CollectAnimalTypeRows()
{
    m_typeRows.clear();
    const CRMenuData* menu = CRMenuData::GetInstance();
    if (menu == nullptr) return;
    for (const ShopParamRow& row : menu->GetShopRows()) {
        const int32_t kind = row.Word(ShopParamRow::kKind);
        if (row.Word(ShopParamRow::kTab) == kAsTypeTab && (kind == 10 || kind == 11 || kind == 13)) {
            // The position in this list is the row number used by AddAnimal and the row tables, so
            // the menu data's order must be kept. The pointers refer to the menu's own rows and
            // are collected anew on each rebuild.
            m_typeRows.push_back(&row);
        }
    }
}

// Adds one element to goods and one to m_entries, or to neither, so the same index means the same
// animal in both. EntryAt and the windows rely on that pairing.
void CAnimalSelectScene::AddAnimal(const AnimalHouseView::MenuAnimal& animal, AnimalSelectEntry::Kind kind, int32_t row)
{
    // A table with fewer type rows leaves the animal out.
    if (!animal.eligible || row < 0 || row >= static_cast<int32_t>(m_typeRows.size())) return;
    goods.push_back(CreateSortData(m_typeRows[static_cast<size_t>(row)]));
    AnimalSelectEntry entry;
    entry.name = animal.name;
    entry.row = row;
    entry.slot = animal.slot;
    entry.kind = kind;
    entry.hearts = animal.hearts;
    entry.award = animal.award;
    entry.faceIcon = animal.faceIcon;
    entry.status = animal.status;
    m_entries.push_back(std::move(entry));
}

void CAnimalSelectScene::RebuildList()
{
    // Saved before the list is destroyed and put back at the end, so a rebuild leaves the player
    // where they were. The first build starts at 0, 0.
    const auto cursor = goodsList ? goodsList->GetCursor() : std::pair<int, int>{0, 0};
    // The list holds a pointer to goods, so it is dropped before goods is emptied and refilled.
    goodsList.reset();
    goods.clear();
    m_entries.clear();
    CollectAnimalTypeRows();
    shopKind = GetParam();
    using Source = AnimalHouseView::MenuAnimalSource;
    using Kind = AnimalSelectEntry::Kind;
    const AnimalHouseView& view = *GetAnimalHouseView();
    switch (m_kind) {
    case 0:
        // Variant 0 takes type row 0 and every other variant row 1.
        for (const auto& a : view.GetMenuAnimals(Source::CoopHens)) AddAnimal(a, Kind::Hen, a.variant == 0 ? 0 : 1);
        break;
    case 1:
        for (const auto& a : view.GetMenuAnimals(Source::BarnCows)) {
            // Variant 2 gives row 5. An unknown variant gives -1, which makes AddAnimal leave the
            // cow out.
            const int32_t row = a.variant >= 0 && a.variant < 4 ? kAnimalSelectCowRows[static_cast<size_t>(a.variant)] : -1;
            AddAnimal(a, Kind::Cow, row);
        }
        break;
    case 2:
        // Sheep and rabbits share one list though they come from different houses, so their slot
        // numbers can coincide. The entry's kind tells them apart, and GetResultValue shifts the
        // sheep.
        for (const auto& a : view.GetMenuAnimals(Source::BarnSheep)) AddAnimal(a, Kind::Sheep, a.variant == 0 ? 7 : 8);
        for (const auto& a : view.GetMenuAnimals(Source::CoopRabbits)) AddAnimal(a, Kind::Rabbit, 2);
        break;
    default:
        for (const auto& a : view.GetMenuAnimals(Source::Pets)) {
            // A pet outside the ten kinds has no type row and no preview.
            const int32_t k = a.variant - kFirstPet;
            // Pet 62 gives k = 4 and so type row 12. The table is not in ascending order, so the
            // row cannot be worked out from the pet's number alone.
            const int32_t row = k >= 0 && k < 10 ? kAnimalSelectPetRows[static_cast<size_t>(k)] : -1;
            AddAnimal(a, Kind::Pet, row);
        }
        break;
    }
    goodsList = std::make_unique<CRUISortShop>(kListRows, kListColumns, &goods);
    goodsList->Rebuild(0, -1, -1);
    goodsList->Reset();
    goodsList->Rebuild(kAsTypeTab, -1, -1);
    // Follows the last Rebuild, since the cursor refers to the list for the animals' tab. Refresh
    // then draws from the restored position.
    goodsList->SetCursor(cursor.first, cursor.second);
    Refresh();
}

int CAnimalSelectScene::CursorIndex() const
{
    if (!goodsList) return -1;
    // Turns the cursor's list position into the index that goods and m_entries share. The result
    // is passed on to EntryAt, which accepts a negative one.
    return FindListItemIndex(goodsList->GetCursor().first);
}

const AnimalSelectEntry* CAnimalSelectScene::EntryAt(int index) const
{
    // The range test lets callers pass an index straight from a lookup. Both -1 and an index past
    // the end give null.
    return index >= 0 && index < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

void CAnimalSelectScene::Refresh()
{
    // RebuildList ends with this call, which does nothing until OnLoaded has created the list
    // frame.
    if (!m_listFrame || !goodsList) return;
    const int cursor = goodsList->GetCursor().first;
    for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) {
        if (CMgObj_zakka_select* row = m_listFrame->GetRow(i)) row->Refresh(GetListItem(i), cursor, EntryAt(FindListItemIndex(i)));
    }
    const int index = CursorIndex();
    const AnimalSelectEntry* entry = EntryAt(index);
    if (m_detail) m_detail->SetEntry(GetListItem(cursor), entry);
    // With no animal under the cursor the detail window has already been given null, but the
    // preview is left as it was.
    if (entry == nullptr) return;
    ShopOwnedAnimal owned;
    switch (entry->kind) {
    case AnimalSelectEntry::Kind::Hen:
        owned.kind = ShopOwnedAnimal::Kind::Hen;
        owned.variant = entry->row;
        owned.stage = 1;
        break;
    case AnimalSelectEntry::Kind::Rabbit: owned.kind = ShopOwnedAnimal::Kind::Rabbit; break;
    case AnimalSelectEntry::Kind::Cow:
        owned.kind = ShopOwnedAnimal::Kind::Cow;
        // Turns the type row back into a variant: row 5 less the first cow row, 3, is variant 2.
        // This works only while the cow rows are consecutive.
        owned.variant = entry->row - kAnimalSelectCowRows[0];
        owned.stage = 2;
        break;
    case AnimalSelectEntry::Kind::Sheep:
        owned.kind = ShopOwnedAnimal::Kind::Sheep;
        owned.variant = entry->row == 7 ? 0 : 1;
        break;
    case AnimalSelectEntry::Kind::Pet: {
        owned.kind = ShopOwnedAnimal::Kind::Pet;
        // Searches the pet table backwards, from row to pet. Row 12 is found at k = 4 and gives
        // pet 62. The rows in the table are all different, so at most one matches.
        for (size_t k = 0; k < kAnimalSelectPetRows.size(); ++k) {
            if (kAnimalSelectPetRows[k] == entry->row) owned.variant = kFirstPet + static_cast<int32_t>(k);
        }
        break;
    }
    case AnimalSelectEntry::Kind::None: break;
    }
    UpdatePreviewKind(GetListItem(cursor), &owned);
}

void CAnimalSelectScene::ListTouch(bool on)
{
    if (m_listFrame) m_listFrame->SetTouchEnable(on);
}

void CAnimalSelectScene::OnLoaded()
{
    // 1.
    m_kind = GetParam();
    // The parameter carries two facts: 3 means pets without the status check, 4 or more means pets
    // with it. This is settled first because RebuildList and the menu characters go by m_kind.
    if (m_kind >= 4) {
        m_kind = 3;
        m_petCheck = true;
    }
    if (m_kind < 0) m_kind = 0;
    // 2.
    CShopBaseScene::OnLoaded();
    // 3.
    for (int32_t id : MenuCharasOfKind(m_kind)) menuCharas.AddChara(id, SMenuCharaPose{});
    // 4.
    const CRShopSortData* first = GetListItem(0);
    // The callback reads previewKind when it runs, not when it is created, so it poses the animal
    // that the latest Refresh selected.
    m_detail = std::make_shared<CMgObj_chicken_window_01>(this, first, [this](pel::CBone* node) {
        PoseMenuChara(previewKind, node, kAsPreviewYaw, -1, 1.0f);
    });
    AddObject(m_detail);
    std::array<const CRShopSortData*, CMgObj_zakka_window_01::kRows> rows{};
    for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) rows[static_cast<size_t>(i)] = GetListItem(i);
    m_listFrame = std::make_shared<CMgObj_zakka_window_01>(
        this, rows, nullptr, m_petCheck ? CMgObj_zakka_select::Mode::Refuse : CMgObj_zakka_select::Mode::Plain);
    AddObject(m_listFrame);
    SMgZakkaWindow06Desc confirm;
    confirm.row = first;
    confirm.defaultChoice = 1;
    confirm.initialChoice = 0;
    // The cancel button is handled by step 10 of ConfirmState instead of by the window.
    confirm.cancelAllowed = false;
    confirm.decideAllowed = true;
    m_confirm = std::make_shared<CMgObj_zakka_window_06>(this, confirm);
    AddObject(m_confirm);
    SZakkaWindow04Desc quit;
    quit.messageId = kAsQuitMessage;
    m_quit = std::make_shared<CShopObj_zakka_window_04>(this, quit);
    AddObject(m_quit);
    SMgZakkaMenuDesc title;
    const int32_t tab = m_kind == 3 ? 15000892 : 15000891;
    title.tabTitles = {tab, tab, 28000001};
    title.titleMessage = 28000000;
    // Moves a quarter for each kind: 0 for hens, 0.25 for cows, 0.5 for sheep. Pets use 0 again.
    title.iconOffset = m_kind <= 2 ? 0.25f * static_cast<float>(m_kind) : 0.0f;
    title.gameCode = m_kind;
    m_titleBar = std::make_shared<CMgObj_zakka_menu>(this, title);
    AddObject(m_titleBar);
    const SClerkTalk talk{static_cast<uint32_t>(kRefusedMessage), 28000000, 235};
    SShopAdvDesc clerk;
    clerk.talk = &talk;
    clerk.shadeAlpha = 0.6f;
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    AddObject(m_clerk);
    // 5.
    m_confirm->SetVisible(false);
    // The question windows are made once and stay hidden; ConfirmState and QuitState show them
    // when needed and hide them again after closing.
    m_quit->SetVisible(false);
    m_clerk->SetVisible(false);
    m_confirm->SetTouchEnable(false);
    m_quit->SetTouchEnable(false);
    // 6.
    if (goodsList) {
        goodsList->Reset();
        goodsList->Rebuild(kAsTypeTab, -1, -1);
    }
    m_detail->SetVisible(true);
    if (pel::CUIShopModel* model = m_listFrame->GetModel()) {
        if (pel::CBone* root = model->GetNode(0)) root->m_translation = Eigen::Vector3f(-3.86f, 0.3f, 0.1f);
    }
    m_titleBar->SetTab(1);
    Refresh();
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    if (pel::CUIShopModel* model = m_listFrame->GetModel()) model->UpdateAnim(0.0f);
    Refresh();
    ListTouch(true);
    PlaySe(SE_WINDOW_OPEN);
    // m_state is null up to here, so Update runs no state before the windows it uses exist.
    ChangeState(&CAnimalSelectScene::ListState);
}

void CAnimalSelectScene::Decide()
{
    // An empty list has nothing to confirm, so the scene stays in its present state. Both the
    // decide key and a tap on a row come through here.
    if (m_entries.empty()) {
        PlaySe(SE_WARNING);
        return;
    }
    PlaySe(SE_DECIDE);
    ChangeState(&CAnimalSelectScene::ConfirmState);
}

void CAnimalSelectScene::ListState(float /*seconds*/)
{
    // The callback redraws the rows, detail window and preview. Only the decide and cancel keys
    // lead out of this state.
    switch (StepMgGoodsList(*this, goodsList.get(), m_listFrame.get(), [this] { Refresh(); })) {
    case MgListKey::kDecide: Decide(); break;
    case MgListKey::kCancel: ChangeState(&CAnimalSelectScene::QuitState); break;
    case MgListKey::kNone: break;
    }
}

// Asks about the animal under the cursor, one step per call. Step 0 goes to 1 for a refusal or to
// 5 for the question. The question runs 5, 6, 10, 1000, 1001, then 2000 on yes or back to the list
// on no. The waiting steps repeat until their window reports that it is done.
void CAnimalSelectScene::ConfirmState(float /*seconds*/)
{
    const int a = CursorIndex();
    const AnimalSelectEntry* entry = EntryAt(a);
    switch (m_step) {
    case 0:
        // The question is the normal path; the refusal below overwrites this with step 1.
        m_step = 5;
        // The check applies only when the scene was started with a parameter of 4 or more. A
        // status of 4 is still accepted and 5 is refused.
        if (m_petCheck && entry != nullptr && entry->kind == AnimalSelectEntry::Kind::Pet &&
            entry->status > kRefuseAbove) {
            m_clerk->ResetMessage();
            m_step = 1;
        }
        ListTouch(false);
        break;
    case 1:
        if (!m_clerk->IsFinished()) break;
        ListTouch(true);
        ChangeState(&CAnimalSelectScene::ListState);
        break;
    case 5: {
        const CRShopSortData* row = a >= 0 ? GetItem(a) : nullptr;
        m_confirm->SetItem(row, entry != nullptr ? &entry->name : nullptr);
        m_confirm->Show(row);
        m_confirm->SetVisible(true);
        m_step = 6;
        break;
    }
    case 6:
        if (!m_confirm->IsOpenDone()) break;
        m_confirm->OnOpenDone();
        m_step = 10;
        break;
    case 10: {
        // A press counts only while the window waits for an answer, so one made during an
        // animation does not end the question.
        const bool cancel = m_confirm->IsWaiting() && (shoppanel::Pressed() & pel::kPadCancel) != 0;
        if (!cancel && !m_confirm->IsDone()) break;
        // The cancel sound is played only if the button ended the question. A window that is
        // already done was answered through its own choice.
        if (!m_confirm->IsDone()) PlaySe(SE_CANCEL);
        m_step = 1000;
        break;
    }
    case 1000:
        m_confirm->Close();
        m_step = 1001;
        break;
    case 1001: {
        if (!m_confirm->IsCloseDone()) break;
        const bool yes = m_confirm->GetResult();
        m_confirm->OnCloseDone();
        m_confirm->SetVisible(false);
        if (yes) {
            // The list's touch input stays off on this path, because the scene is about to end.
            m_step = 2000;
            break;
        }
        ListTouch(true);
        ChangeState(&CAnimalSelectScene::ListState);
        break;
    }
    case 2000:
        // The only place that sets a choice. The cursor still points at the animal asked about:
        // the list state has not run since, and OnTouchEvent ignores the rows outside it.
        m_chosen = a;
        ChangeState(&CAnimalSelectScene::EndState);
        break;
    default:
        break;
    }
}

// Steps 0 to 3 open the question, wait until it is open, wait for an answer, and wait until it has
// closed. Yes leads to EndState with m_chosen still -1, no returns to the list with touch enabled
// again.
void CAnimalSelectScene::QuitState(float /*seconds*/)
{
    switch (m_step) {
    case 0:
        m_quit->Open();
        m_quit->SetVisible(true);
        ListTouch(false);
        m_step = 1;
        break;
    case 1:
        if (!m_quit->IsOpenDone()) break;
        m_quit->OnOpenDone();
        m_step = 2;
        break;
    case 2: {
        const bool cancel = (shoppanel::Pressed() & pel::kPadCancel) != 0;
        if (!cancel && !m_quit->IsFinished()) break;
        if (cancel && !m_quit->IsFinished()) PlaySe(SE_CANCEL);
        m_quit->Close(true);
        m_step = 3;
        break;
    }
    case 3: {
        if (!m_quit->IsCloseDone()) break;
        // The cancel button closes the window without finishing it, so IsFinished must hold as
        // well before the answer counts as yes. It is read before the window is told that closing
        // is over.
        const bool yes = m_quit->IsFinished() && m_quit->IsAccepted();
        m_quit->OnCloseDone();
        m_quit->SetVisible(false);
        if (yes) {
            ChangeState(&CAnimalSelectScene::EndState);
            break;
        }
        ListTouch(true);
        ChangeState(&CAnimalSelectScene::ListState);
        break;
    }
    default:
        break;
    }
}

int32_t CAnimalSelectScene::GetResultValue() const
{
    const AnimalSelectEntry* entry = EntryAt(m_chosen);
    if (entry == nullptr) return -1;
    // Sheep in barn slot 3 give 11, while a rabbit in slot 3 gives 3. The offset keeps the two
    // apart as long as rabbit slots stay below 8.
    return entry->kind == AnimalSelectEntry::Kind::Sheep ? kSheepSlotBase + entry->slot : entry->slot;
}

void CAnimalSelectScene::EndState(float /*seconds*/)
{
    if (pel::CTask* task = pel::CTaskMng::FindTask(CMinigameMenuLauncher::kTaskId)) {
        // The result is handed over before the task is killed. If no launcher task is found, the
        // scene still ends and the choice goes nowhere.
        if (auto* launcher = dynamic_cast<CMinigameMenuLauncher*>(task)) launcher->SetResult(0, GetResultValue());
    }
    pel::CTaskMng::KillTask(this);
    // Keeps a further Update from running this state again and writing the result twice.
    m_state = nullptr;
}

void CAnimalSelectScene::OnTouchEvent(int event, int /*param*/)
{
    if (event == kChoiceTouchBase || event == kChoiceTouchBase + 1) {
        // Both questions use the same two touch events, so the visible window decides which one is
        // answered. The difference from the base is the choice, 0 or 1.
        if (m_confirm && m_confirm->IsVisibleInTree()) {
            m_confirm->SetChoice(event - kChoiceTouchBase);
            m_confirm->Decide();
        } else if (m_quit && m_quit->IsVisibleInTree()) {
            m_quit->SetChoice(event - kChoiceTouchBase);
            m_quit->Decide();
        }
        return;
    }
    // Covers seven row slots, the base event plus 0 to 6.
    if (event >= CMgObj_zakka_select::kTouchEventBase && event <= CMgObj_zakka_select::kTouchEventBase + 6) {
        // Only from the list: a tap behind the question would choose twice.
        if (m_state != &CAnimalSelectScene::ListState || !goodsList) return;
        // The cursor is moved and the details are redrawn before Decide, because ConfirmState
        // takes its animal from the cursor.
        goodsList->SetCursorSlot(event - CMgObj_zakka_select::kTouchEventBase);
        Refresh();
        Decide();
    }
}
