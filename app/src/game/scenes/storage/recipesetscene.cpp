// The recipe notice over the field: the recipe card and its queued requests.
#include "game/scenes/storage/recipesetscene.h"

#include <new>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/storage/cuiobjcookwindow04.h"
#include "game/talk/cadvscene.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"

namespace {

// Gains one pair per StartRecipeSetScene call, even when no notice opens, and holds the raw
// arguments from before RowOrNone. Nothing but ClearRecipeSetRequests empties it.
std::vector<std::pair<int32_t, int32_t>> g_requests;

int32_t RowOrNone(int32_t row) { return CUIObj_cook_window_04::IsRecipeRow(row) ? row : -1; }

// The test for -1 comes first, so IsRecipeKnown is not asked about a row that stands for none.
bool IsNew(int32_t row) { return row != -1 && !CUIObj_cook_window_04::IsRecipeKnown(row); }

} // namespace

void StartRecipeSetScene(int32_t recipeA, int32_t recipeB)
{
    g_requests.emplace_back(recipeA, recipeB);
    const int32_t a = RowOrNone(recipeA);
    const int32_t b = RowOrNone(recipeB);
    // Checked before the test for new recipes, so a running notice is handed both rows unfiltered,
    // including known ones and -1.
    if (pel::CTaskMng::ExistsTask(CRecipeSetScene::kTaskId)) {
        // The running notice takes them while its card still shows.
        CRecipeSetScene* notice = CRecipeSetScene::GetInstance();
        CUIObj_cook_window_04* card = notice != nullptr ? notice->GetCard() : nullptr;
        if (card != nullptr && !card->IsClosed()) {
            card->AddRecipe(a);
            card->AddRecipe(b);
        } else {
            CUIObj_cook_window_04::LearnRecipe(a);
            CUIObj_cook_window_04::LearnRecipe(b);
        }
        return;
    }
    // One new recipe is enough to open the notice. With a known and b new, both are still added
    // below, in that order.
    if (!IsNew(a) && !IsNew(b)) return;
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    if (game == nullptr) return;
    // A dynamic_cast gives null for a null pointer as well as for a scene of another type, so the
    // one test below covers both.
    auto* notice = dynamic_cast<CRecipeSetScene*>(game->OpenSceneWithFade(CRecipeSetScene::kTaskId, 0, true, true));
    if (notice == nullptr || notice->GetCard() == nullptr) return;
    notice->GetCard()->AddRecipe(a);
    notice->GetCard()->AddRecipe(b);
}

const std::vector<std::pair<int32_t, int32_t>>& GetRecipeSetRequests() { return g_requests; }

void ClearRecipeSetRequests() { g_requests.clear(); }

CRecipeSetScene::CRecipeSetScene() : CRUIBaseScene(Options{1, 1})
{
    SetState(&CRecipeSetScene::StepShow);
    // Made here and not in OnLoaded because StartRecipeSetScene calls AddRecipe on the card as
    // soon as the scene has been opened.
    m_card = std::make_shared<CUIObj_cook_window_04>(this, SCookWindow04Desc{});
    AddObject(m_card);
    m_card->SetVisible(false);
    // Remembers that the conversation was closed at the start. One that was already open leaves
    // the flag false, and StepClose then does not close it.
    if (CAdvScene* adv = CAdvScene::GetInstance(); adv != nullptr && !adv->IsOpen()) {
        m_closeOverlay = true;
        adv->ResetChoiceWindow();
    }
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CRecipeSetScene::~CRecipeSetScene()
{
    if (m_card) RemoveObject(m_card.get());
    m_card.reset();
}

pel::CTask* CRecipeSetScene::Construct() { return new (std::nothrow) CRecipeSetScene; }

void CRecipeSetScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CRecipeSetScene::Construct); }

void CRecipeSetScene::SetState(StateFn state)
{
    m_state = state;
    // A fresh Work puts each state at step 0, which StepClose needs for its one-time part.
    m_work = Work{};
}

void CRecipeSetScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    PlaySe(SE_WINDOW_OPEN);
}

void CRecipeSetScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CRecipeSetScene::Render() { CRUIBaseScene::Render(); }

void CRecipeSetScene::StepShow(float /*seconds*/)
{
    Work& w = m_work;
    switch (w.step) {
    case 0:
        m_card->Open();
        w.countdown = 8;
        w.step = 1;
        [[fallthrough]];
    case 1:
        // The countdown is tested before it is lowered: starting from 8, the ninth update sees 0
        // and plays the jingle. If the card finishes opening sooner, step 10 follows and the
        // jingle stays silent.
        if (!w.jinglePlayed && w.countdown-- <= 0) {
            PlaySe(SE_RECIPE_JINGLE);
            w.jinglePlayed = true;
        }
        if (m_card->IsOpenDone()) {
            m_card->OnOpenDone();
            w.step = 10;
        }
        return;
    case 10:
        if (m_card->IsClosed()) w.step = 1000;
        return;
    case 1000:
        w.step = 1001;
        [[fallthrough]];
    case 1001:
        if (!m_card->IsCloseDone()) return;
        m_card->OnCloseDone();
        SetState(&CRecipeSetScene::StepClose);
        return;
    default:
        return;
    }
}

void CRecipeSetScene::StepClose(float seconds)
{
    Work& w = m_work;
    CAdvScene* adv = CAdvScene::GetInstance();
    if (w.step == 0) {
        if (m_closeOverlay && adv != nullptr && adv->IsOpen()) adv->Close();
        w.step = 1;
    }
    // While the conversation is closing this scene updates it itself and stays alive; the task is
    // killed once it is no longer open.
    if (m_closeOverlay && adv != nullptr && adv->IsOpen()) {
        adv->Update(seconds);
        return;
    }
    pel::CTaskMng::KillTask(this);
    // Uses the local pointer, so no member of this scene is read after KillTask.
    if (adv != nullptr) adv->ShowChoiceBase();
}
