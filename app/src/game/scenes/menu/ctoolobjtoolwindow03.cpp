// The tool page's proficiency window: one gauge of icon, level pips and fill per tool skill.
#include "game/scenes/menu/ctoolobjtoolwindow03.h"

#include <algorithm>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Gives a pointer into the material's own parameter list, or null when there is no material or no
// "BaseColor" with a value. The gauge constructor takes null as "keep the default colours".
const pel::MaterialParameter* BaseColour(const pel::CMaterial* material)
{
    if (material == nullptr) return nullptr;
    for (const pel::MaterialParameter& p : material->m_parameters) {
        if (p.name == "BaseColor" && p.value != nullptr) return &p;
    }
    return nullptr;
}

// Writes red, green and blue only, so the alpha the material already has survives both dimming and
// brightening.
void WriteRgb(pel::CMaterial* material, const std::array<float, 4>& colour)
{
    if (material == nullptr) return;
    for (uint32_t c = 0; c < 3; ++c) material->SetParameterComponent("BaseColor", c, colour[c]);
}

SWindowObjDesc GaugeDesc()
{
    SWindowObjLabel label;
    // The message here only fills the label until SetGauge replaces it with a percentage or a
    // state text, or hides it.
    label.textNodeIndex = CToolObj_tool_itemlv::kTextNode;
    label.messageId = CToolObj_tool_itemlv::kDefaultMessage;
    label.sizeOption = 256;
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CToolObj_tool_itemlv::kModelName, 0, CToolObj_tool_window_03::kGuideType,
                             CToolObj_tool_window_03::kOpenWait, {label}, {}, {});
    return desc;
}

SWindowObjDesc WindowDesc()
{
    using Window = CToolObj_tool_window_03;
    // Both clips are cut from one timeline: appearing ends at 20, where leaving begins.
    const std::vector<pel::UIClipDef> clips = {
        {Window::kAppearClip, 0.0f, 20.0f, 0, 0, Window::kModelName},
        {Window::kLeaveClip, 20.0f, 40.0f, 0, 0, Window::kModelName},
    };
    SWindowObjLabel label;
    label.textNodeIndex = 1;
    label.messageId = Window::kTitleMessage;
    label.sizeOption = 256;
    std::vector<SWindowObjChild> gauges;
    for (int i = 0; i < Window::kGauges; ++i) {
        // Gauges sit on nodes 6 to 11. Their order matters, because RefreshGauges numbers the
        // skills by the order of the children.
        gauges.push_back({Window::kFirstGaugeNode + i, &CToolObj_tool_itemlv::CreateToolGauge, 0});
    }
    SWindowObjDesc desc;
    desc.Set(Window::kModelName, 0, Window::kGuideType, Window::kOpenWait, clips, "", Window::kAppearClip,
             Window::kLeaveClip, {label}, std::move(gauges), {});
    return desc;
}

CBtnGuide* GuideOf(CRUIBaseScene* scene) { return scene != nullptr ? scene->GetButtonGuide() : nullptr; }

} // namespace

CToolObj_tool_itemlv::CToolObj_tool_itemlv(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                           const SWindowObjDesc& desc)
    : CUIWindowObj(scene, parentWindow, desc)
{
    if (m_model == nullptr) return;
    fillBar = m_model->GetNode(kFillNode);
    // The bar's placement and mesh bounds are kept as the layout had them. SetGauge works from
    // these copies, so calling it again does not shrink an already shrunken bar.
    if (fillBar != nullptr) {
        layoutPosition = fillBar->m_translation;
        layoutScale = fillBar->m_scale;
        if (!fillBar->m_meshes.empty() && fillBar->m_meshes.front() != nullptr) {
            barMin = fillBar->m_meshes.front()->min;
            barMax = fillBar->m_meshes.front()->max;
        }
        box = pel::geom::Aabb(barMin, barMax);
    }
    for (int p = 1; p <= kPips; ++p) {
        Pip& pip = pips[static_cast<size_t>(p - 1)];
        // Materials 1 to 4 are the pips; the icon follows at kIconMaterial, 5.
        pip.material = m_model->GetMaterial(static_cast<size_t>(p));
        const pel::MaterialParameter* colour = BaseColour(pip.material);
        // A pip without a readable colour keeps the defaults, white when bright and 0.4 grey when
        // dim.
        if (colour == nullptr) continue;
        // The parameter may hold fewer than four components, so the copy stops at its count and
        // the rest stay 1.
        for (uint32_t c = 0; c < std::min<uint32_t>(colour->count, 4); ++c) pip.bright[c] = colour->value[c];
        pip.dim = {kDim * pip.bright[0], kDim * pip.bright[1], kDim * pip.bright[2], 1.0f};
    }
}

