// The HUD's stamina and fatigue display: stamina icons, numbers and the fatigue grade icon.
#include "game/scenes/hud/cmainherogauge.h"

#include <algorithm>
#include <string>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/uiscenelinks.h"

namespace {

// The rows name the clips that PlayClip can start on the gauge model. "Appear" has no row:
// ResetAppear only writes that name into m_clipName, and Update reads it as a state.
const pel::UIClipDef kGaugeClips[] = {
    {"Default", 0.0f, 0.0f, 0, 0, CMainHeroGauge::kModelName},
    {"Change", 0.0f, 60.0f, 0, 0, CMainHeroGauge::kModelName},
    {"Blink", 70.0f, 150.0f, 1, 0, CMainHeroGauge::kModelName},
};

// A row is used under the same index as its label and its node, and SetNumber writes to labels by
// constants such as kStaminaValue. The order of the table therefore has to match those constants.
struct LabelRow {
    const char* node;
    const char* text;
    int align;
    bool innerOutline;
    // Moved right for the Chinese languages, whose glyphs run wider.
    float chineseShift;
};
constexpr LabelRow kLabelRows[CMainHeroGauge::kLabelCount] = {
    {"pos_txt_FBK2_tired_l", "0", 2, false, 0.15f},
    {"pos_txt_FBK2_tired_slash", "/", 0, true, 0.225f},
    {"pos_txt_FBK2_tired_r", "100", 2, true, 0.35f},
    {"pos_txt_FBK2_hp_l", "", 2, true, 0.0f},
    {"pos_txt_FBK2_hp_slash", "/", 2, true, 0.075f},
    {"pos_txt_FBK2_hp_r", "", 2, true, 0.2f},
};

constexpr const char* kFontParamName = "FOT-SeuratCapiePro-EB_param.bin";
constexpr const char* kFontTextureName = "FOT-SeuratCapiePro-EB_0";
constexpr int kLabelGlyphs = 150;
constexpr float kOutlineAngleStep = 30.0f;
constexpr float kOuterOutlineRadius = 0.05f;
// 0xFF4E1F00.
constexpr pel::Color4f kOuterOutline{78.0f / 255.0f, 31.0f / 255.0f, 0.0f, 1.0f};
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kTraditionalChinese = 10;
constexpr int kSimplifiedChinese = 11;
// Applies while the gauge's own clip is "Blink", and then to the icons as well. When only the
// stamina changes, the icons blink but the gauge does not, and all of them run at normal speed.
constexpr float kBlinkSpeed = 1.5f;
constexpr float kSwapProgress = 0.49f;
constexpr float kChangeEndProgress = 0.95f;
constexpr float kBlinkEndProgress = 0.95f;

// The last mesh in mesh order whose node name holds the text.
pel::CMeshDraw* FindMeshByNode(const pel::CModel& model, std::string_view text)
{
    // Later matches overwrite earlier ones, and a part of the node name is enough to match. The
    // result is null when nothing matches, so callers test it before use.
    pel::CMeshDraw* found = nullptr;
    for (const std::unique_ptr<pel::CMeshDraw>& mesh : model.m_meshes) {
        if (mesh != nullptr && mesh->m_node != nullptr &&
            mesh->m_node->GetName().find(text) != std::string::npos) {
            found = mesh.get();
        }
    }
    return found;
}

// Grade 0 covers both no fatigue and values above 100. The others split at 50 and 80: 49 gives 1,
// 50 gives 2, 80 and 100 give 3, and 101 falls back to 0. The result indexes the grade textures
// and flags directly.
int32_t GradeOf(int32_t fatigue)
{
    if (fatigue <= 0 || fatigue > 100) return 0;
    if (fatigue < 50) return 1;
    if (fatigue < 80) return 2;
    return 3;
}

void SetNumber(CAdvUILabel& label, int32_t value) { label.SetTextS(std::to_string(value)); }

// Anchor names count from one with two digits: index 0 gives "pos_hp_icon_01" and index 9 gives
// "pos_hp_icon_10". The two digits hold up to index 98.
std::string IconAnchorName(int index)
{
    const int n = index + 1;
    return std::string("pos_hp_icon_") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
}

} // namespace

