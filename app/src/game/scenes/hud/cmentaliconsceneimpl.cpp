// The mood icon scene: one balloon icon per character, following it on the screen.
#include "game/scenes/hud/cmentaliconsceneimpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/talk/cmessage.h"
#include "game/talk/localizedfile.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/fieldview.h"

namespace {

using TypeRow = CMentalIconSceneImpl::TypeRow;

// Frame count 0: by the message store's language.
constexpr std::array<TypeRow, CMentalIconScene::kTypeCount> kTypes = {{
    {"emotion_effect_anger", 60.0f, 1},
    {"emotion_effect_heart", 30.0f, 3},
    {"emotion_effect_exmark", 16.0f, 3},
    {"emotion_effect_question", 16.0f, 3},
    {"emotion_effect_pull", 16.0f, 3},
    {"emotion_effect_note", 16.0f, 3},
    {"emotion_effect_silence", 30.0f, 3},
    {"emotion_effect_bad", 20.0f, 3},
    {"emotion_effect_sleep", 60.0f, 3},
    {"emotion_effect_delicious_LANG", 60.0f, 0},
    {"emotion_effect_badtasute_LANG", 60.0f, 0},
    {"emotion_effect_impatience", 60.0f, 1},
    {"emotion_effect_impatience", 120.0f, 1},
    {"emotion_effect_stamina_01", 60.0f, 2},
    {"emotion_effect_stamina_02", 40.0f, 2},
    {"emotion_effect_stamina_03", 20.0f, 2},
}};

// These numbers are row indices of kTypes, so a change in the table's order must be carried over
// here.
constexpr int32_t kTypeSilence = 6;
constexpr int32_t kTypeSleep = 8;
constexpr int32_t kTypeBadTaste = 10;
// Shares its sheet with row 11 but holds each cell twice as long and hides node 1 of the model.
constexpr int32_t kTypeNoBalloonTail = 12;
// The sheet is four cells wide, read row by row.
constexpr int32_t kCellsPerRow = 4;
// Used for the vertical shift as well, so a row is also a quarter of the texture high.
constexpr float kCellWidth = 0.25f;

// Keeps every table lookup in range: -1 becomes 0 and 99 becomes 15.
int32_t ClampType(int32_t type) { return std::clamp(type, 0, CMentalIconScene::kTypeCount - 1); }

int32_t CurrentLanguage()
{
    const CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetLanguage() : 0;
}

// A missing parameter reads as 0, the same shift as the first cell.
float ReadShift(const pel::CMaterial* material, const char* name)
{
    const float* value = pel::FindNamedParameter(material, name, -1);
    return value != nullptr ? *value : 0.0f;
}

void WriteShift(pel::CMaterial* material, const char* name, float value)
{
    if (material != nullptr) material->SetParameter(name, value);
}

// The texture of the name into the material's first binding; a name the
// cache lacks leaves what the lookup gives.
void BindTexture(pel::CMaterial* material, const char* name)
{
    if (material == nullptr || material->m_textures.empty()) return;
    if (pel::CTexture* texture = FindLocalizedTexture(name, -1)) material->m_textures[0].texture = texture;
}

void ShowNode(pel::CBone* node, bool shown)
{
    if (node != nullptr) pel::SetNodeVisible(node, shown);
}

} // namespace

const TypeRow& CMentalIconSceneImpl::GetTypeRow(int32_t type) { return kTypes[static_cast<size_t>(ClampType(type))]; }

// Used only for table rows whose frame count is 0. Any type other than 10 gets the second figure
// of each pair, so language 3 gives 8 frames for type 10 and 9 for type 9.
int32_t CMentalIconSceneImpl::GetLanguageFrameCount(int32_t type, int32_t language)
{
    const bool badTaste = ClampType(type) == kTypeBadTaste;
    switch (language) {
    case 2: return badTaste ? 8 : 7;
    case 3: return badTaste ? 8 : 9;
    case 4: return badTaste ? 4 : 5;
    case 9: return 4;
    default: return 5;
    }
}