CToolObj_tool_itemlv::~CToolObj_tool_itemlv() = default;

std::shared_ptr<CRUIBaseObj> CToolObj_tool_itemlv::CreateToolGauge(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                                   intptr_t /*userData*/)
{
    return std::make_shared<CToolObj_tool_itemlv>(scene, parentWindow, GaugeDesc());
}

void CToolObj_tool_itemlv::SetGauge(const SToolGaugeInfo& info)
{
    const ItemTableView* itemTable = GetItemTableView();
    const ToolView* toolView = GetToolView();
    // 1.
    m_iconName = itemTable->GetToolIconName(toolView->GetLevelledToolId(info.family));
    if (pel::MaterialSampler* binding = SetMaterialTexture(m_iconName, kIconMaterial)) {
        binding->textureName = m_iconName;
    }
    // From granted level 4 on, neither the pips nor the bar are written, so a freshly built gauge
    // shows the layout's own bright pips and full bar.
    const bool mastered = info.grantedLevel >= 4;
    // 2.
    if (!mastered) {
        // All pips are dimmed first and the reached ones relit, so the result does not depend on
        // what was shown before. With 20000 experience two thresholds are passed and the first two
        // pips are bright.
        for (const Pip& pip : pips) WriteRgb(pip.material, pip.dim);
        for (int p = 0; p < std::min(info.reachedLevel, static_cast<int32_t>(kPips)); ++p) {
            WriteRgb(pips[static_cast<size_t>(p)].material, pips[static_cast<size_t>(p)].bright);
        }
    }
    // 3.
    switch (info.mark) {
    case kMarkPercent:
        SetLabelTextUtf8(0, std::to_string(info.percent) + "%");
        break;
    case kMarkReady:
        SetLabelTextById(0, kReadyMessage);
        if (m_model != nullptr) {
            SetControlColorAt(m_model->GetNode(kTextNode), {217.0f / 255.0f, 31.0f / 255.0f, 0.0f, 1.0f});
        }
        break;
    case kMarkPending:
        SetLabelTextById(0, kPendingMessage);
        break;
    // kMarkMastered ends up here: a mastered tool shows no text.
    default:
        SetSubItemVisible(0, false);
        break;
    }
    // 4. The bar shrinks towards its left end: its centre moves left by
    // half the width it lost, wherever the layout placed it.
    if (mastered || fillBar == nullptr) return;
    // Take a layout scale of 1, a mesh 200 wide centred on its node, and a fill of 0.25. The bar
    // becomes 50 wide and its centre moves left by 200 * 0.75 * 0.5 = 75, so the left end stays at
    // -100 from the layout position.
    fillBar->m_scale.x() = info.fill * layoutScale.x();
    const float width = barMax.x() - barMin.x();
    fillBar->m_translation.x() = layoutPosition.x() - width * (1.0f - info.fill) * 0.5f;
    if (m_model != nullptr) m_model->UpdateTransforms(nullptr, true);
}

CToolObj_tool_window_03::CToolObj_tool_window_03(CRUIBaseScene* scene, CUIWindowObj* parentWindow)
    : CUIWindowObj(scene, parentWindow, WindowDesc())
{
    // The base constructor has already been given the gauge factories through WindowDesc, so the
    // children can be filled here.
    RefreshGauges();
}

CToolObj_tool_window_03::~CToolObj_tool_window_03() = default;

std::shared_ptr<CRUIBaseObj> CToolObj_tool_window_03::CreateToolProficiencyWindow(CRUIBaseScene* scene,
                                                                                  CUIWindowObj* parentWindow,
                                                                                  intptr_t /*userData*/)
{
    return std::make_shared<CToolObj_tool_window_03>(scene, parentWindow);
}