// A maximum one point above two full icons gives 3 when rounded up and 2 when rounded down. A
// negative maximum counts as 0, and the result is capped at kIconCount so that it can bound loops
// over m_icons.
int CMainHeroGauge::CountIcons(int32_t maximum, bool roundUp)
{
    const int32_t points = CMainHpIcon::kPoints;
    const int32_t n = roundUp ? (std::max(maximum, 0) + points - 1) / points : std::max(maximum, 0) / points;
    return static_cast<int>(std::min<int32_t>(n, kIconCount));
}

CMainHeroGauge::CMainHeroGauge() = default;

CMainHeroGauge::~CMainHeroGauge() = default;

void CMainHeroGauge::Build(pel::CModel* hudModel)
{
    // The icons and labels hang on the model's nodes: it is built once.
    if (m_model != nullptr) return;
    // 1.
    m_hudModel = hudModel;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kModelName) : std::span<const uint8_t>{};
    // Without the image m_model stays null, which makes Step, Draw, Refresh and Update return at
    // once. A later call to Build may try again.
    if (image.empty()) return;
    m_model = std::make_unique<pel::CUIModel>(pel::zem::Bytes(image.data(), image.size()));
    m_model->m_name = kModelName;
    m_model->UpdateTransforms(nullptr, true);
    m_gaugeMesh = FindMeshByNode(*m_model, "obj_gauge1");
    if (m_gaugeMesh != nullptr) m_gaugeBox = static_cast<const pel::geom::Aabb&>(*m_gaugeMesh);
    m_fatigueMesh = FindMeshByNode(*m_model, "obj_icon_tired");
    m_fatigueMaterial = m_fatigueMesh != nullptr ? m_fatigueMesh->m_material : nullptr;

    // 2.
    for (int i = 0; i < kGradeCount; ++i) {
        m_gradeTextures[static_cast<size_t>(i)] = pel::FindTexture(kGradeTextures[i]);
        m_gradeReached[static_cast<size_t>(i)] = false;
    }
    // Grade 0 counts as already shown, so a rested player starts no change. A record with fatigue
    // 60 has grade 2, which is not marked, and the first refresh then leaves a change pending that
    // is settled further down.
    m_gradeReached[0] = true;
    BuildIcons(GetPlayerView()->GetPlayerMaxStamina());
    m_iconChangePending = false;
    m_textureSwapped = false;
    m_changeDeferred = false;
    m_waitForBlinkEnd = false;
    m_condition = false;
    // Lets SetStaminaDisplay redraw the icons when a value changed. At 0 only a forced call does
    // so, while the numbers still follow the record.
    m_iconRefresh = 1;
    m_fontParamNames = {kFontParamName, kFontParamName};
    m_fontTextureNames = {kFontTextureName, kFontTextureName};

    // 3, 4.
    BuildLabels();

    // 5.
    Refresh();
    m_model->UpdateTransforms(nullptr, true);
    m_model->PlayMotionEx(0, true, 0.0f);
    // The clip table arrives after the first refresh, which may already have asked for "Change".
    // "Default" is therefore played again from here, and the pending grade is bound by hand below.
    m_model->SetClipTable(kGaugeClips, static_cast<int>(std::size(kGaugeClips)));
    m_clipName.clear();
    PlayClip("Default");
    // The first refresh chose the record's grade before there were clips
    // to change it with: it shows at once.
    if (m_iconChangePending) {
        BindGradeTexture(m_grade);
        m_textureSwapped = true;
        m_iconChangePending = false;
    }
    m_appearCounter = 0;
    // SetFatigue changes no grade while a step function is set, so the gauge has to start without
    // one.
    m_stepFunction = nullptr;
}