const char* CMentalIconSceneImpl::GetBalloonName(int32_t type)
{
    switch (ClampType(type)) {
    case 13: return "emotion_effect_sb_01";
    case 14: return "emotion_effect_sb_02";
    case 15: return "emotion_effect_sb_03";
    default: return "emotion_effect_speech_balloon";
    }
}

// The offset is in world units, since it is added to the root position before projection. Codes
// not listed keep the default of 10, and code 0 gets no lift.
Eigen::Vector3f CMentalIconSceneImpl::GetHeightOffset(int32_t code)
{
    float y = 10.0f;
    if (code == 0) {
        y = 0.0f;
    } else if (code == 8 || code == 10 || code == 19 || code == 34 || code == 38) {
        y = 18.0f;
    } else if (code == 32) {
        y = 20.0f;
    } else if (code == 39 || code == 40 || (code >= 50 && code <= 56) || (code >= 72 && code <= 79)) {
        y = 15.0f;
    } else if (code == 58 || code == 59) {
        y = 14.0f;
    } else if (code == 60 || code == 61) {
        y = 12.0f;
    } else if ((code >= 62 && code <= 64) || code == 70 || code == 71 || code == 80) {
        y = 9.0f;
    } else if (code == 81 || code == 82) {
        y = 8.0f;
    } else if (code == 57 || (code >= 65 && code <= 69)) {
        y = 7.0f;
    }
    return {0.0f, y, 0.0f};
}

CMentalIconSceneImpl::CMentalIconSceneImpl() : CRUIBaseScene(Options{}) {}

CMentalIconSceneImpl::~CMentalIconSceneImpl() { m_icons.clear(); }

void CMentalIconSceneImpl::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    for (const std::unique_ptr<MoodIcon>& icon : m_icons) {
        // An ended icon stays in the list, is skipped here, and waits for ShowIcon to start it
        // again.
        if (icon->active) Step(*icon);
    }
    SortModels();
}

void CMentalIconSceneImpl::DrawOverlay(pel::CContext& context, const Eigen::Matrix4f& /*viewProjection*/)
{
    // The icons stand in the scene's own UI space.
    GetDepthState().Apply(context);
    CRUIBaseScene::Draw(context, GetCamera(), 0);
}

void CMentalIconSceneImpl::Clear()
{
    // The icons hold plain pointers into the models, so they go before the models are released.
    // Pointers handed out by ShowIcon or FindIcon are invalid after this.
    m_icons.clear();
    ReleaseModels();
}

MoodIcon* CMentalIconSceneImpl::FindIcon(int32_t charaId) const
{
    for (const std::unique_ptr<MoodIcon>& icon : m_icons) {
        if (icon->charaId == charaId) return icon.get();
    }
    return nullptr;
}

// Keeps one record per charaId. A repeated call reuses the record and its model and restarts the
// sheet from its first cell; only a character without a record loads a model.
MoodIcon* CMentalIconSceneImpl::ShowIcon(int32_t charaCode, int32_t charaId, int32_t type, bool loop,
                                         float timeoutFrames, bool silent)
{
    type = ClampType(type);
    if (MoodIcon* icon = FindIcon(charaId)) {
        // Must be read before the type is overwritten and before SetUpSheet sets active;
        // afterwards the two would always match and a changed icon would make no sound.
        const bool unchanged = icon->active && icon->type == type;
        icon->silent = silent;
        icon->type = type;
        icon->loop = loop;
        icon->timeout = timeoutFrames;
        SetUpSheet(*icon);
        UpdatePosition(*icon);
        if (!unchanged) PlaySound(*icon);
        return icon;
    }

    auto made = std::make_unique<MoodIcon>();
    // Stays valid after the push below, because moving the unique_ptr does not move the icon
    // itself.
    MoodIcon& icon = *made;
    icon.owner = this;
    icon.charaId = charaId;
    icon.charaCode = charaCode;
    icon.type = type;
    icon.loop = loop;
    icon.timeout = timeoutFrames;
    icon.silent = silent;
    icon.model = LoadModel(kModelName, 0);
    // An icon whose model failed to load is still recorded; its node and material pointers stay
    // null, which the helpers above accept.
    if (icon.model != nullptr) {
        icon.node0 = icon.model->GetNode(0);
        icon.sheet = icon.model->GetMaterial(1);
        icon.balloon = icon.model->GetMaterial(0);
    }
    m_icons.push_back(std::move(made));
    SetUpSheet(icon);
    // Follows SetUpSheet, which activates the icon, because a missing character must be able to
    // end it again. It comes before PlaySound, which tests the screen position computed here.
    UpdatePosition(icon);
    PlaySound(icon);
    return &icon;
}

