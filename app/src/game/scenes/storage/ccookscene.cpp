// The kitchen scene: the paged grid of known recipes, its menu, and one cooking.
#include "game/scenes/storage/ccookscene.h"

#include <algorithm>
#include <new>
#include <string>

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/storage/citemwindowrewindow01.h"
#include "game/scenes/storage/cookingredients.h"
#include "game/scenes/storage/cuiobjcookwindow04.h"
#include "game/scenes/storage/cuiobjcookwindownull.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/items/clistdisp_pp_item.h"

namespace {

// Runs the kitchen screen from the list of known recipes to the finished dish. OnLoaded collects
// the known recipes into m_known, which the grid reads by pointer, and builds the windows; after
// that, Update runs one state function a frame. Browsing leads to the recipe window, then back to
// the list or on to cooking. A cooking ends by closing the scene, so the recipes learned from it
// are not added to the list. States are split into steps kept in m_work, which SetState clears.
// The grid class narrows the paged container grid to recipe dishes.
constexpr const char* kArchive = "resource/ui/ui_cook.lzs";
constexpr int32_t kLockFloor = -1000;
constexpr int32_t kNoText = 28000000;
constexpr int32_t kNoPortrait = 235;
constexpr int32_t kClerkDelay = 70;
constexpr int32_t kCellEvents = 100;
constexpr float kOpaque = 0.99f;
constexpr float kFaded = 0.01f;
constexpr float kDetailPlace[3] = {0.0f, -2.85f, 0.1f};
constexpr int32_t kTenDishes = 10;
constexpr int32_t kFiftyDishes = 50;
constexpr int32_t kAchievementTen = 12;
constexpr int32_t kAchievementFifty = 13;
constexpr int32_t kAchievementAll = 14;

uint32_t Pressed()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr ? pad->GetPressed() : 0;
}

// A row marked hidden is left out of both the list and the cooked count, so it can't hold back the
// all-dishes achievement.
bool Cooks(const CookParamRow& row) { return row.Word(CookParamRow::kHidden) != 1; }

void SetParam(pel::CUIShopModel& model, size_t material, int param, float value)
{
    if (material >= model.m_materialParams.size()) return;
    if (float* p = model.m_materialParams[material][size_t(param)]) *p = value;
}

void BindFirstTexture(pel::CBone* node, pel::CTexture* texture)
{
    if (node == nullptr || texture == nullptr || node->m_meshes.empty()) return;
    pel::CMaterial* material = node->m_meshes.front()->m_material;
    if (material != nullptr && !material->m_textures.empty()) material->m_textures.front().texture = texture;
}

} // namespace

// The list is borrowed, not copied, so it must outlive the window and keep its size and order.
// Build has to come first, since ResetPages writes to the cells it makes.
CCookWindow::CCookWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex, int32_t count,
                         const std::vector<const CookParamRow*>* list)
    : CBoxBaseWindow(partnerGrid, gridIndex), recipeCount(count), recipes(list)
{
    Build();
    SetTitleById(kTitleMessage);
    shown = true;
    ResetPages();
    if (CListDisp_pp_item* cell = GetCell(cursorIndex)) cell->SetCursorVisible(true);
}

void CCookWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (shown) CBoxBaseWindow::Draw(context, camera);
}

// An entry past the last recipe empties its cell, so a part-filled last page shows no dishes left
// over from the page before.
void CCookWindow::ShowEntry(int32_t cell, int32_t entry)
{
    CListDisp_pp_item* item = GetCell(cell);
    if (item == nullptr) return;
    if (recipes != nullptr && entry >= 0 && entry < recipeCount && size_t(entry) < recipes->size()) {
        item->SetItemId((*recipes)[size_t(entry)]->Word(CookParamRow::kDish));
    } else {
        item->Clear();
    }
}

void CCookWindow::ResetPages()
{
    totalCells = static_cast<uint16_t>(std::clamp<int32_t>(recipeCount, 0, 0xFFFF));
    pagingOn = true;
    page = 0;
    // Rounds up: 50 recipes on 24 cells give 73 / 24, 3 pages. No recipes give 0, which PageSpan
    // turns into 1.
    pageCount = (recipeCount + cellCount - 1) / std::max<int32_t>(cellCount, 1);
    for (int32_t i = 0; i < cellCount; ++i) {
        if (CListDisp_pp_item* cell = GetCell(i)) {
            cell->ShowPlain();
        }
        ShowEntry(i, i);
    }
    SetPageLabel();
}

