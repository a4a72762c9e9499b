/*
 * Runs a menu-style screen from pad set-up to teardown. Each update deletes the controls queued
 * for deletion, runs the queued calls and then goes through a function pointer, which first waits
 * for the archives and afterwards steps a frame. A frame updates window objects, then controls,
 * then model animation; drawing follows the same split in two passes, and nothing shows before the
 * first frame. Controls, objects and models refer to each other by raw pointer, so teardown takes
 * controls and objects down before the models. Helpers at the end cover money, buy limits, the
 * list cursor and pointer hits.
 */
#include "ui/scene/cruibasescene.h"

#include <algorithm>
#include <string>

#include "render/device/cdevice.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "sys/app/capplication.h"
#include "sys/base/log.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "ui/ckeyiconmng.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "ui/cuicontrol.h"
#include "ui/cuilabel.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/uiscenelinks.h"

namespace {

constexpr uint32_t kUiWidth = 1920;
constexpr uint32_t kUiHeight = 1080;
constexpr float kUiZoom = 100.0f;
// Upper bound of GetMaxBuyCount for an entry that is not limited to one piece.
constexpr int kBuyCap = 999;

// Makes a camera the current UI camera for a scope and puts the previous
// one back, so nested scene calls leave the current camera as it was.
class CameraScope {
public:
    CameraScope(pel::CUICamera& camera, bool onlyWhenSet) : m_previous(pel::currentUICamera), m_onlyWhenSet(onlyWhenSet)
    {
        pel::currentUICamera = &camera;
    }
    ~CameraScope()
    {
        // With onlyWhenSet, a null previous camera is not put back: the scope's camera then stays
        // current after the scope ends.
        if (m_previous != nullptr || !m_onlyWhenSet) pel::currentUICamera = m_previous;
    }
    CameraScope(const CameraScope&) = delete;
    CameraScope& operator=(const CameraScope&) = delete;

private:
    pel::CUICamera* m_previous;
    bool m_onlyWhenSet;
};

// Depth off, function always, stencil off with keep and always, reference 0.
pel::DepthDesc SceneDepthDesc()
{
    pel::DepthDesc d;
    d.depthTest = 0;
    d.depthWrite = 0;
    d.depthCompare = 7;
    d.stencilTest = 0;
    d.frontCompare = 7;
    d.backCompare = 7;
    d.stencilRef = 0;
    return d;
}

pel::CContext* DeviceContext() { return pel::HasDevice() ? pel::GetDevice()->GetContext() : nullptr; }

} // namespace

void CObjTouchMng::Add(std::shared_ptr<CObjTouch> object) { m_objects.push_back(std::move(object)); }

void CObjTouchMng::SetEnable(bool enable)
{
    for (const std::shared_ptr<CObjTouch>& o : m_objects) {
        if (o) o->SetTouchEnable(enable);
    }
}

void CObjTouchMng::DrawAll(pel::CContext& context, const pel::geom::Camera& camera)
{
    for (const std::shared_ptr<CObjTouch>& o : m_objects) {
        if (o) o->Draw(context, camera);
    }
}

CRUIBaseScene::CRUIBaseScene(const Options& options)
{
    m_input = pel::GetFirstPad();
    if (m_input != nullptr) {
        // The constructor only reads the repeat timings; the destructor writes them back, so
        // changes made while the scene lives end with it.
        m_savedRepeatDelay = static_cast<int32_t>(m_input->GetKeyRepeatDelay());
        m_savedRepeatInterval = static_cast<int32_t>(m_input->GetKeyRepeatInterval());
        m_lastPadInUse = m_input->m_padInUse;
    }

    m_hasButtonGuide = options.hasButtonGuide != 0;
    m_takesMenuInput = options.takesMenuInput != 0;
    // Read before the mode is entered below: the destructor leaves talk input mode only if it was
    // off here, so a scene opened on top of another does not end the other's mode.
    m_talkInputWasOn = pel::IsTalkInputMode();
    if (m_hasButtonGuide && m_takesMenuInput) {
        m_stickAsDpadTaken = true;
        m_menuInputTaken = true;
        if (m_input != nullptr) {
            m_savedStickAsDpad = m_input->m_stickToDirection;
            m_input->m_stickToDirection = true;
        }
        if (!m_talkInputWasOn) pel::EnterTalkInputMode();
    }

    if (pel::HasDevice()) m_depthState.Create(SceneDepthDesc());

    m_camera.Setup(kUiWidth, kUiHeight, pel::CUICamera::kModeOrtho);
    m_camera.m_zoom = kUiZoom;
    m_camera.UpdateAll();

    m_uiManager = std::make_unique<pel::CUIManager>();
    // IsLoaded compares this pointer with RunFrameFunc, so it stays false until WaitForLoad
    // switches it, and also while a function set through SetUpdateFunc is in place.
    m_updateFunc = &WaitForLoadFunc;
    UpdateKeyIconDevice();
}

