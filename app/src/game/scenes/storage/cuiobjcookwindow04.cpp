// The recipe card: each newly known recipe with its dish, a clerk line and a jingle.
#include "game/scenes/storage/cuiobjcookwindow04.h"

#include <string>

#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "storage/playdata/cplaydata.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"

namespace {

constexpr int kNameNode = 3;
constexpr int kItemPanelNode = 6;
constexpr int kKnownFlags = 2;
constexpr uint32_t kNoText = 28000000;
constexpr uint32_t kNoPortrait = 235;
constexpr float kClipSpeed = 2.0f;
// A clip counts as finished once its rate passes 0.99, so it need not reach exactly 1.
constexpr float kDone = 0.99f;
constexpr float kShadeAlpha = 0.6f;
constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";

} // namespace

bool CUIObj_cook_window_04::IsRecipeRow(int32_t row)
{
    const CRMenuData* menu = CRMenuData::GetInstance();
    return menu != nullptr && menu->GetRecipeRow(row) != nullptr;
}

bool CUIObj_cook_window_04::IsRecipeKnown(int32_t row)
{
    const CRMenuData* menu = CRMenuData::GetInstance();
    const CookParamRow* recipe = menu != nullptr ? menu->GetRecipeRow(row) : nullptr;
    CPlaydata* playdata = GetPlaydata();
    // The flag is looked up by the recipe's id, not by its row position in the table.
    return recipe != nullptr && playdata != nullptr && playdata->TestFlag(kKnownFlags, recipe->Word(CookParamRow::kId));
}

bool CUIObj_cook_window_04::LearnRecipe(int32_t row)
{
    CPlaydata* playdata = GetPlaydata();
    // IsRecipeRow must pass before the next line, which uses the menu and the row without null
    // checks.
    if (!IsRecipeRow(row) || playdata == nullptr || IsRecipeKnown(row)) return false;
    playdata->SetFlagMarkNew(CRMenuData::GetInstance()->GetRecipeRow(row)->Word(CookParamRow::kId), true);
    return true;
}

CUIObj_cook_window_04::CUIObj_cook_window_04(CRUIBaseScene* scene, const SCookWindow04Desc& desc)
    : CRUIBaseObj(scene), m_onFinished(desc.onFinished), m_inCookScene(desc.inCookScene)
{
    m_parent = desc.parent;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        m_nameNode = m_model->GetNode(kNameNode);
        m_model->BindPosTxtLabels(LabelMaker(), -1);
        shopwindow::SetWindowClips(m_model, kModelName, true, kClipSpeed);
    }
    if (scene != nullptr) {
        // This is a local, so the pointer to it in the clerk's description is valid only while the
        // box is being built below.
        const SClerkTalk talk{kCardMessage, kNoText, kNoPortrait};
        SShopAdvDesc clerk;
        clerk.shadeAlpha = desc.shadeAlpha;
        clerk.talk = &talk;
        clerk.startDelay = 0;
        clerk.shadeFirst = false;
        clerk.parent = desc.parent;
        clerk.closeAtEnd = false;
        clerk.drawMoney = false;
        clerk.keepShown = true;
        clerk.drawOverlay = false;
        clerk.greetingOverride = kNoText;
        m_clerk = std::make_shared<CRUI_ShopAdv>(scene, clerk);
        scene->AddObject(m_clerk);
        m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, nullptr);
    }
    // Row 0 only fills the card until Open takes the first queued recipe.
    m_current = 0;
    ShowCurrent();
    SetState(&CUIObj_cook_window_04::StepCard);
}

CUIObj_cook_window_04::~CUIObj_cook_window_04() = default;

void CUIObj_cook_window_04::SetState(StateFn state)
{
    // Clearing the work data also puts the step back to kStepWait, so a new state starts from its
    // beginning.
    m_state = state;
    m_work = Work{};
}

void CUIObj_cook_window_04::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_clerk) m_clerk->Draw(context, camera);
}

void CUIObj_cook_window_04::Update(float seconds)
{
    if (m_state != nullptr) (this->*m_state)(seconds);
}

int32_t CUIObj_cook_window_04::DishOf(int32_t row) const
{
    const CRMenuData* menu = CRMenuData::GetInstance();
    const CookParamRow* recipe = menu != nullptr ? menu->GetRecipeRow(row) : nullptr;
    return recipe != nullptr ? recipe->Word(CookParamRow::kDish) : FieldView::kNoItem;
}