void CMainHeroGauge::BuildIcons(int32_t maximum)
{
    m_iconsInUse = CountIcons(maximum, true);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const uint8_t* found = arcs != nullptr ? arcs->FindData(CMainHpIcon::kModelName) : nullptr;
    if (found == nullptr) return;
    const std::span<const uint8_t> image = arcs->FindEntry(CMainHpIcon::kModelName);
    // Every icon is built, including those beyond the count in use. A maximum that rises later
    // then only needs SetShown, not a new model.
    for (int i = 0; i < kIconCount; ++i) {
        pel::CBone* anchor = m_model->FindNode(IconAnchorName(i));
        m_icons[static_cast<size_t>(i)].Build(pel::zem::Bytes(image.data(), image.size()), anchor,
                                              i < m_iconsInUse);
    }
}

void CMainHeroGauge::BuildLabels()
{
    m_ui.Clear();
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelRow& row = kLabelRows[i];
        CAdvUILabel& label = m_labels[static_cast<size_t>(i)];
        // Both outlines are set on each label. The white one has radius 0 and takes its last flag
        // from the row; the brown one has radius 0.05 and is the same for all labels.
        label.Setup(m_model.get(), row.node, false, kLabelGlyphs, false);
        label.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        label.SetVisible(true);
        label.SetEdgeEnable(true);
        label.SetOutline(0, kWhite, 0.0f, kOutlineAngleStep, row.innerOutline);
        label.SetOutline(1, kOuterOutline, kOuterOutlineRadius, kOutlineAngleStep, true);
        label.SetAlign(row.align);
        label.SetTextNarrow(row.text);
        m_labelNodes[static_cast<size_t>(i)] = m_model->FindNode(row.node);
    }
    // The fatigue value goes in twice, as the screen has always had it.
    for (int i : {kFatigueValue, kFatigueSlash, kFatigueMax, kFatigueValue, kStaminaValue, kStaminaSlash, kStaminaMax}) {
        m_ui.AddControl(&m_labels[static_cast<size_t>(i)]);
    }

    const CMessage* store = CMessage::GetInstance();
    // Without a message store the language is taken as 0 and no label is shifted.
    const int language = store != nullptr ? store->GetLanguage() : 0;
    if (language == kTraditionalChinese || language == kSimplifiedChinese) {
        for (int i = 0; i < kLabelCount; ++i) {
            // The shift is added to the position the node already has, so running this twice on
            // one model would move the labels twice. The guard at the top of Build prevents that.
            if (pel::CBone* node = m_labelNodes[static_cast<size_t>(i)]) node->m_translation.x() += kLabelRows[i].chineseShift;
        }
    }
}

// The order matters. Refresh brings the numbers up to date with the record, Update may then step a
// running change and moves the nodes, and the labels are placed last so that they follow the nodes
// of this frame. An amount applied in Update reaches the stamina number at the next Step.
void CMainHeroGauge::Step(float seconds)
{
    if (m_model == nullptr) return;
    Refresh();
    Update(seconds);
    UpdateLabels();
}

void CMainHeroGauge::UpdateLabels()
{
    m_ui.UpdateControls(m_hudModel != nullptr ? m_hudModel->m_root.m_world : Eigen::Matrix4f::Identity());
}

void CMainHeroGauge::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    // Drawn from back to front in call order: the gauge, then the icons that have a model, then
    // the labels.
    if (m_model == nullptr) return;
    m_model->Draw(context, camera);
    for (CMainHpIcon& icon : m_icons) {
        if (pel::CUIModel* model = icon.GetModel()) model->Draw(context, camera);
    }
    m_ui.DrawControls(context, camera, false);
}

void CMainHeroGauge::Refresh()
{
    if (m_model == nullptr) return;
    const PlayerView* playerView = GetPlayerView();
    const ToolView* toolView = GetToolView();
    SetStaminaDisplay(playerView->GetPlayerStamina(), playerView->GetPlayerMaxStamina(), false);
    SetFatigue(playerView->GetPlayerFatiguePercent());
    // Only the three fatigue labels depend on the tool. The fatigue value and the grade icon are
    // kept up to date without it, so the number is right as soon as the labels appear.
    const bool shown = toolView->CountRucksackTool(kFatigueTool) != 0;
    for (int i : {kFatigueValue, kFatigueSlash, kFatigueMax}) {
        if (pel::CBone* node = m_labelNodes[static_cast<size_t>(i)]) pel::SetNodeVisible(node, shown);
    }
}