CRUIBaseScene::~CRUIBaseScene()
{
    if (m_input != nullptr) {
        m_input->SetKeyRepeatDelay(static_cast<uint32_t>(m_savedRepeatDelay));
        m_input->SetKeyRepeatInterval(static_cast<uint32_t>(m_savedRepeatInterval));
    }
    if (m_menuInputTaken) {
        if (m_stickAsDpadTaken && m_input != nullptr) m_input->m_stickToDirection = m_savedStickAsDpad;
        if (!m_talkInputWasOn) pel::LeaveTalkInputMode();
    }

    DeleteControls();
    ReleaseModels();

    if (auto remove = GetUiSceneLinks().removeOpenScene) remove(this);
}

void CRUIBaseScene::Start()
{
    if (auto add = GetUiSceneLinks().addOpenScene) add(this);
}

void CRUIBaseScene::DeleteControls()
{
    // Tap buttons belong to their touch objects, which remove them when
    // they go; every other control is the scene's. A control listed twice
    // is deleted once.
    std::vector<pel::CUIControl*> controls = m_uiManager->m_controls;
    // std::unique drops only neighbouring duplicates, hence the sort: B, A, B becomes A, B, B and
    // then A, B.
    std::sort(controls.begin(), controls.end());
    controls.erase(std::unique(controls.begin(), controls.end()), controls.end());
    // The manager is emptied before the deletes, so it holds no pointer to a deleted control; the
    // copy taken above keeps the pointers for the loop.
    m_uiManager->Clear();
    for (pel::CUIControl* c : controls) {
        if (c != nullptr && c->IsBasicControl()) delete c;
    }
    // The guide's own nodes hang in the scene's models too, and so do the
    // objects' (a title bar's tab icons): they go while the models live.
    m_buttonGuide.reset();
    m_ownedObjects.clear();
    // Comes after the guide and the owned objects because their destruction may queue controls
    // through DeleteControlLater.
    DeleteDeadControls();
    m_touchMng = CObjTouchMng{};
    m_objects.clear();
}

void CRUIBaseScene::DeleteDeadControls()
{
    std::vector<pel::CUIControl*> dead;
    // Swapped out before the walk: a control queued by a destructor below lands in the member
    // list, not in the vector being walked, and waits for the next call.
    dead.swap(m_deadControls);
    for (pel::CUIControl* c : dead) delete c;
}

void CRUIBaseScene::DeleteControlLater(pel::CUIControl* control)
{
    if (control == nullptr) return;
    // Its nodes come off their models now: the models may be handed over
    // before the control is deleted.
    if (auto* label = dynamic_cast<pel::CUILabel*>(control)) label->DetachFromModel();
    if (auto* bar = dynamic_cast<pel::CUIScrollBar*>(control)) bar->DetachFromOwner();
    // A control may be queued more than once; a second entry would be deleted twice.
    if (std::find(m_deadControls.begin(), m_deadControls.end(), control) == m_deadControls.end()) {
        m_deadControls.push_back(control);
    }
}

void CRUIBaseScene::RemoveObject(const CRUIBaseObj* object)
{
    // Drops only the list's reference. The object lives on while another holder, such as the copy
    // StepObjects walks, still has it.
    std::erase_if(m_objects, [object](const std::shared_ptr<CRUIBaseObj>& o) { return o.get() == object; });
}