void CMentalIconSceneImpl::HideIcon(int32_t charaId)
{
    if (MoodIcon* icon = FindIcon(charaId)) Deactivate(*icon);
}

void CMentalIconSceneImpl::SetIconOffset(int32_t charaId, float x, float y, float z)
{
    // Takes effect at the icon's next position update. Without a record for the character the
    // offset is dropped, so ShowIcon has to come first.
    if (MoodIcon* icon = FindIcon(charaId)) icon->offset = Eigen::Vector3f(x, y, z);
}

MoodIcon* CMentalIconSceneImpl::ShowCharaIcon(const CCharaBase* chara, int32_t type, bool loop, float timeoutFrames,
                                              bool silent)
{
    if (chara == nullptr) return nullptr;
    // The code selects the height above the character, while the key identifies the icon's record
    // and is later used to find the character.
    return ShowIcon(chara->GetCharaCode(), chara->GetCharaKey(), type, loop, timeoutFrames, silent);
}

void CMentalIconSceneImpl::HideCharaIcon(const CCharaBase* chara)
{
    if (chara != nullptr) HideIcon(chara->GetCharaKey());
}

void CMentalIconSceneImpl::SetUpSheet(MoodIcon& icon)
{
    const TypeRow& row = GetTypeRow(icon.type);
    icon.frame = 0;
    icon.frameClock = 0.0f;
    icon.frameLength = row.frameLength;
    icon.frameCount = row.frameCount != 0 ? row.frameCount : GetLanguageFrameCount(icon.type, CurrentLanguage());

    BindTexture(icon.balloon, GetBalloonName(icon.type));
    BindTexture(icon.sheet, row.sheet);
    // The shifts live in the material and keep the last cell of the previous run, so both return
    // to the first cell.
    WriteShift(icon.sheet, "UTrans", 0.0f);
    WriteShift(icon.sheet, "VTrans", 0.0f);

    ShowNode(icon.model != nullptr ? icon.model->GetNode(1) : nullptr, icon.type != kTypeNoBalloonTail);
    icon.active = true;
    ShowNode(icon.node0, true);
}

// Hides the icon but keeps its record and model, so a later ShowIcon needs no new load.
void CMentalIconSceneImpl::Deactivate(MoodIcon& icon)
{
    icon.active = false;
    ShowNode(icon.node0, false);
}

void CMentalIconSceneImpl::Step(MoodIcon& icon)
{
    // Advances by clockStep per update, whatever the frame time; at the default of 1 the clock
    // counts updates.
    icon.frameClock += icon.clockStep;
    if (icon.timeout > 0.0f) {
        icon.elapsed += 1.0f;
        // The comparison is strict, so a timeout of 30 ends the icon on the 31st step. A timeout
        // of 0 or less never gets here and sets no limit.
        if (icon.timeout < icon.elapsed) {
            icon.elapsed = 0.0f;
            Deactivate(icon);
            return;
        }
    }
    // Also strict: with a length of 16 and a clock step of 1, the cell changes on the 17th update,
    // and the clock restarts at 0.
    if (icon.frameClock > icon.frameLength) {
        ++icon.frame;
        icon.frameClock = 0.0f;
        bool nextCell = icon.frame < icon.frameCount;
        if (!nextCell) {
            icon.frame = 0;
            // Starts one cell left of the sheet, so that the shared advance below lands on the
            // first cell: -0.25 + 0.25 = 0.
            WriteShift(icon.sheet, "UTrans", -kCellWidth);
            WriteShift(icon.sheet, "VTrans", 0.0f);
            nextCell = icon.loop;
            if (!icon.loop) Deactivate(icon);
        }
        if (nextCell) {
            WriteShift(icon.sheet, "UTrans", ReadShift(icon.sheet, "UTrans") + kCellWidth);
            // Frame 4 would reach a shift of 1.0, so it returns to 0 and moves one row, V going
            // from 0 to -0.25. The first test excludes frame 0 after a loop, which also divides by
            // four but must stay in the first row.
            if (icon.frame > kCellsPerRow - 1 && icon.frame % kCellsPerRow == 0) {
                WriteShift(icon.sheet, "UTrans", 0.0f);
                WriteShift(icon.sheet, "VTrans", ReadShift(icon.sheet, "VTrans") - kCellWidth);
            }
        }
    }
    UpdatePosition(icon);
}