// Turns one skill's experience, level and pending level into what SetGauge draws. The tool view
// must exist, as it is used unchecked.
SToolGaugeInfo CToolObj_tool_window_03::ComputeGauge(int32_t skill)
{
    const ToolView::ToolSkillInfo s = GetToolView()->GetToolSkill(skill);
    // 1.
    const int32_t e = s.experience;
    const int32_t level = s.level;
    SToolGaugeInfo info;
    info.grantedLevel = level;
    // 2.
    info.reachedLevel = static_cast<int32_t>(
        std::count_if(kThresholds.begin(), kThresholds.end(), [e](int32_t t) { return e >= t; }));
    // 3.
    info.family = skill >= 0 && skill < kGauges ? kFamilies[static_cast<size_t>(skill)] : 0;
    // 4.
    if (e >= 65535) {
        info.percent = 100;
        info.fill = 1.0f;
    } else if (e > 0) {
        const float p = static_cast<float>(e) * 100.0f / 65535.0f;
        // Rounds to the nearest whole percent but holds at 99, so 100 appears only at full
        // experience: 65534 is 99.998 percent and still reads 99. The fill keeps the unrounded
        // value. With no experience both stay 0.
        info.percent = p >= 99.0f ? 99 : static_cast<int32_t>(p + 0.5f);
        info.fill = p / 100.0f;
    }
    // 5.
    const bool nextReached = level >= 4 || (level >= 0 && e >= kThresholds[static_cast<size_t>(level)]);
    // The order decides which mark wins. At level 1 with 20000 experience, a pending level of 2
    // gives the pending mark. With the pending level also 1 it is ready, since 18000 is passed. At
    // 10000 experience it would be the percentage.
    if (e >= 65535 && level >= 4) {
        info.mark = CToolObj_tool_itemlv::kMarkMastered;
    } else if (s.pendingLevel != level) {
        info.mark = CToolObj_tool_itemlv::kMarkPending;
    } else if (e > 0 && nextReached) {
        info.mark = CToolObj_tool_itemlv::kMarkReady;
    } else {
        info.mark = CToolObj_tool_itemlv::kMarkPercent;
    }
    return info;
}

void CToolObj_tool_window_03::RefreshGauges()
{
    int i = 0;
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* gauge = dynamic_cast<CToolObj_tool_itemlv*>(child.get());
        // Children of another type are skipped without using up a skill number, so they cannot
        // shift the gauges that follow.
        if (gauge == nullptr) continue;
        if (i >= kGauges) break;
        gauge->SetGauge(ComputeGauge(i++));
    }
}

void CToolObj_tool_window_03::ShowContents()
{
    SetSubItemVisible(0, true);
    SetActiveInTreeChildren(true, 0);
}

void CToolObj_tool_window_03::SetShade(float alpha)
{
    if (m_model == nullptr) return;
    // Only the target alpha and the fading flag are set here; the backdrop is not changed at once.
    m_model->m_backdropTarget.a = alpha;
    m_model->m_backdropFading = 1;
}

void CToolObj_tool_window_03::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (event == kEventOpen) {
        ShowContents();
        // Clearing the flag lets the next leave run its one-time steps again.
        leaveStarted = false;
        SetShade(kShadeAlpha);
        PlaySeDecide();
        Open([this] { ShowContents(); }, false, false);
    } else if (event == kEventClose) {
        Close(nullptr, false);
    }
}

void CToolObj_tool_window_03::UpdateAppear(float seconds)
{
    // The clip is looked up before its progress is asked for. Once past 0.6 this block runs on
    // every update, so what it calls has to bear repeating.
    if (m_model != nullptr && m_model->FindClip(kAppearClip) != nullptr &&
        m_model->GetClipProgress(kAppearClip) > kLabelsShownAt) {
        ShowContents();
        ReplaceGuideType(GuideOf(m_scene), kGuideType);
    }
    CUIWindowObj::UpdateAppear(seconds);
}

void CToolObj_tool_window_03::UpdateLeave(float seconds)
{
    if (m_model != nullptr && m_model->FindClip(kLeaveClip) != nullptr) {
        SetSubItemVisible(0, false);
        SetActiveInTreeChildren(true, 0);
        // The label is hidden on every leaving update, but the guide change and the fade of the
        // shade to 0 happen only on the first.
        if (!leaveStarted) {
            leaveStarted = true;
            ReplaceGuideType(GuideOf(m_scene), kLeaveGuide);
            SetShade(0.0f);
        }
    }
    CUIWindowObj::UpdateLeave(seconds);
}

void CToolObj_tool_window_03::UpdateOpened(float /*seconds*/)
{
    // Without an input source nothing counts as pressed, and the window stays open.
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    if ((pressed & (pel::kPadDecide | pel::kPadCancel)) == 0) return;
    PlaySeCancel();
    // Decide and cancel both close the window. The request goes out as an event, with the id that
    // OnEvent answers by calling Close.
    SendEvent(kEventClose, 0);
}
