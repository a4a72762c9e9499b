// The action guide balloon naming what the action button does, with the button's glyph.
#include "game/scenes/hud/cactionguidescene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/buttonguidetables.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"

namespace {

// Shows one of several balloon sizes over a character or a fixed spot. A request records the
// target and ends in SetText, which picks the balloon by text length and steps the fades and
// positions at once; Update repeats both steps and looks for a changed button binding. The
// balloons share target and glyph, so a change of size is a cross-fade in one place. Positions are
// projected to the screen here, and DrawOverlay draws with the scene's own camera.
const Eigen::Vector3f kOverCharacter(0.0f, 24.0f, 0.0f);
const Eigen::Vector3f kOverSpot(2.1f, 18.0f, 0.0f);
constexpr size_t kShortText = 4;
constexpr size_t kMiddleText = 8;
// Latin texts run wider: the middle balloon holds one letter less.
constexpr size_t kMiddleLatinText = 7;

SystemOption* PlayOptions()
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? &playdata->Options() : nullptr;
}

void SetGlyphParam(pel::CMaterial* material, const char* name, float value)
{
    if (material != nullptr) material->SetParameter(name, value);
}

void BindAtlas(pel::CMaterial* material, pel::CTexture* atlas, const char* name)
{
    // Without the atlas the layout's own picture stays.
    if (material == nullptr || material->m_textures.empty() || atlas == nullptr) return;
    material->m_textures.front().texture = atlas;
    material->m_textures.front().textureName = name;
}

} // namespace

CActionGuideScene::CActionGuideScene() : CRUIBaseScene(Options{})
{
    const SystemOption* options = PlayOptions();
    // An option value of 0 means shown, and so does having no play data.
    const bool balloonsShown = options == nullptr || options->actionGuide == 0;
    for (int i = 0; i < kBalloonCount; ++i) {
        Balloon& b = m_balloons[static_cast<size_t>(i)];
        b.model = LoadModel(kModelNames[i], 0);
        if (b.model != nullptr) b.glyph = b.model->FindMaterial(kGlyphMaterial);
        b.label = new CAdvUILabel();
        b.label->Setup(b.model, kLabelNodes[i], false, kLabelCapacity, false);
        b.label->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        b.label->SetTextW(u"");
        b.label->SetVisible(true);
        b.label->SetAlign(0);
        b.label->SetClipEnabled(false);
        b.label->m_markupEnabled = true;
        GetUIManager().AddControl(b.label);
        if (b.model != nullptr) {
            if (pel::CBone* node0 = b.model->GetNode(0)) pel::SetNodeVisible(node0, balloonsShown);
        }
        // Keeps the balloon invisible until a request starts its fade.
        ApplyAlpha(b, 0.0f);
    }
    ApplyCurrentGlyphs();

    // The link looks the scene up at each call instead of holding a pointer to it. m_links records
    // that it was set, and the destructor clears it by that flag.
    pel::GetPlaydataLinks().showActionGuideBalloons = [](bool show) {
        if (CActionGuideScene* guide = GetInstance()) guide->ShowBalloons(show);
    };
    m_links = true;
}

CActionGuideScene::~CActionGuideScene()
{
    if (m_links) pel::GetPlaydataLinks().showActionGuideBalloons = nullptr;
}

// Like the getters below, answers an index outside the balloons with an empty value instead of
// reading past the array.
pel::CUIShopModel* CActionGuideScene::GetModel(int balloon) const
{
    return balloon >= 0 && balloon < kBalloonCount ? m_balloons[static_cast<size_t>(balloon)].model : nullptr;
}

CAdvUILabel* CActionGuideScene::GetLabel(int balloon) const
{
    return balloon >= 0 && balloon < kBalloonCount ? m_balloons[static_cast<size_t>(balloon)].label : nullptr;
}

pel::CMaterial* CActionGuideScene::GetGlyphMaterial(int balloon) const
{
    return balloon >= 0 && balloon < kBalloonCount ? m_balloons[static_cast<size_t>(balloon)].glyph : nullptr;
}

float CActionGuideScene::GetFadeTimer(int balloon) const
{
    return balloon >= 0 && balloon < kBalloonCount ? m_balloons[static_cast<size_t>(balloon)].fade : 0.0f;
}

Eigen::Vector3f CActionGuideScene::GetPosition(int balloon) const
{
    return balloon >= 0 && balloon < kBalloonCount ? m_balloons[static_cast<size_t>(balloon)].position
                                                   : Eigen::Vector3f::Zero();
}

void CActionGuideScene::ShowAtPosition(int32_t message, const Eigen::Vector3f& at)
{
    for (Balloon& b : m_balloons) {
        // A spot further off than kSameSpot restarts the fade, while repeated calls for nearly the
        // same spot let it run on.
        if ((b.position - at).norm() > kSameSpot) b.fade = 0.0f;
        b.position = at;
    }
    // Has to come before SetMessage, whose UpdatePositions would otherwise put a followed
    // character's position over the spot.
    m_character = kNoCharacter;
    SetMessage(message);
}