CCharaBase* CMentalIconSceneImpl::FindChara(int32_t charaId) const
{
    // An installed finder replaces the manager entirely; when it returns null, the manager is not
    // asked.
    if (m_finder) return m_finder(charaId);
    const CCharaMng* charas = CCharaMng::GetInstance();
    return charas != nullptr ? charas->FindByCharaId(charaId) : nullptr;
}

void CMentalIconSceneImpl::UpdatePosition(MoodIcon& icon)
{
    if (!icon.fixed) {
        const CCharaBase* chara = FindChara(icon.charaId);
        // A character that is gone or has its user flag off ends the icon; it does not come back
        // by itself when the character does.
        if (chara == nullptr || !chara->GetUserFlag()) {
            Deactivate(icon);
            return;
        }
        CharaVector root;
        chara->GetRootPosition(root);
        const Eigen::Vector3f point =
            Eigen::Vector3f(root.x, root.y, root.z) + icon.offset + GetHeightOffset(icon.charaCode);
        // Without a current camera the icon keeps its last screen position.
        if (const pel::CUICamera* camera = pel::currentUICamera) {
            const Eigen::Vector4f clip = camera->m_viewProjection * point.homogeneous();
            // The scene's zoom enlarges its units, so pixels are divided by it, and a zoom of 0
            // counts as 1. With width 1280, zoom 2 and a projected x of 0.5, the result is 640 / 2
            // * 0.5 = 160 units from the centre.
            const float scale = GetCamera().m_zoom != 0.0f ? GetCamera().m_zoom : 1.0f;
            const float x = float(camera->m_width) * 0.5f / scale * (clip.x() / clip.w());
            const float y = float(camera->m_height) * 0.5f / scale * (clip.y() / clip.w());
            // A point on the camera's plane has no place on the screen.
            if (std::isfinite(x) && std::isfinite(y)) icon.screen = Eigen::Vector3f(x, y, 0.0f);
        }
    }
    // Fixed icons skip the projection but still pass through here, so a change to their screen
    // field reaches the model.
    if (icon.model != nullptr) {
        icon.model->m_root.m_translation = icon.screen;
        icon.model->UpdateTransforms(nullptr, true);
    }
}

void CMentalIconSceneImpl::PlaySound(const MoodIcon& icon)
{
    if (icon.silent || icon.type == kTypeSilence || icon.type == kTypeSleep) return;
    bool onScreen = false;
    if (const pel::CUICamera* camera = pel::currentUICamera) {
        // The position is in the scene's units; the test is in pixels.
        const float scale = GetCamera().m_zoom != 0.0f ? GetCamera().m_zoom : 1.0f;
        const float width = float(camera->m_width);
        const float height = float(camera->m_height);
        // Reverses the conversion in UpdatePosition and moves the origin from the centre to the
        // corner: 160 units at zoom 2 and width 1280 give 960 pixels.
        const float x = icon.screen.x() * scale + width * 0.5f;
        const float y = icon.screen.y() * scale + height * 0.5f;
        onScreen = x > 0.0f && x < width && y > 0.0f && y < height;
    }
    // An icon outside the view is silent unless the map is frozen, when the screen test no longer
    // matters.
    if (onScreen || GetFieldView()->IsMapFrozen()) ::PlaySe(SE_MENTAL_ICON, 1, 0);
}