void CCookWindow::RefreshCells()
{
    for (int32_t i = 0; i < cellCount; ++i) ShowEntry(i, i + cellCount * page);
    SetPageLabel();
}

// Unlike the base it never returns true: at the sides the column is held where it is, as there is
// no neighbouring grid to move to. Up and down still turn the page at the edge. Directions 0 to 3
// are up, right, down and left; 4 and 5 are the page before and the page after.
bool CCookWindow::MoveCursorChecked(int32_t direction)
{
    const int32_t oldRow = row;
    const int32_t oldColumn = column;
    switch (direction) {
    case 0:
        if (--row < 0) {
            row = rows - 1;
            PreviousPage();
        }
        break;
    case 1:
        column = std::min<int32_t>(column + 1, columns - 1);
        break;
    case 2:
        if (++row >= rows) {
            row = 0;
            NextPage();
        }
        break;
    case 3:
        column = std::max<int32_t>(column - 1, 0);
        break;
    case 4:
        PreviousPage();
        break;
    case 5:
        NextPage();
        break;
    default:
        break;
    }
    if (row != oldRow || column != oldColumn) PlaySeCursorMove();
    cursorIndex = row * columns + column;
    return false;
}

void CCookWindow::ApplyCursorInput()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t bits = pad != nullptr ? (pad->GetPressed() | pad->GetRepeat()) : 0;
    static constexpr std::pair<uint32_t, int32_t> kDirections[] = {{0x10, 0},    {0x20, 1},    {0x40, 2},
                                                                  {0x80, 3},    {0x20000, 4}, {0x40000, 5}};
    // The index leads here: row and column are worked out from it, so a cursor placed by a tap is
    // taken over before the pad moves it. Index 13 with 8 columns is row 1, column 5.
    row = cursorIndex / std::max<int32_t>(columns, 1);
    column = cursorIndex % std::max<int32_t>(columns, 1);
    for (const auto& [bit, direction] : kDirections) {
        if ((bits & bit) != 0) {
            MoveCursorChecked(direction);
            break;
        }
    }
    const int32_t old = lastCursorIndex;
    StoreCursorIndex();
    if (old != cursorIndex) {
        if (CListDisp_pp_item* cell = GetCell(old)) cell->SetCursorVisible(false);
        if (CListDisp_pp_item* cell = GetCell(cursorIndex)) cell->SetCursorVisible(true);
    }
    lastCursorIndex = cursorIndex;
}

CUIObj_cook_menu::CUIObj_cook_menu(CRUIBaseScene* scene, int32_t title) : CRUIBaseObj(scene), titleMessage(title)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model == nullptr) return;
    const pel::UITextLabelBinding labels[] = {{kTitleNode, -1, title}};
    m_model->BindTextLabels(LabelMaker(), labels, 1);
    for (int node : {0, 16, 22, 23, 28}) {
        if (pel::CBone* bone = m_model->GetNode(size_t(node))) pel::SetNodeVisible(bone, false);
    }
    SetItemTexture(kIconTexture, kBarIconNode);
    for (size_t material : {size_t{5}, size_t{6}}) {
        SetParam(*m_model, material, pel::CUIShopModel::kBaseAlpha, kTabAlpha);
    }
    m_icon = scene->LoadObjModel({kIconModelName}, 0, this);
    if (m_icon == nullptr) return;
    if (pel::CBone* anchor = m_model->GetNode(kIconAnchorNode); anchor != nullptr && m_icon->GetNode(0) != nullptr) {
        pel::geom::AddChildNode(anchor, m_icon->GetNode(0));
    }
    BindFirstTexture(m_icon->GetNode(kIconSelectNode), FindLoadedTexture(kIconTexture));
    SetParam(*m_icon, 1, pel::CUIShopModel::kBaseAlpha, kIconAlpha);
    SetParam(*m_icon, 1, pel::CUIShopModel::kVScale, kIconVScale);
}