// The numbers and the remembered values are updated first, whether or not the icons may be
// redrawn. A change seen while m_iconRefresh is 0 is thus used up, and the icons catch up only at
// a later change or a forced call.
void CMainHeroGauge::SetStaminaDisplay(int32_t stamina, int32_t maximum, bool force)
{
    bool changed = false;
    if (stamina != m_lastStamina) {
        SetNumber(m_labels[kStaminaValue], stamina);
        m_lastStamina = stamina;
        changed = true;
    }
    if (maximum != m_lastMaxStamina) {
        SetNumber(m_labels[kStaminaMax], maximum);
        m_lastMaxStamina = maximum;
        changed = true;
    }
    if (!((changed && m_iconRefresh != 0) || force)) return;

    m_iconsInUse = CountIcons(maximum, false);
    // Two icons' worth of stamina plus 7 points fills icons 0 and 1, gives icon 2 a fill of 7 and
    // leaves the others at 0. Negative stamina is treated as 0.
    const int32_t whole = std::max(stamina, 0) / CMainHpIcon::kPoints;
    const int32_t part = std::max(stamina, 0) % CMainHpIcon::kPoints;
    for (int i = 0; i < kIconCount; ++i) {
        CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        if (i >= m_iconsInUse) {
            icon.SetShown(false);
            continue;
        }
        icon.SetShown(true);
        if (icon.GetLayer(CMainHpIcon::kLayerA).material == nullptr) continue;
        const int32_t fill = i < whole ? CMainHpIcon::kPoints : i == whole ? part : 0;
        icon.SetFill(static_cast<uint16_t>(fill));
    }
}

void CMainHeroGauge::SetFatigue(int32_t fatigue)
{
    if (fatigue != m_lastFatigue) {
        SetNumber(m_labels[kFatigueValue], fatigue);
        m_lastFatigue = fatigue;
    }
    // While a change is being stepped only the number moves. Update calls this again after the
    // last step, so the grade changes once, to the final one, instead of at each limit passed on
    // the way.
    if (m_stepFunction != nullptr) return;
    const int32_t grade = GradeOf(fatigue);
    if (m_gradeReached[static_cast<size_t>(grade)]) return;
    // Exactly one flag is set after this, the one of the current grade. Going back to an earlier
    // grade therefore counts as a change again.
    m_gradeReached.fill(false);
    m_gradeReached[static_cast<size_t>(grade)] = true;
    m_grade = grade;
    m_iconChangePending = true;
    if (m_clipName == "Blink") {
        // The blink is not cut short. Update plays the waiting change in place of "Default" when
        // the blink is stopped.
        m_changeDeferred = true;
    } else {
        PlayChange();
    }
}

void CMainHeroGauge::PlayChange()
{
    PlayClip("Change");
    // Update binds the new texture partway through the clip, and only while this is false. Marking
    // the blink as stopped keeps Update from ending the new clip as if it were a blink, and lets
    // IsIdle hold while "Change" plays.
    m_textureSwapped = false;
    m_blinkStopRequested = false;
    m_changeDeferred = false;
    m_blinkStopped = true;
}

void CMainHeroGauge::PlayClip(std::string_view name) { PlayOnlyClip(m_model.get(), m_clipName, name); }

void CMainHeroGauge::BindGradeTexture(int32_t grade)
{
    // Without the fatigue mesh's material, or with no texture slot in it, the grade is still
    // tracked but no picture changes.
    if (m_fatigueMaterial == nullptr || m_fatigueMaterial->m_textures.empty()) return;
    pel::MaterialSampler& binding = m_fatigueMaterial->m_textures[0];
    binding.texture = m_gradeTextures[static_cast<size_t>(grade)];
    binding.textureName = kGradeTextures[grade];
}