void CActionGuideScene::Follow(int32_t character)
{
    // The positions go with the fade, so that a character who is already
    // gone leaves the balloon where the last one stood.
    if (character != m_character) {
        for (Balloon& b : m_balloons) {
            b.fade = 0.0f;
            b.position = Eigen::Vector3f::Zero();
        }
    }
    m_character = character;
}

void CActionGuideScene::ShowAtCharacter(int32_t message, int32_t character)
{
    Follow(character);
    SetMessage(message);
}

void CActionGuideScene::ShowTextAtCharacter(const std::u16string& text, int32_t character)
{
    Follow(character);
    SetText(text);
}

void CActionGuideScene::SetMessage(int32_t message)
{
    CMessage* store = CMessage::GetInstance();
    // Without the message store the text is empty, yet the smallest balloon is still shown.
    SetText(store != nullptr ? store->GetText(static_cast<uint32_t>(message)) : std::u16string());
}

void CActionGuideScene::SetText(std::u16string text)
{
    m_shown = true;
    const CMessage* store = CMessage::GetInstance();
    const size_t middle = store != nullptr && store->GetFontGroup() != 0 ? kMiddleText : kMiddleLatinText;
    const size_t n = text.size();
    // The length was taken before ApplyMarkup, so markup counts too. Up to 4 units take balloon 0.
    // A text of 8 takes balloon 1 in a font group other than 0, but balloon 2 in group 0 or
    // without the store.
    m_current = n <= kShortText ? 0 : n <= middle ? 1 : 2;

    if (CAdvUILabel* label = m_balloons[static_cast<size_t>(m_current)].label) {
        // The runs of the previous text go first: the new text's runs are
        // the ones its layout reads.
        label->ClearMarkupRuns();
        label->ApplyMarkup(text, nullptr);
        label->SetTextW(text);
    }
    // This step comes on top of the one in Update, so a text set again on every frame fades in
    // twice as fast.
    StepFades();
    UpdatePositions();
}

void CActionGuideScene::HideNow()
{
    // Cleared so that StepFades does not raise the balloon again on the next frame.
    m_shown = false;
    for (Balloon& b : m_balloons) {
        b.fade = 0.0f;
        ApplyAlpha(b, 0.0f);
    }
}

void CActionGuideScene::ShowBalloons(bool show)
{
    for (Balloon& b : m_balloons) {
        if (b.model == nullptr) continue;
        // Only node 0 is switched. Fades and texts run on, so a balloon comes back in whatever
        // state it has reached.
        if (pel::CBone* node0 = b.model->GetNode(0)) pel::SetNodeVisible(node0, show);
    }
}

void CActionGuideScene::ApplyAlpha(Balloon& b, float alpha)
{
    if (b.model != nullptr) {
        // The model's own alpha, so that with what it inherits it gives the
        // balloon's.
        const float inherited = b.model->m_alphaQuery ? b.model->m_alphaQuery() : 1.0f;
        // For a balloon alpha of 0.4 under an inherited 0.8 the model gets 0.5. An inherited 0
        // cannot be divided by, so the alpha is then set as it is.
        b.model->m_modelAlpha = inherited != 0.0f ? alpha / inherited : alpha;
    }
    if (b.label != nullptr) b.label->SetAlpha(alpha);
}

void CActionGuideScene::StepFades()
{
    for (int i = 0; i < kBalloonCount; ++i) {
        Balloon& b = m_balloons[static_cast<size_t>(i)];
        // Only the current balloon rises while the others sink, which makes the cross-fade when a
        // new text picks another size. The step is counted in calls, not in seconds.
        const float step = m_shown && i == m_current ? kFadeStep : -kFadeStep;
        b.fade = std::clamp(b.fade + step, 0.0f, kFadeFrames);
        ApplyAlpha(b, b.fade / kFadeFrames);
    }
}