void CRUIBaseScene::RemoveModel(const pel::CUIShopModel* model)
{
    std::erase(m_models, model);
}

void CRUIBaseScene::Update(float seconds)
{
    const CameraScope scope(m_camera, false);
    // At the start of an update no walk of the UI manager from the last frame is still running, so
    // the queued controls can go.
    DeleteDeadControls();
    // Calls queued while these run wait for the next update.
    std::vector<std::function<void()>> calls;
    calls.swap(m_pendingCalls);
    for (std::function<void()>& call : calls) {
        if (call) call();
    }
    calls.clear();
    // Pending calls above also run while the archives are still loading; with a null function they
    // are all that an update does after the deletions.
    if (m_updateFunc != nullptr) m_updateFunc(*this, seconds);
}

void CRUIBaseScene::WaitForLoad(float seconds)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without an archive manager there is nothing to wait for and loading counts as finished.
    if (arcs != nullptr && !arcs->IsAllLoaded()) return;
    OnLoaded();
    // Switched after OnLoaded, so IsLoaded is still false inside it and an update function set
    // there is replaced. The first frame then runs within this same update.
    m_updateFunc = &RunFrameFunc;
    RunFrame(seconds);
}

void CRUIBaseScene::StepObjects(float seconds)
{
    // A window may add or destroy objects while it updates: walk a copy,
    // then the objects added meanwhile. A destroyed window stays alive in
    // the copy, inactive.
    std::vector<std::shared_ptr<CRUIBaseObj>> walk = m_objects;
    size_t done = 0;
    // Example: the walk is A, B and A's update adds C. After the inner loop C is appended and done
    // is 2, so the next round updates C alone. If objects were only removed, nothing is appended
    // and the loop ends.
    while (done < walk.size()) {
        for (; done < walk.size(); ++done) {
            // The reference stays valid because the walk grows only after this inner loop.
            const std::shared_ptr<CRUIBaseObj>& object = walk[done];
            if (!object) continue;
            object->Update(seconds);
            object->ApplyAlphaToLabels();
        }
        // Mostly nothing was added or taken: the list is still the walk,
        // and the search for newcomers (a pass over the walk for each
        // object) would find none.
        if (m_objects.size() == walk.size() && std::equal(m_objects.begin(), m_objects.end(), walk.begin())) break;
        for (const std::shared_ptr<CRUIBaseObj>& o : m_objects) {
            if (std::find(walk.begin(), walk.end(), o) == walk.end()) walk.push_back(o);
        }
    }
    m_uiManager->UpdateControls(Eigen::Matrix4f::Identity());
    pel::CApplication& app = pel::GetAppWindow();
    if (app.IsWindowAlive()) app.SetCursorShape(m_uiManager->m_customCursor != 0 ? 1 : 0);
    for (pel::CUIShopModel* model : m_models) model->UpdateAnim(seconds);
}

void CRUIBaseScene::RunFrame(float seconds)
{
    // Switching updates off stops objects, controls and model animation; the scene still becomes
    // drawable, follows a change of input device and slides its guide.
    if (m_updateEnabled) StepObjects(seconds);
    m_isDrawable = true;
    if (m_input != nullptr && m_input->m_padInUse != m_lastPadInUse) {
        OnInputDeviceChanged();
        m_lastPadInUse = m_input->m_padInUse;
    }
    if (m_buttonGuide) m_buttonGuide->UpdateSlide();
}

void CRUIBaseScene::UpdateObjects(float seconds) { StepObjects(seconds); }

void CRUIBaseScene::Draw() { Render(); }

void CRUIBaseScene::Render() { DrawPass(0); }

void CRUIBaseScene::RenderOverlay() { DrawPass(1); }

void CRUIBaseScene::DrawPass(int pass)
{
    pel::CContext* context = DeviceContext();
    if (context == nullptr) return;
    const CameraScope scope(m_camera, false);
    m_depthState.Apply(*context);
    Draw(*context, m_camera, pass);
}

void CRUIBaseScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    const CameraScope scope(m_camera, false);
    if (!m_isDrawable) return;
    const bool second = pass != 0;
    // The depth test is off in the state DrawPass applies, so order decides what covers what:
    // models by rising priority, then objects, then controls.
    for (pel::CUIShopModel* model : m_models) {
        if (model->IsInPass(second)) model->Draw(context, camera);
    }
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // Walked by index with an own reference: a Draw that changes the object list can neither
        // invalidate an iterator nor destroy the object being drawn.
        const std::shared_ptr<CRUIBaseObj> object = m_objects[i];
        if (object && object->IsDrawnInPass(pass)) object->Draw(context, camera);
    }
    m_uiManager->DrawControls(context, camera, second);
}

void CRUIBaseScene::OnLoaded()
{
    if (m_hasButtonGuide) m_buttonGuide = std::make_unique<CBtnGuide>(this);
}

void CRUIBaseScene::SetButtonGuide(std::unique_ptr<CBtnGuide> guide) { m_buttonGuide = std::move(guide); }

void CRUIBaseScene::OnInputDeviceChanged()
{
    // The icon device is updated first, so the guide and the models' glyphs are renewed for the
    // device now in use.
    UpdateKeyIconDevice();
    if (m_buttonGuide) m_buttonGuide->Refresh();
    for (pel::CUIShopModel* model : m_models) model->ReapplyKeyGlyphs();
}

pel::CUIShopModel* CRUIBaseScene::LoadModel(std::string_view name, int priority)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // A missing archive manager gives an empty image and so takes the same path as an unknown
    // name.
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    if (image.empty()) {
        pel::log::MissingLine(name, "CRUIBaseScene::LoadModel", "no loaded archive holds \"%.*s\" (a screen layout)",
                              static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    auto* model = new pel::CUIShopModel(image);
    model->m_name = std::string(name);
    model->m_drawPriority = priority;
    m_models.push_back(model);
    // The new model stands last before the stable sort, so it ends up behind models of equal
    // priority and draws over them.
    SortModels();
    return model;
}

void CRUIBaseScene::SortModels()
{
    std::stable_sort(m_models.begin(), m_models.end(), [](const pel::CUIShopModel* a, const pel::CUIShopModel* b) {
        return a->m_drawPriority < b->m_drawPriority;
    });
}

void CRUIBaseScene::ReleaseModels()
{
    for (pel::CUIShopModel* model : m_models) pel::ReleaseDeferred(model);
    m_models.clear();
}

pel::CUIShopModel* CRUIBaseScene::LoadObjModel(const WindowModelDesc& desc, int priority, CRUIBaseObj* object)
{
    if (desc.modelName.empty()) return nullptr;
    pel::CUIShopModel* model = LoadModel(desc.modelName, priority);
    // Keeps the name on the object; an empty model name returned earlier and is not recorded as
    // missing.
    if (model == nullptr && object != nullptr) object->SetMissingLayout(std::string(desc.modelName));
    if (model != nullptr && object != nullptr) {
        // The queries hold the raw object pointer and are asked later, so the object must outlive
        // the model's use of them.
        model->m_drawFilter = [object] { return object->IsVisibleInTree(); };
        model->m_alphaQuery = [object] { return object->GetAlphaInTree(); };
        // A disabled object's model thereby moves to the second pass, which RenderOverlay draws.
        model->m_secondPassQuery = [object] { return object->IsDisabledInTree(); };
        model->m_disabledQuery = [object] { return object->IsDisabledInTree(); };
        // Unlike the queries, the colour is copied once here; a later change of GetDisabledColor
        // does not reach the model.
        const Eigen::Vector4f dim = object->GetDisabledColor();
        model->m_dimColour = {dim.x(), dim.y(), dim.z(), dim.w()};
    }
    return model;
}

void CRUIBaseScene::PlaySe(uint32_t id) { ::PlaySe(id, 1, 0); }

int CRUIBaseScene::GetMoney() { return ::GetMoney(); }

namespace {
void ShowMoneyOnHud()
{
    if (auto show = GetUiSceneLinks().showHudMoney) show(::GetMoney());
}
} // namespace

bool CRUIBaseScene::SpendMoney(int amount)
{
    CPlaydata* playdata = GetPlaydata();
    const bool spent = playdata != nullptr && playdata->SpendMoney(amount);
    // The money display is refreshed after a refused payment too.
    ShowMoneyOnHud();
    return spent;
}

void CRUIBaseScene::AddMoney(int amount)
{
    if (CPlaydata* playdata = GetPlaydata()) playdata->EarnMoney(amount);
    ShowMoneyOnHud();
}

// Example: with 5000 money, a price of 120 gives 41, and a price of 3 gives 1666, cut to 999. A
// limited entry gives 1 at most. No row or a price of 0 gives 0.
int CRUIBaseScene::GetMaxBuyCount(const CRShopSortData* entry)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    if (row == nullptr) return 0;
    uint32_t affordable = 0;
    const auto price = static_cast<uint32_t>(row->Word(ShopParamRow::kPrice));
    if (price != 0) affordable = static_cast<uint32_t>(GetMoney()) / price;
    const uint32_t cap = row->Word(ShopParamRow::kLimited) != 0 ? 1u : static_cast<uint32_t>(kBuyCap);
    const auto result = static_cast<int32_t>(std::min(cap, affordable));
    return std::max(result, 0);
}