// The speed factor is taken before any clip is switched, so the frame that ends a blink still
// advances at the blink's speed.
void CMainHeroGauge::Update(float seconds)
{
    if (m_model == nullptr) return;
    // 1.
    const float factor = m_clipName == "Blink" ? kBlinkSpeed : 1.0f;

    // 2.
    if (m_clipName == "Change") {
        const float progress = m_model->GetClipProgress("Change");
        // The swap is tested before the end of the clip. A long frame that jumps from below 0.49
        // to above 0.95 therefore still binds the new texture before "Default" starts.
        if (progress > kSwapProgress && !m_textureSwapped) {
            BindGradeTexture(m_grade);
            m_textureSwapped = true;
        }
        if (progress > kChangeEndProgress) PlayClip("Default");
    }

    // 3.
    if (m_clipName == "Appear") {
        // The first update in this state opens the fade task unless it already exists, and later
        // updates wait until the task is gone. If no opener is set, no task is found at the next
        // update and "Default" plays then.
        if (m_appearCounter == 0) {
            if (!pel::CTaskMng::ExistsTask(kAppearTaskId)) {
                // Made at once, so that the wait below holds until it ends.
                if (auto open = GetUiSceneLinks().openSceneWithFade) open(kAppearTaskId, 0, true);
            }
            m_appearCounter = 1;
        } else if (m_appearCounter == 1 && !pel::CTaskMng::ExistsTask(kAppearTaskId)) {
            PlayClip("Default");
        }
    }

    // 4.
    if (m_stepFunction != nullptr && (this->*m_stepFunction)()) {
        // Cleared before SetFatigue is called, because that method returns early while a step
        // function is set and the final grade would be missed.
        m_stepFunction = nullptr;
        SetFatigue(GetPlayerView()->GetPlayerFatiguePercent());
    }

    // 5.
    if (m_blinkStopRequested && !m_blinkStopped && m_model->FindClip("Blink") != nullptr &&
        (!m_waitForBlinkEnd || m_model->GetClipProgress("Blink") > kBlinkEndProgress)) {
        if (m_changeDeferred) {
            PlayChange();
        } else {
            PlayClip("Default");
        }
        // Keeps this step from running again on the next update. StartChange sets it back to false
        // when a new blink begins.
        m_blinkStopped = true;
    }

    // 6.
    m_model->UpdateClips(seconds * factor);
    m_model->UpdateTransforms(nullptr, true);
    for (int i = 0; i < m_iconsInUse; ++i) {
        CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        icon.StepClips(seconds * factor);
        if (icon.GetClipName() == "Blink") icon.EndBlink();
    }
}

// The step is signed and never 0. A gain of 100 takes 3 a frame, and a gain of 10 takes 1, where
// the division alone would give 0 and the change would never end.
void CMainHeroGauge::BeginRecord(Change& change, int32_t amount, int32_t current)
{
    change.total = change.remaining = amount;
    change.start = current;
    change.increasing = amount > 0 ? 1 : 0;
    change.active = 1;
    // A loss drains a point a frame; a gain of 60 takes 2 a frame.
    change.step = amount > 0 ? std::max(1, amount / 30) : -1;
}

// Only fills the records and shows the preview on the icons; the player's values stay as they are
// until ResetIcons sets the step function. An amount of 0 clears its record, so each of the two
// can change alone.
void CMainHeroGauge::StartChange(int32_t stamina, int32_t fatigue)
{
    const PlayerView* playerView = GetPlayerView();
    if (stamina == 0) {
        m_stamina = Change{};
    } else {
        // The record has to be filled before the preview, since ShowGain and ShowLoss cut its
        // remaining amount to what the stamina can still take.
        BeginRecord(m_stamina, stamina, playerView->GetPlayerStamina());
        if (stamina > 0) {
            ShowGain(stamina, false);
        } else {
            ShowLoss(stamina);
        }
        for (int i = 0; i < m_iconsInUse; ++i) {
            CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
            icon.PlayClip("Blink");
            icon.ClearBlinkStop();
        }
    }
    if (fatigue == 0) {
        m_fatigue = Change{};
    } else {
        const int32_t now = playerView->GetPlayerFatiguePercent();
        BeginRecord(m_fatigue, fatigue, now);
        // Only while the fatigue can still move that way.
        if ((fatigue > 0 && now < 100) || (fatigue < 0 && now > 0)) {
            PlayClip("Blink");
            // Both flags are cleared so that a stop requested for an earlier blink does not end
            // this one.
            m_blinkStopRequested = false;
            m_blinkStopped = false;
        }
    }
}