void CUIObj_cook_window_04::AddRecipe(int32_t row)
{
    // LearnRecipe also filters duplicates: a row added twice is queued once, because the second
    // call finds it already known.
    if (!LearnRecipe(row)) return;
    m_pending.push_back(row);
}

void CUIObj_cook_window_04::ShowCurrent()
{
    if (!IsRecipeRow(m_current)) return;
    const int32_t dish = DishOf(m_current);
    if (m_nameNode != nullptr) SetControlTextById(GetItemTableView()->GetItemNameMessage(dish), m_nameNode, nullptr, true);
    if (m_itemPanel) m_itemPanel->SetMainItemIcon(dish);
}

void CUIObj_cook_window_04::ShowDishName()
{
    CAdvScene* adv = CAdvScene::GetInstance();
    CMessage* texts = CMessage::GetInstance();
    if (adv == nullptr || texts == nullptr || !IsRecipeRow(m_current)) return;
    const int32_t name = GetItemTableView()->GetItemNameMessage(DishOf(m_current));
    // Substitution 0 carries the dish name. Callers set it before they restart the clerk's
    // message.
    adv->SetSubstitution(0, texts->GetText(static_cast<uint32_t>(name)));
}

void CUIObj_cook_window_04::Open()
{
    // Returning here leaves m_opened false, so StepCard keeps waiting.
    if (m_pending.empty()) return;
    if (m_model != nullptr) {
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kAppear, true);
        m_model->m_backdropTarget.a = kShadeAlpha;
        m_model->m_backdropFading = 1;
    }
    MenuSePlay(SE_WINDOW_OPEN);
    SetVisible(true);
    // The row must be taken from the queue before the calls below, as both ShowCurrent and
    // ShowDishName read m_current.
    m_current = m_pending.front();
    m_pending.pop_front();
    ShowCurrent();
    if (m_clerk) {
        // The line is swapped before ResetMessage restarts the talk.
        if (m_inCookScene) m_clerk->FirstTalk().messageId = kCookMessage;
        ShowDishName();
        m_clerk->ResetMessage();
    }
    m_opened = true;
}

bool CUIObj_cook_window_04::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CUIObj_cook_window_04::OnOpenDone() { SetAnimation(kAppear, false); }

bool CUIObj_cook_window_04::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

void CUIObj_cook_window_04::OnCloseDone()
{
    SetAnimation(kLeave, false);
    SetVisible(false);
}

// Runs wait, show, then next and show again for each further recipe, and finally leave and rest.
// The first recipe skips kStepNext because Open has already put it on the card. With two queued
// recipes the steps are 0, 2, 1, 2, 1000, 10000.
void CUIObj_cook_window_04::StepCard(float /*seconds*/)
{
    Work& w = m_work;
    switch (w.step) {
    case kStepWait:
        // Without a model the clips count as done: the card still waits
        // for its opening.
        if (m_opened && IsOpenDone()) w.step = kStepShow;
        return;
    case kStepNext:
        ShowDishName();
        ShowCurrent();
        // With 1 the jingle plays on the second update of kStepShow: the first finds 1 and lowers
        // it to 0, the second finds 0 and plays. The first recipe starts from a cleared 0, so its
        // jingle plays on the first update.
        w.countdown = 1;
        w.jinglePlayed = false;
        if (m_clerk) {
            m_clerk->ResetMessage();
            m_clerk->SetTalking(true);
        }
        w.step = kStepShow;
        return;
    case kStepShow:
        if (!w.jinglePlayed && w.countdown-- <= 0) {
            MenuSePlay(SE_RECIPE_JINGLE);
            w.jinglePlayed = true;
        }
        // Without a clerk box there is no message to dismiss, so the recipe counts as read at
        // once.
        if (m_clerk == nullptr || m_clerk->IsFinished()) {
            if (!m_pending.empty()) {
                m_current = m_pending.front();
                m_pending.pop_front();
                w.step = kStepNext;
            } else {
                // The step is written after the callback returns, so the callback must not destroy
                // this card.
                if (m_onFinished) m_onFinished();
                w.step = kStepLeave;
            }
        }
        return;
    case kStepLeave:
        shopwindow::PlayLeave(m_model);
        MenuSePlay(SE_WINDOW_OPEN);
        // Set in the same update that starts the leave clip, so IsClosed does not mean the clip
        // has ended; IsCloseDone tells that.
        w.closed = true;
        w.step = kStepRest;
        return;
    // kStepRest ends up here: the card does nothing more.
    default:
        return;
    }
}