CCookScene::CCookScene() : CRUIBaseScene(Options{1, 1})
{
    const std::string& path = pel::GetResourcePath(kArchive, false);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    if (arcs != nullptr && !arcs->IsRegistered(path)) m_loader = std::make_unique<pel::CArcLoader>(path, 0, 1);
    SetState(&CCookScene::StepBrowse);
    m_decideLock = kStartLock;
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CCookScene::~CCookScene()
{
    // The grid goes before the partner it was given a bare pointer to.
    m_recipeWindow.reset();
    m_grid.reset();
    m_partner.reset();
}

pel::CTask* CCookScene::Construct() { return new (std::nothrow) CCookScene; }

void CCookScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CCookScene::Construct); }

// Each state starts at step 0 with cleared work. A state function that calls this should return
// straight after, or its remaining lines would write into the next state's work.
void CCookScene::SetState(StateFn state)
{
    m_state = state;
    m_work = Work{};
}

void CCookScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    // The backdrop steps before the state runs, so a state that waits on its alpha sees this
    // frame's value.
    UpdateObjects(seconds);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CCookScene::UpdateObjects(float /*seconds*/) { m_backdrop.Step(); }

void CCookScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    // Under every window; the clerk box draws its own shade over them.
    if (pass == 0 && m_backdrop.color[3] > 0.0f) m_backdrop.Draw(context, camera.m_viewProjection);
    CRUIBaseScene::Draw(context, camera, pass);
}

void CCookScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    const CRMenuData* menu = CRMenuData::GetInstance();
    CPlaydata* playdata = GetPlaydata();
    // The first recipe is made known before the scan below, so that the scan can pick it up for a
    // new player.
    if (playdata != nullptr && !playdata->TestFlag(kKnownFlags, kFirstRecipe)) {
        playdata->SetFlagMarkNew(kFirstRecipe, true);
    }
    m_known.clear();
    // The rows end at the first null one. Without menu or play data the loop doesn't run, and the
    // scene opens with an empty list.
    for (int32_t r = 0; menu != nullptr && playdata != nullptr; ++r) {
        const CookParamRow* row = menu->GetRecipeRow(r);
        if (row == nullptr) break;
        if (Cooks(*row) && playdata->TestFlag(kKnownFlags, row->Word(CookParamRow::kId))) m_known.push_back(row);
    }
    m_sort = std::make_unique<CRUISortCook>(static_cast<int>(m_known.size()));
    m_sort->Rebuild(0, -1, -1);
    m_partner = std::make_unique<CItemWindow_re_window_01>(1, 0);
    m_grid = std::make_shared<CCookWindow>(m_partner.get(), 0, m_sort->GetValidCount(), &m_known);
    m_partner->SetFrameVisible(true);
    m_grid->SetFrameVisible(true);
    m_grid->Focus();

    SShopWin02Desc detail;
    // ShowDetail runs only when the selection changes, so the dish for the opening selection is
    // set here.
    if (!m_known.empty()) detail.item = m_known.front()->Word(CookParamRow::kDish);
    m_detail = std::make_shared<CShopObj_pp_win_02>(this, detail);
    AddObject(m_detail);
    if (pel::CUIShopModel* model = m_detail->GetModel()) {
        if (pel::CBone* root = model->GetNode(0)) {
            root->m_translation = Eigen::Vector3f(kDetailPlace[0], kDetailPlace[1], kDetailPlace[2]);
        }
        model->UpdateAnim(0.0f);
    }
    m_title = std::make_shared<CUIObj_cook_menu>(this, kTitleMessage);
    AddObject(m_title);
    m_recipeWindow = std::make_shared<CUIObj_cook_window_null>(this, m_known.empty() ? nullptr : m_known.front());
    AddObject(m_recipeWindow);

    SCookWindow04Desc card;
    card.inCookScene = true;
    card.onFinished = [this] {
        m_backdrop.targetColor[3] = 0.0f;
        m_backdrop.running = true;
        if (CAdvScene* adv = CAdvScene::GetInstance(); adv != nullptr && adv->IsOpen()) adv->Close();
    };
    m_card = std::make_shared<CUIObj_cook_window_04>(this, card);
    AddObject(m_card);
    m_card->SetVisible(false);

    const SClerkTalk talk{uint32_t(kCookedMessage), uint32_t(kNoText), uint32_t(kNoPortrait)};
    SShopAdvDesc clerk;
    clerk.shadeAlpha = 1.0f;
    clerk.talk = &talk;
    clerk.startDelay = kClerkDelay;
    clerk.shadeFirst = true;
    clerk.drawOverlay = true;
    clerk.drawMoney = false;
    clerk.closeAtEnd = true;
    clerk.keepShown = false;
    clerk.greetingOverride = uint32_t(kNoText);
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    AddObject(m_clerk);

    m_grid->BindCellEvents(this, kCellEvent);
    m_grid->SetCellsEnabled(true);
    m_recipeWindow->SetVisible(false);
    m_sort->Reset();
    m_sort->Rebuild(0, -1, -1);
    PlaySe(SE_WINDOW_OPEN);
}