void CMainHeroGauge::ShowGain(int32_t amount, bool flag)
{
    const PlayerView* playerView = GetPlayerView();
    const int32_t stamina = playerView->GetPlayerStamina();
    const int32_t maximum = playerView->GetPlayerMaxStamina();
    // At stamina 90 of 100 a gain of 30 leaves 10 remaining.
    if (stamina + m_stamina.remaining > maximum) m_stamina.remaining = maximum - stamina;

    const int whole = std::max(stamina, 0) / CMainHpIcon::kPoints;
    int32_t n = amount;
    bool firstDone = false;
    for (int i = 0; i < m_iconsInUse; ++i) {
        CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        if (i < whole) {
            icon.HideChange();
        } else if (!firstDone) {
            // The first icon that is not full takes what fits and passes the rest on. With 15
            // points to an icon, a fill of 10 and a gain of 25 give f = 35: this icon shows 5 and
            // n becomes 20. The next icon shows a whole change, and the one after it the last 5.
            const int32_t f = icon.GetFill() + n;
            const int32_t gain = f < 16 ? n : n - (f - 15);
            n = f > 15 ? f - 15 : 0;
            icon.SetGain(gain, true);
            firstDone = true;
        } else if (n >= CMainHpIcon::kPoints) {
            icon.ShowWholeChange();
            n -= CMainHpIcon::kPoints;
        } else if (n > 0) {
            icon.SetGain(n, flag);
            n = 0;
        } else {
            icon.SetGain(0, flag);
        }
    }
}

void CMainHeroGauge::ShowLoss(int32_t amount)
{
    const PlayerView* playerView = GetPlayerView();
    const int32_t stamina = playerView->GetPlayerStamina();
    const int32_t maximum = playerView->GetPlayerMaxStamina();
    // At stamina 12 a loss of 20 leaves -12 remaining, since the stamina cannot go below 0.
    if (stamina + m_stamina.remaining < 0) m_stamina.remaining = -stamina;

    // Icons from this index up are already empty and have nothing to lose. With 15 points to an
    // icon, 6 icons, a maximum of 90 and stamina 40, 50 points are missing, so the last 3 icons
    // are skipped and the loss starts at icon 2.
    const int empty = m_iconsInUse - std::max(maximum - stamina, 0) / CMainHpIcon::kPoints;
    int32_t n = amount;
    bool firstDone = false;
    for (int i = m_iconsInUse - 1; i >= 0; --i) {
        CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        if (i >= empty) {
            icon.HideChange();
        } else if (!firstDone) {
            const int32_t fill = icon.GetFill();
            const int32_t f = fill + n;
            // Here n is negative, and the icon loses no more than its fill. A fill of 10 and a
            // loss of 20 give f = -10: this icon shows -10 and the other -10 goes to the icon
            // below.
            icon.SetLoss(std::max(n, -fill), true);
            n = f < 0 ? f : 0;
            firstDone = true;
        } else if (n < -14) {
            icon.ShowWholeChange();
            n += CMainHpIcon::kPoints;
        } else if (n < 0) {
            icon.SetLoss(n, false);
            n = 0;
        } else {
            icon.HideChange();
        }
    }
}

void CMainHeroGauge::ContinueChange(int32_t amount, bool flag)
{
    // The direction comes from the record and not from the sign of the amount. The flag only has
    // an effect for a gain.
    if (m_stamina.increasing != 0) {
        ShowGain(amount, flag);
    } else {
        ShowLoss(amount);
    }
}

void CMainHeroGauge::ResetIcons()
{
    m_condition = false;
    if (m_stamina.active != 0 || m_fatigue.active != 0) {
        // From here Update calls StepChange once per update until both records are finished. The
        // blink goes on meanwhile; a call made after that takes the path below and requests its
        // stop.
        m_stepFunction = &CMainHeroGauge::StepChange;
        return;
    }
    RequestBlinkStop(false);
    for (int i = 0; i < m_iconsInUse; ++i) m_icons[static_cast<size_t>(i)].RequestBlinkStop(false);
}