void CActionGuideScene::UpdatePositions()
{
    if (m_character != kNoCharacter) {
        const CCharaMng* charas = CCharaMng::GetInstance();
        // A character who has gone leaves the balloon where it last stood.
        if (const CCharaBase* chara = charas != nullptr ? charas->FindByCharaId(m_character) : nullptr) {
            const CharaVector& at = chara->GetPosition();
            for (Balloon& b : m_balloons) b.position = Eigen::Vector3f(at.x, at.y, at.z);
        }
    }
    const Eigen::Vector3f& offset = m_character != kNoCharacter ? kOverCharacter : kOverSpot;
    const pel::CUICamera* camera = pel::currentUICamera;
    const float scale = GetCamera().m_zoom != 0.0f ? GetCamera().m_zoom : 1.0f;
    for (Balloon& b : m_balloons) {
        if (b.model == nullptr) continue;
        if (camera != nullptr) {
            // Dividing by w gives -1 to 1 across the view, and half the camera's size turns that
            // into a distance from the centre: 0.5 at width 1280 and zoom 2 is 1280 * 0.5 / 2 *
            // 0.5 = 160.
            const Eigen::Vector4f clip = camera->m_viewProjection * (b.position + offset).homogeneous();
            const float x = float(camera->m_width) * 0.5f / scale * (clip.x() / clip.w());
            const float y = float(camera->m_height) * 0.5f / scale * (clip.y() / clip.w());
            // A point on the camera's plane has no place on the screen.
            if (std::isfinite(x) && std::isfinite(y)) b.model->m_root.m_translation = Eigen::Vector3f(x, y, 0.0f);
        }
        b.model->UpdateTransforms(nullptr, true);
    }
}

// Polls the binding, so a button reassigned in the options shows by the next update. Pad mask and
// key are remembered apart, and glyphs are written only when the value for the device in use has
// changed.
void CActionGuideScene::CheckGlyph()
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    const SystemOption* options = PlayOptions();
    if (icons == nullptr || options == nullptr) return;
    if (icons->IsGamePad()) {
        const uint32_t mask = options->GetPadBinding(kActionButton);
        if (static_cast<int32_t>(mask) != m_lastPadButton) ApplyPadGlyphs(mask);
    } else {
        const int32_t key = FindOrAddScanCodeKeyIcon(options->GetKeyBinding(kActionButton));
        if (key != m_lastKey) ApplyKeyGlyphs(key);
    }
}

void CActionGuideScene::ApplyPadGlyphs(uint32_t mask)
{
    m_lastPadButton = static_cast<int32_t>(mask);
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    if (icons == nullptr) return;
    const KeyIconUV uv = icons->GetButtonUV(ButtonMaskToGlyphIndex(mask));
    const bool pad = icons->IsGamePad();
    for (Balloon& b : m_balloons) {
        if (pad) {
            BindAtlas(b.glyph, icons->GetPadAtlas(), icons->GetPadAtlasName());
        } else {
            BindAtlas(b.glyph, icons->GetKeyAtlas(), icons->GetKeyAtlasName());
        }
        SetGlyphParam(b.glyph, "UTrans", uv.u);
        SetGlyphParam(b.glyph, "VTrans", uv.v);
        // Undoes the scale that a key glyph may have left on the same material.
        SetGlyphParam(b.glyph, "UScale", 1.0f);
        SetGlyphParam(b.glyph, "VScale", 1.0f);
    }
}

void CActionGuideScene::ApplyKeyGlyphs(int32_t key)
{
    m_lastKey = key;
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    if (icons == nullptr) return;
    const KeyIconUV uv = icons->GetKeyUV(key);
    for (Balloon& b : m_balloons) {
        BindAtlas(b.glyph, icons->GetKeyAtlas(), icons->GetKeyAtlasName());
        SetGlyphParam(b.glyph, "UTrans", uv.u);
        SetGlyphParam(b.glyph, "VTrans", uv.v);
        SetGlyphParam(b.glyph, "UScale", kKeyGlyphWidening * icons->GetKeyScaleU());
        SetGlyphParam(b.glyph, "VScale", icons->GetKeyScaleV());
    }
}

// Writes the glyphs without comparing them to the last ones, as is needed at construction and
// after a change of device.
void CActionGuideScene::ApplyCurrentGlyphs()
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    const SystemOption* options = PlayOptions();
    if (icons == nullptr || options == nullptr) return;
    if (icons->IsGamePad()) {
        ApplyPadGlyphs(options->GetPadBinding(kActionButton));
    } else {
        ApplyKeyGlyphs(FindOrAddScanCodeKeyIcon(options->GetKeyBinding(kActionButton)));
    }
}

void CActionGuideScene::Update(float seconds)
{
    StepFades();
    UpdatePositions();
    CheckGlyph();
    CRUIBaseScene::Update(seconds);
}

void CActionGuideScene::DrawOverlay(pel::CContext& context, const Eigen::Matrix4f& /*viewProjection*/)
{
    GetDepthState().Apply(context);
    // The models already sit at screen positions, so the view projection passed in is not used.
    CRUIBaseScene::Draw(context, GetCamera(), 0);
}

void CActionGuideScene::OnInputDeviceChanged()
{
    CRUIBaseScene::OnInputDeviceChanged();
    // CheckGlyph can miss this change: going from the pad back to a keyboard with the same key
    // bound as before, it finds nothing new while the pad's glyph is still on the balloons.
    ApplyCurrentGlyphs();
}