void CCookScene::OnTouchEvent(int event, int /*param*/)
{
    // Cell taps count only while browsing. The first tap moves the cursor, a tap on the cell
    // already under it chooses the recipe, and the decide lock does not apply to taps.
    const int32_t cell = event - kCellEvent;
    if (cell >= 0 && cell < kCellEvents && m_state == &CCookScene::StepBrowse && m_grid && cell < m_grid->cellCount) {
        const bool again = cell == m_grid->cursorIndex;
        m_grid->SetCursor(cell);
        m_grid->ApplyCursorInput();
        m_selected = m_grid->FirstIndexOfPage() + m_grid->cursorIndex;
        if (again) ChooseRecipe();
    }
    CUIObj_cook_window_null* window = m_recipeWindow.get();
    const bool windowShown = window != nullptr && window->IsVisibleInTree();
    if ((event == kConfirmEvent || event == kConfirmEvent + 1) && windowShown) {
        window->SetConfirmChoice(event - kConfirmEvent + 1);
        window->DecideConfirm();
    } else if (event == kOrderEvent && windowShown) {
        window->ToggleOrder();
    } else if ((event == CBoxBaseWindow::kPrevPageEvent || event == CBoxBaseWindow::kNextPageEvent) && m_grid) {
        if (event == CBoxBaseWindow::kPrevPageEvent) {
            m_grid->PreviousPage();
        } else {
            m_grid->NextPage();
        }
        m_grid->RefreshCells();
    } else if (event >= kPickerEvent && event <= kPickerEvent + 8 && windowShown && window->IsChoosingCount()) {
        const int32_t n = event - kPickerEvent;
        // Events 0 to 2 pick a digit; from 3 on, odd ones raise the count and even ones lower it,
        // so 5 raises and 6 lowers.
        if (n <= 2) {
            window->SelectCountDigit(n);
        } else if (n % 2 == 1) {
            window->IncreaseCount();
        } else {
            window->DecreaseCount();
        }
    }
}

// Both the pad and taps end here. An empty cell on the last page gives an index at or past the
// valid count and only sounds the warning. StepOpenRecipe and StepCook rely on this test, as they
// index m_known without one.
void CCookScene::ChooseRecipe()
{
    if (m_sort == nullptr || m_selected >= m_sort->GetValidCount()) {
        PlaySe(SE_WARNING);
        return;
    }
    PlaySe(SE_DECIDE);
    SetState(&CCookScene::StepOpenRecipe);
}

void CCookScene::ShowDetail()
{
    if (m_detail == nullptr) return;
    if (m_selected >= 0 && size_t(m_selected) < m_known.size()) {
        m_detail->SetShipItem(m_known[size_t(m_selected)]->Word(CookParamRow::kDish));
    } else {
        m_detail->SetShipItem(std::nullopt);
    }
}