// Unlike ResetIcons this leaves the records alone. The wait applies to the gauge's own blink,
// while the icons are asked to stop without it.
void CMainHeroGauge::SetIconState(bool wait)
{
    RequestBlinkStop(wait);
    for (int i = 0; i < m_iconsInUse; ++i) m_icons[static_cast<size_t>(i)].RequestBlinkStop(false);
}

void CMainHeroGauge::ResetAppear()
{
    m_iconRefresh = 0;
    // Written directly instead of through PlayClip, as there is no such clip to play. Update picks
    // the name up and leaves the state when the fade task has ended.
    m_clipName = "Appear";
    m_appearCounter = 0;
}

void CMainHeroGauge::ResetClips()
{
    PlayClip("Default");
    for (int i = 0; i < m_iconsInUse; ++i) {
        CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        icon.PlayClip("Default");
        icon.ShowLayer(CMainHpIcon::kLayerB, false);
    }
}

bool CMainHeroGauge::IsIdle() const
{
    // A clip other than "Default" counts as busy only while a blink has not been stopped, so a
    // running grade change does not block the idle state. The same test applies to each icon in
    // use.
    if (!m_blinkStopped && m_clipName != "Default") return false;
    for (int i = 0; i < m_iconsInUse; ++i) {
        const CMainHpIcon& icon = m_icons[static_cast<size_t>(i)];
        if (!icon.IsBlinkStopped() && icon.GetClipName() != "Default") return false;
    }
    return true;
}

// Returns the signed amount to apply in this frame, 0 for a finished record. The caller passes in
// the current value because the last step is worked out from it.
int32_t CMainHeroGauge::StepRecord(Change& change, int32_t lastShown, int32_t current)
{
    if (change.active == 0) {
        change.step = 0;
        return 0;
    }
    change.remaining -= change.step;
    bool finished = false;
    if (change.increasing == 0) {
        if (lastShown == 0) {
            // Nothing left to drain: the change ends where it is.
            change.remaining = 0;
            change.step = 0;
            change.active = 0;
            return 0;
        }
        // A loss counts up towards 0 one point at a time: -3 goes to -2, -1 and 0, and ends on the
        // third call.
        finished = change.remaining >= 0;
    } else {
        // Ending at 1 folds a last leftover point into the final step. A gain of 100 in steps of 3
        // has 1 remaining after 33 calls; the first 32 gave 96, so the last one gives 4.
        finished = change.remaining <= 1;
    }
    if (finished) {
        // The last step lands on the target whatever earlier steps gave.
        change.remaining = 0;
        change.step = (change.total + change.start) - current;
        change.active = 0;
    }
    return change.step;
}

bool CMainHeroGauge::StepChange()
{
    PlayerView* playerView = GetPlayerView();
    FieldView* fieldView = GetFieldView();
    // Each record steps on its own and may end first, after which it adds 0 until the other is
    // done. The values passed as last shown come from the refresh earlier in the same Step.
    const int32_t stamina = StepRecord(m_stamina, m_lastStamina, playerView->GetPlayerStamina());
    const int32_t fatigue = StepRecord(m_fatigue, m_lastFatigue, playerView->GetPlayerFatiguePercent());
    if (pel::CTaskMng::ExistsTask(kAppearTaskId) && fieldView->IsEventRunning()) {
        // The player holds still during an event: the record takes it.
        playerView->AddPlayerStamina(stamina);
    } else if (CPlayer* player = GetActivePlayer()) {
        // Both amounts are signed, so a gain goes through this call too, as a positive number. A
        // true result stays in m_condition until ResetIcons or Build clears it.
        if (player->SpendStamina(stamina, fatigue)) m_condition = true;
    }
    return m_stamina.active == 0 && m_fatigue.active == 0;
}

// Does nothing while there is no HUD scene or the scene has no gauge.
void ResetHeroGauge()
{
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainHeroGauge* gauge = hud->GetHeroGauge()) gauge->ResetAppear();
    }
}
