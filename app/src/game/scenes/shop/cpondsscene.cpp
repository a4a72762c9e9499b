// The pond scene: taking fish from its three stocks into the player's storage, without money.
#include "game/scenes/shop/cpondsscene.h"

#include <new>
#include <string>

#include "game/scenes/shop/cobjpondswindow.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/talk/cadvscene.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"

namespace {

// First of three touch codes, base to base + 2. OnTouchEvent reads them as menu rows or, while the
// take panel shows, as that panel's choices.
constexpr int32_t kButtonTouchBase = 0x41F50000;

using shoppanel::Pressed;

} // namespace

CPondsScene* CPondsScene::s_instance = nullptr;

CPondsScene::CPondsScene()
{
    s_instance = this;
    // The base constructor set this to BaseStep. This scene overrides Update and runs its member
    // states through m_state instead.
    stateFunc = nullptr;
    const std::string& path = pel::GetResourcePath(kArchive, false);
    // The nothrow form can leave m_loader null, so the destructor tests it before the release.
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
}

CPondsScene::~CPondsScene()
{
    // A newer scene may have taken the pointer over, so it is cleared only while it still names
    // this one.
    if (s_instance == this) s_instance = nullptr;
    m_panel.reset();
    m_menu.reset();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CPondsScene::Construct() { return new (std::nothrow) CPondsScene; }

void CPondsScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CPondsScene::Construct); }

void CPondsScene::SetState(State state)
{
    m_state = state;
    // Clearing the work makes the new state start at step 0.
    m_work = Work{};
}

void CPondsScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CPondsScene::OnLoaded()
{
    // The pond lists no goods: it finds an offer's row when it opens.
    CRUIBaseScene::OnLoaded();
    m_menu = std::make_shared<CObj_ponds_window_01>(this, SPondsWindow01Desc{});
    AddObject(m_menu);
    SPondsWindow02Desc panel;
    panel.start = 1;
    panel.defaultChoice = 1;
    panel.initialChoice = 0;
    panel.rememberChoice = false;
    panel.item = kPondOffers[0].item;
    m_panel = std::make_shared<CObj_ponds_window_02>(this, panel);
    AddObject(m_panel);
    SetState(&CPondsScene::StateSelect);
}

// Pad and touch both come through here. The cursor row picks the offer, so the cursor must be
// placed before the call.
void CPondsScene::TryTake()
{
    if (!m_menu) return;
    const int32_t item = kPondOffers[static_cast<size_t>(m_menu->GetCursorRow())].item;
    // Without its table row the offer has nothing to hand over.
    if (GetPondStock(item) <= 0 || FindPondGoodsRow(item) == nullptr) {
        PlaySe(SE_WARNING);
        return;
    }
    SetState(&CPondsScene::StateTake);
}

void CPondsScene::StateSelect(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    if ((pressed & pel::kPadDecide) != 0) {
        TryTake();
    } else if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetState(&CPondsScene::StateLeave);
    } else if (m_menu) {
        m_menu->UpdateInput();
    }
}

// Step 0 opens the panel, 1 waits for the opening, 2 waits for done or cancel, 3 closes and 4
// waits for the close. Steps 2 and 3 fall through, so a cancel starts the closing in the same
// update.
void CPondsScene::StateTake(float /*seconds*/)
{
    Work& w = m_work;
    if (!m_menu || !m_panel) return;
    if (w.step == 0) {
        m_panel->SetItem(kPondOffers[static_cast<size_t>(m_menu->GetCursorRow())].item);
        m_panel->Open();
        // The menu stays deaf to touch until the panel has closed; a new way out of this state
        // must enable it again.
        m_menu->SetTouchEnable(false);
        w.step = 1;
    }
    if (w.step == 1) {
        StepPanelOpening(*m_panel, w.step, 2);
        return;
    }
    if (w.step == 2) {
        if (!m_panel->GetWork().done) {
            if ((Pressed() & pel::kPadCancel) == 0) return;
            PlaySe(SE_CANCEL);
        }
        w.step = 3;
    }
    if (w.step == 3) {
        m_panel->Close();
        w.step = 4;
    }
    if (!m_panel->IsCloseDone()) return;
    if (m_panel->GetWork().took) m_menu->RefreshStock();
    SetState(&CPondsScene::StateSelect);
    m_panel->OnCloseDone();
    m_menu->SetTouchEnable(true);
}

void CPondsScene::StateLeave(float seconds)
{
    Work& w = m_work;
    CAdvScene* adv = CAdvScene::GetInstance();
    if (w.step == 0) {
        if (adv != nullptr && adv->IsOpen()) adv->Close();
        w.frames = 1;
        w.step = 1;
    }
    if (w.step == 1) {
        // With frames at 1, the update that enters the state returns here with frames at 0. The
        // next one moves to step 10, and the talk scene is first tested in the update after that.
        if (w.frames-- > 0) return;
        w.step = 10;
        return;
    }
    if (adv == nullptr || adv->IsReady()) {
        pel::CTaskMng::KillTask(this);
        return;
    }
    adv->Update(seconds);
}

void CPondsScene::OnTouchEvent(int event, int /*param*/)
{
    const bool panelShown = m_panel && m_panel->IsVisibleInTree();
    if (event >= kButtonTouchBase && event <= kButtonTouchBase + 2) {
        const int32_t n = event - kButtonTouchBase;
        if (panelShown) {
            m_panel->SetChoice(n + 1);
            m_panel->Decide();
        } else if (m_menu && m_state == &CPondsScene::StateSelect) {
            // TryTake reads the offer from the cursor row, so the touched row has to become the
            // cursor first.
            m_menu->SetCursor(n);
            m_menu->ShowCursor();
            TryTake();
        }
        return;
    }
    if (!panelShown || event < kPickerTouchBase || event > kPickerTouchBase + 8) return;
    CShopObj_zakka_assign* picker = m_panel->GetPicker();
    if (picker == nullptr) return;
    const int32_t k = event - kPickerTouchBase;
    // Codes 0 to 2 select a digit. From 3 on, odd codes raise the value and even ones lower it: 3
    // adds 1, 4 takes 1 away.
    if (k <= 2) {
        picker->SetDigitIndex(k);
    } else {
        picker->AddValue(k % 2 == 1 ? 1 : -1);
    }
}