void CCookScene::StepBrowse(float seconds)
{
    const int32_t old = m_selected;
    if (m_grid) {
        m_grid->Update(seconds);
        // The lock counts frames: the decide button works once it is below 0, so a lock of 2
        // refuses three frames, at 2, 1 and 0. The floor stops it from counting down for ever.
        // Cancel is not held back.
        const int32_t lock = std::max(m_decideLock, kLockFloor);
        m_decideLock = lock - 1;
        m_selected = m_grid->FirstIndexOfPage() + m_grid->cursorIndex;
        if (lock < 0 && (Pressed() & pel::kPadDecide) != 0) {
            // Returning here keeps a cancel pressed in the same frame from replacing the new state
            // with StepClose.
            ChooseRecipe();
            return;
        }
    }
    if (m_selected != old) ShowDetail();
    if ((Pressed() & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetState(&CCookScene::StepClose);
    }
}

// The steps spread the work over frames: open and fill the window, activate it and hide the list a
// frame later, wait in step 10, then leave through 1000. m_selected holds still meanwhile, since
// it is written only while browsing.
void CCookScene::StepOpenRecipe(float /*seconds*/)
{
    CUIObj_cook_window_null& window = *m_recipeWindow;
    switch (m_work.step) {
    case 0:
        m_grid->SetCellsEnabled(false);
        window.Open();
        window.SetRecipe(m_known[size_t(m_selected)]);
        m_work.step = 1;
        return;
    case 1:
        window.Activate();
        m_grid->shown = false;
        m_detail->SetVisible(false);
        m_work.step = 10;
        return;
    case 10:
        if (window.IsFinished()) {
            // Cancel counts only before the window reaches kStepPanelOpen; past that, this step
            // waits for IsFinished alone.
            m_work.step = 1000;
        } else if (window.GetWork().step < CUIObj_cook_window_null::kStepPanelOpen && (Pressed() & pel::kPadCancel) != 0) {
            PlaySe(SE_CANCEL);
            m_work.step = 1000;
        }
        return;
    case 1000:
        // When cooking was chosen the window stays open with touch off, because StepCook still
        // reads the gathered ingredients and the count from it, and closes it afterwards.
        if (window.IsCookChosen()) {
            window.SetTouchEnable(false);
            SetState(&CCookScene::StepCook);
            return;
        }
        window.Deactivate();
        m_work.step = 1001;
        return;
    case 1001:
        window.Close();
        SetState(window.IsCookChosen() ? &CCookScene::StepCook : &CCookScene::StepBackToList);
        return;
    default:
        return;
    }
}

void CCookScene::StepBackToList(float /*seconds*/)
{
    if (m_work.step == 0) {
        // The list shows again one frame before its cells and arrows take touches.
        m_grid->shown = true;
        m_recipeWindow->Deactivate();
        m_work.step = 1;
        return;
    }
    m_recipeWindow->Close();
    m_grid->SetCellsEnabled(true);
    m_detail->SetVisible(true);
    SetState(&CCookScene::StepBrowse);
}

// The dishes go as one lot: into the hands if the house view accepts them, else all n into the
// rucksack.
void CCookScene::HandOverDishes(const CookParamRow& recipe, int32_t n)
{
    const int32_t dish = recipe.Word(CookParamRow::kDish);
    m_alphaAtHandOver = m_backdrop.color[3];
    HouseView* houseView = GetHouseView();
    RucksackView* rucksackView = GetRucksackView();
    if (!houseView->TakeDishesInHands(dish, n)) rucksackView->AddRucksackItem(dish, n);
}

// Counts afresh over the rows that aren't hidden, so it must run after the new dish's flag is set.
// With 9 kinds cooked before and a new one now, the count is 10 and the first achievement opens.
// Cooking the same dish again doesn't raise it, as flags are counted, not portions.
void CCookScene::CountCookedDishes()
{
    const CRMenuData* menu = CRMenuData::GetInstance();
    CPlaydata* playdata = GetPlaydata();
    if (menu == nullptr || playdata == nullptr) return;
    int32_t dishes = 0;
    int32_t cooked = 0;
    for (int32_t r = 0;; ++r) {
        const CookParamRow* row = menu->GetRecipeRow(r);
        if (row == nullptr) break;
        if (!Cooks(*row)) continue;
        ++dishes;
        if (playdata->TestFlag(kCookedFlags, row->Word(CookParamRow::kId))) ++cooked;
    }
    RecordsView* recordsView = GetRecordsView();
    HouseView* houseView = GetHouseView();
    if (cooked >= kTenDishes && !recordsView->IsAchievementUnlocked(kAchievementTen)) recordsView->UnlockAchievement(kAchievementTen);
    if (cooked >= kFiftyDishes && !recordsView->IsAchievementUnlocked(kAchievementFifty)) {
        recordsView->UnlockAchievement(kAchievementFifty);
    }
    // The house mark is set each time all dishes are found cooked, the achievement only once.
    if (cooked >= dishes) {
        if (!recordsView->IsAchievementUnlocked(kAchievementAll)) recordsView->UnlockAchievement(kAchievementAll);
        houseView->SetAllDishesCookedMark(1);
    }
}

void CCookScene::StepCook(float /*seconds*/)
{
    const CookParamRow& recipe = *m_known[size_t(m_selected)];
    switch (m_work.step) {
    case 0: {
        const auto slots = m_recipeWindow->GetIngredients()->GetGatheredSlots();
        // The slots are used up here, and the rows learned from this cooking are gathered in
        // m_learned, which decides the way out in step 2.
        cook::UseIngredients(recipe, slots, m_learned);
        if (CAdvScene* adv = CAdvScene::GetInstance()) {
            CMessage* texts = CMessage::GetInstance();
            const int32_t name = GetItemTableView()->GetItemNameMessage(recipe.Word(CookParamRow::kDish));
            // The dish name is put in place before ResetMessage, so it is ready when the clerk's
            // line starts; without loaded texts it is empty.
            adv->SetSubstitution(0, texts != nullptr ? texts->GetText(uint32_t(name)) : std::u16string());
        }
        m_cooked = true;
        m_clerk->ResetMessage();
        m_work.step = 1;
        return;
    }
    case 1: {
        // Nothing changes hands until the clerk's shade is all but opaque, above 0.99, so the
        // windows go away out of sight.
        if (m_clerk->GetShade().color[3] <= kOpaque) return;
        m_backdrop.targetColor[0] = m_backdrop.targetColor[1] = m_backdrop.targetColor[2] = 0.0f;
        m_backdrop.targetColor[3] = 1.0f;
        m_backdrop.running = true;
        // Copying the target into the colour skips the fade: the backdrop is black at once and
        // keeps the screen dark when the clerk's shade goes.
        std::copy(std::begin(m_backdrop.targetColor), std::end(m_backdrop.targetColor), std::begin(m_backdrop.color));
        HandOverDishes(recipe, m_recipeWindow->GetGatheredCount());
        m_title->SetVisible(false);
        if (CPlaydata* playdata = GetPlaydata()) playdata->SetFlag(kCookedFlags, recipe.Word(CookParamRow::kId), true);
        CountCookedDishes();
        RefreshHudItems();
        m_recipeWindow->Close();
        m_work.step = 2;
        return;
    }
    case 2:
        if (!m_clerk->IsFinished()) return;
        if (m_learned.empty()) {
            m_title->SetVisible(false);
            m_closeOverlay = true;
            SetState(&CCookScene::StepClose);
        } else {
            SetState(&CCookScene::StepShowLearned);
        }
        return;
    default:
        return;
    }
}

// The card gets its recipes before it opens. Step 1 waits for the opening to end, 10 for the card
// to be closed, and 1001 for the closing to play out. Step 1000 falls through, so the closing is
// tested in that same frame and again on each frame after.
void CCookScene::StepShowLearned(float /*seconds*/)
{
    switch (m_work.step) {
    case 0:
        for (int32_t row : m_learned) m_card->AddRecipe(row);
        m_card->Open();
        m_work.step = 1;
        return;
    case 1:
        if (!m_card->IsOpenDone()) return;
        m_card->OnOpenDone();
        m_work.step = 10;
        return;
    case 10:
        if (m_card->IsClosed()) m_work.step = 1000;
        return;
    case 1000:
        m_work.step = 1001;
        [[fallthrough]];
    case 1001:
        if (!m_card->IsCloseDone()) return;
        m_card->OnCloseDone();
        m_card->SetVisible(false);
        m_title->SetVisible(false);
        m_closeOverlay = true;
        SetState(&CCookScene::StepClose);
        return;
    default:
        return;
    }
}

void CCookScene::FadeBackdropOut()
{
    m_backdrop.targetColor[3] = 0.0f;
    m_backdrop.running = true;
}

// Without a cooking the scene ends in the frame it gets here. After one, it waits until the
// backdrop's alpha is below 0.01, then updates the talk overlay itself until that has closed, and
// only then kills its own task.
void CCookScene::StepClose(float seconds)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (m_work.step == 0) {
        if (m_cooked) FadeBackdropOut();
        if (m_closeOverlay && adv != nullptr && adv->IsOpen()) adv->Close();
        m_work.step = 1;
    }
    if (m_cooked && m_backdrop.color[3] >= kFaded) return;
    if (m_closeOverlay && adv != nullptr && adv->IsOpen()) {
        adv->Update(seconds);
        return;
    }
    pel::CTaskMng::KillTask(this);
}