void CRUIBaseScene::UpdateListCursor(CRUISortBase* sorter, const ListCursorOptions& options,
                                     const ListCursorCallback& callback)
{
    if (sorter == nullptr) return;
    const int columns = sorter->GetColumns();
    int slots = sorter->GetVisibleRows() * columns;
    // With fewer entries than the page has slots, the cursor wraps over the existing entries only.
    if (options.alignLastRow && sorter->GetValidCount() < slots) slots = sorter->GetValidCount();
    // Taken before StepCursor, which may scroll: the old values are needed to tell whether
    // anything changed.
    const auto [oldSlot, oldFirstRow] = sorter->GetCursor();
    const int delta = sorter->StepCursor(options);
    const int firstRow = sorter->GetFirstRow();
    if (delta == 0 && firstRow == oldFirstRow) return;
    // Entries from the first visible row on: 30 entries in 4 columns with first row 6 leave 6. The
    // lower bound of 1 keeps remaining - 1 from going negative, and the inner max keeps the
    // clamp's bounds in order.
    const int remaining = std::clamp(sorter->GetValidCount() - columns * firstRow, 1, std::max(slots, 1));
    int slot = 0;
    // With 12 slots, +1 from slot 11 wraps to 0 and -1 from slot 0 to 11. A C++ remainder can be
    // negative, hence the second modulo: -30 from slot 0 gives -18, then -6, then 6. On a
    // part-filled page with 6 entries left, slot 11 is pulled back to 5.
    if (slots > 0) {
        // Wide enough that a large step cannot overflow before the modulo.
        const int64_t wrapped = ((int64_t(delta) + oldSlot + slots) % slots + slots) % slots;
        slot = static_cast<int>(std::min<int64_t>(wrapped, remaining - 1));
    }
    sorter->SetCursorSlot(slot);
    // A step can be clamped back to the old slot; without a scroll the callback is then not
    // called.
    if ((slot != oldSlot || firstRow != oldFirstRow) && callback) callback(slot, remaining, firstRow);
}

void CRUIBaseScene::HideButtonGuide()
{
    if (!m_buttonGuide) return;
    CBtnGuide& guide = *m_buttonGuide;
    // The top guide type is replaced by type 0 instead of being covered, so the stack does not
    // grow with repeated calls.
    if (!guide.m_types.empty()) guide.m_types.pop_back();
    guide.PushGuide(0);
    guide.m_slideTarget = 1.0f;
    // Position and target are equal, so no distance is left to slide, and UpdateSlide runs here
    // instead of waiting for the next RunFrame.
    guide.m_slidePos = 1.0f;
    guide.m_sliding = true;
    guide.UpdateSlide();
}

bool CRUIBaseScene::FindControlAtPointer(int x, int y, int kind)
{
    // If no UI camera was current before, the scene's camera stays current after this call.
    const CameraScope scope(m_camera, true);
    return m_uiManager->FindTopControlAtPointer(x, y, kind);
}
