// The field HUD scene and its date panel: season, day, weekday, clock and weather.
#include "game/scenes/hud/cmainscene.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <Eigen/Core>

#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainunderpanel.h"
#include "game/scenes/hud/cmoney.h"
#include "game/scenes/hud/hudkit.h"
#include "game/talk/cadvscene.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "sys/releasedeferred.h"
#include "ui/cuicontrol.h"
#include "ui/cuimodel.h"
#include "ui/cuinumericlabel.h"
#include "ui/gamestate/calendarletterview.h"

namespace {

// Steps and draws the field HUD: a date panel with its own model, labels and control manager, and
// a scene that holds the panels over one layout model. Date values pass through the calendar view
// into label texts, and icons are swapped by binding another texture to a material. The scene
// works with two flags: updates stop as soon as m_shown falls, while drawing tests
// m_shownLastFrame and copies m_shown into it afterwards. Panels are built after the layout model
// and must be gone before it is released.
struct LabelRow {
    const char* node;
    bool perGlyphStates;
    int glyphs;
    int align;
    bool markup;
};

// A row's position is its label index, so the rows must keep the order of LabelIndex. The hour
// label is set up like the others, but the whole time, hour included, is written to the clock
// label.
constexpr LabelRow kLabelRows[CMainSeasonPanel::kLabelCount] = {
    {"pos_txt_DEF_season", true, 50, 0, true},
    {"pos_txt_DEF_day", false, 50, 0, true},
    {"pos_txt_K3_hour", false, 50, 0, false},
    {"pos_txt_DEF_ampm", true, 100, 1, false},
};

// The clip step and the transforms of a layout model.
void StepModel(pel::CUIModel* model, float seconds)
{
    if (model == nullptr) return;
    model->UpdateClips(seconds);
    model->UpdateTransforms(nullptr, true);
}

// A missing name leaves no texture, not the cache's placeholder.
pel::CTexture* FindNamedTexture(const char* name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    return texture != pel::GetTextureFallback() ? texture : nullptr;
}

// The names are literals: the material keeps a view of them.
void BindTexture(pel::CMaterial* material, pel::CTexture* texture, const char* name)
{
    if (material == nullptr || material->m_textures.empty()) return;
    pel::MaterialSampler& binding = material->m_textures[0];
    binding.texture = texture;
    binding.textureName = name;
}

// Makes a camera the current UI camera for a scope.
class CameraScope {
public:
    // The destructor restores the previous camera on each way out of a scope, early returns
    // included, and nested scopes unwind in the right order.
    explicit CameraScope(pel::CUICamera& camera) : m_previous(pel::currentUICamera) { pel::currentUICamera = &camera; }
    ~CameraScope() { pel::currentUICamera = m_previous; }
    CameraScope(const CameraScope&) = delete;
    CameraScope& operator=(const CameraScope&) = delete;

private:
    pel::CUICamera* m_previous;
};

Eigen::Matrix4f ParentMatrix(const pel::CUIModel* model)
{
    // Without a layout model the labels are updated against an identity parent.
    return model != nullptr ? model->m_root.m_world : Eigen::Matrix4f::Identity();
}

} // namespace

// The date panel.

CMainSeasonPanel::CMainSeasonPanel() = default;

// The manager holds bare pointers to labels that m_labels owns, so it is emptied and destroyed
// before them.
CMainSeasonPanel::~CMainSeasonPanel()
{
    // The labels hang on the model's nodes: they go first.
    if (m_ui != nullptr) m_ui->Clear();
    m_ui.reset();
    for (std::unique_ptr<CAdvUILabel>& label : m_labels) label.reset();
    pel::ReleaseDeferred(m_model);
}

void CMainSeasonPanel::Build(pel::CUIModel* hudModel)
{
    // The manager doubles as the built mark: a second call changes nothing and keeps the first HUD
    // model.
    if (m_ui != nullptr) return;
    // 1.
    m_hudModel = hudModel;
    // From here the panel owns the model through a bare pointer, which its destructor hands to the
    // deferred release.
    m_model = hudkit::BuildModel(kModelName).release();
    if (m_model != nullptr) m_model->UpdateTransforms(nullptr, true);
    m_ui = std::make_unique<pel::CUIManager>();

    // 2.
    m_colour = ColorFromRGBA8(kTextColour);

    // 3.
    for (int i = 0; i < kSeasonIcons; ++i) m_seasonTextures[static_cast<size_t>(i)] = FindNamedTexture(kSeasonTextures[i]);
    if (m_model != nullptr) {
        // Both materials are picked by fixed index and later get the same icon. A layout with its
        // materials in another order would show the season icon on the wrong part.
        m_seasonMaterials[0] = m_model->GetMaterial(1);
        m_seasonMaterials[1] = m_model->GetMaterial(2);
        for (const std::unique_ptr<pel::CMeshDraw>& mesh : m_model->m_meshes) {
            if (mesh == nullptr || mesh->m_node == nullptr) continue;
            // The match is on part of the node's name and the loop does not stop at a hit, so the
            // last matching mesh wins. With no match the material stays null and BindTexture skips
            // it.
            if (mesh->m_node->GetName().find(kWeatherNode) != std::string::npos) m_weatherMaterial = mesh->m_material;
        }
    }
    for (int i = 0; i < kWeatherKinds; ++i) m_weatherTextures[static_cast<size_t>(i)] = FindNamedTexture(kWeatherTextures[i]);

    // 4.
    BindTexture(m_weatherMaterial, m_weatherTextures[0], kWeatherTextures[0]);

    // 5.
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelRow& row = kLabelRows[i];
        auto label = std::make_unique<CAdvUILabel>();
        label->Setup(m_model, row.node, row.perGlyphStates, row.glyphs, false);
        label->SetAlign(row.align);
        label->SetColor(m_colour.r, m_colour.g, m_colour.b, m_colour.a);
        label->SetTextNarrow("");
        label->SetVisible(true);
        label->m_markupEnabled = row.markup;
        m_ui->AddControl(label.get());
        m_labels[static_cast<size_t>(i)] = std::move(label);
    }
    // The loop gave all four labels the panel's text colour; these two are set to white and so
    // must come after it.
    m_labels[kHourLabel]->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_labels[kClockLabel]->SetColor(1.0f, 1.0f, 1.0f, 1.0f);

    // 6.
    m_lastHour = m_lastMinute = kNoTime;
    const CalendarDate start{0, 0, 0, 0, 0, 0};
    m_date = start;
    // These calls fill labels and materials made in the steps above, so they stay last. The time
    // is forced so that a first text is always laid out.
    SetSeason(start.season, start.day);
    SetDayText(start);
    SetTimeText(start.hour, start.minute, true, true);
}

void CMainSeasonPanel::Update(float seconds)
{
    // 1.
    m_time += seconds * 60.0f;
    // The clock counts in sixtieths of a second and the excess is dropped at the wrap: 99.5 plus 1
    // gives 0, not 0.5.
    if (m_time >= kLoopFrames) m_time = 0.0f;
    // 2.
    if (m_model != nullptr) {
        if (pel::CAnimation* first = m_model->GetAnimation(0)) first->Apply(m_time, 1.0f);
        m_model->UpdateTransforms(nullptr, true);
    }
    // The controls follow the transform update because the labels hang on this model's nodes and
    // would otherwise trail the animation by one update.
    if (m_ui != nullptr) m_ui->UpdateControls(ParentMatrix(m_hudModel));
    // 3.
    if (CAdvUILabel* season = GetLabel(kSeasonLabel)) {
        if (CAdvBitmapFont* font = season->GetFont()) font->AddAllGlyphAlpha(1.0f);
    }
}

void CMainSeasonPanel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_model != nullptr) m_model->Draw(context, camera);
    if (m_ui != nullptr) m_ui->DrawControls(context, camera, false);
}

void CMainSeasonPanel::SetDate(const CalendarDate& date)
{
    m_date = date;
    SetSeason(date.season, date.day);
    SetDayText(date);
    SetTimeText(date.hour, date.minute, false, (date.minute & 1) != 0);
}

// The markup is read before the text is set and laid out, and its runs are cleared last so that
// none remain for the next text. The clock does not come through here, since its row has markup
// off.
void CMainSeasonPanel::SetLabelText(int index, std::u16string text)
{
    CAdvUILabel* label = GetLabel(index);
    if (label == nullptr) return;
    label->ApplyMarkup(text, nullptr);
    label->SetTextW(text);
    label->Invalidate();
    label->ClearMarkupRuns();
}

void CMainSeasonPanel::SetSeason(int32_t season, int32_t day)
{
    // 1.
    const CalendarLetterView* view = GetCalendarLetterView();
    SetLabelText(kSeasonLabel, view->GetStyledSeasonName(season));
    // 2. A season a save holds outside 0..3 shows spring's icon.
    int32_t icon = season >= 0 && season < kFestivalIcon ? season : 0;
    // The event test comes after the range fallback and overrides it: season 7 falls back to icon
    // 0, but on an event day icon 4 is shown. Season 4 also falls back to 0, so only an event
    // selects the festival icon. The name and event lookups still get the season unchanged.
    if (view->HasCalendarEvent(season, day)) icon = kFestivalIcon;
    // 3.
    const size_t i = static_cast<size_t>(icon);
    for (pel::CMaterial* material : m_seasonMaterials) BindTexture(material, m_seasonTextures[i], kSeasonTextures[i]);
}

// Days count from 0, so day 8 reads as 9 and gets a leading space, while day 9 reads as 10 and
// gets none. The sum is made in 64 bits so that the largest day cannot overflow.
void CMainSeasonPanel::SetDayText(const CalendarDate& date)
{
    // 1.
    std::u16string text =
        GetCalendarLetterView()->FormatDateText(date, GetNumberFormatKind(), u" ", false, false, true, true, true);
    // 2.
    if (int64_t{date.day} + 1 < 10) text.insert(0, 1, u' ');
    // 3.
    SetLabelText(kDayLabel, std::move(text));
}

// The colon argument counts only when the time changed or the call is forced, so with SetDate the
// colon changes with the minute and not within it. The last time is kept in two bytes with 0xFF
// for none, so hour and minute must stay below 255.
void CMainSeasonPanel::SetTimeText(int32_t hour, int32_t minute, bool force, bool colon)
{
    // 1.
    if (hour == m_lastHour && minute == m_lastMinute && !force) return;
    // 2.
    const int kind = GetTimeFormatKind();
    std::u16string text = GetCalendarLetterView()->FormatClockText(hour, minute, kind, true);
    // 3.
    switch (kind) {
    case 0:
    case 2: {
        const size_t am = text.find(u"AM");
        const size_t pm = text.find(u"PM");
        const size_t marker = std::min(am, pm);
        // A missing marker is npos, the largest value, so the minimum picks the one that is
        // present. "AM9:30" has it at 0 and becomes "AM 9:30". Without a marker the space goes
        // after the first character, or at 0 in an empty text, where a higher position would
        // throw.
        text.insert(marker != std::u16string::npos ? marker + 2 : std::min<size_t>(1, text.size()), 1, u' ');
        break;
    }
    case 1:
    case 3:
    case 4: text.insert(0, 1, u' '); break;
    default: break;
    }
    // 4.
    const int32_t moved = std::abs((hour * 60 + minute) - (m_lastHour * 60 + m_lastMinute));
    // A jump of ten minutes or more shows the colon whatever the argument says: 10:00 to 10:10
    // does, 10:00 to 10:02 leaves it to the argument. Midnight counts as a jump (1439), and so
    // does the first text after kNoTime. The old time is needed here, so it is overwritten only
    // afterwards.
    m_colonShown = moved >= 10 || colon;
    // 5.
    m_lastHour = static_cast<uint8_t>(hour);
    m_lastMinute = static_cast<uint8_t>(minute);
    CAdvUILabel* label = GetLabel(kClockLabel);
    if (label == nullptr) return;
    label->SetTextW(text);
    label->Invalidate();
    // 6. The layout above rebuilt the glyphs: their alphas are set after
    // it, so that the hidden colon stays hidden until the next text.
    const size_t at = text.find(u':');
    if (at == std::u16string::npos) return;
    if (CAdvBitmapFont* font = label->GetFont()) {
        font->SetAllGlyphAlpha(1.0f);
        // The index is taken after the space was inserted, so it matches the text laid out: in "AM
        // 9:30" the colon is glyph 4.
        if (!m_colonShown) font->SetGlyphAlpha(static_cast<int>(at), 0.0f);
    }
}

void CMainSeasonPanel::SetWeatherIcon(int32_t weather)
{
    // The corrected index is what is stored, so GetWeatherIndex answers 0 after a call with 7.
    m_weather = weather >= 0 && weather < kWeatherKinds ? weather : 0;
    const size_t i = static_cast<size_t>(m_weather);
    BindTexture(m_weatherMaterial, m_weatherTextures[i], kWeatherTextures[i]);
}

// The HUD.

CMainScene::CMainScene() : CRUIBaseScene(Options{})
{
    // 1.
    m_shown = m_shownLastFrame = true;
    // 2.
    m_model = hudkit::BuildModel(kModelName);
    // The layout model gets its transforms before any panel is built on it.
    StepModel(m_model.get(), 0.0f);
    // 3.
    m_heroGauge = std::make_unique<CMainHeroGauge>();
    m_heroGauge->Build(m_model.get());
    m_equipPanel = std::make_unique<CMainEquipPanel>();
    m_equipPanel->CreateTouchButtons(this);
    m_itemBar = std::make_unique<CMainItemBar>();
    m_itemBar->Build(m_model.get());
    // The cells are built before their touch areas are registered. Their ids count up from
    // kItemTouchEvent, which OnTouchEvent subtracts again.
    m_itemBar->RegisterTouch(this, kItemTouchEvent);
    m_seasonPanel = std::make_unique<CMainSeasonPanel>();
    m_seasonPanel->Build(m_model.get());
    m_money = std::make_unique<CMoney>();
    m_money->Build(m_model.get());
    m_underPanel = std::make_unique<CMainUnderPanel>();
    // 4.
    StepModel(m_model.get(), 1.0f);
    m_shown = m_shownLastFrame = true;
}

// The panels are reset by hand, in reverse order of building, because members are destroyed only
// after this body, when the layout model would already have been released.
CMainScene::~CMainScene()
{
    m_hideRequests.clear();
    // The panels' touch buttons leave the scene's UI manager as they go.
    m_underPanel.reset();
    m_money.reset();
    m_seasonPanel.reset();
    m_itemBar.reset();
    m_equipPanel.reset();
    m_heroGauge.reset();
    // After the panels: without a release thread it goes at once, and the
    // panels read its transform until they are gone.
    pel::ReleaseDeferred(m_model.release());
}

void CMainScene::Draw() { Render(); }

bool CMainScene::Render()
{
    pel::CContext* context = pel::HasDevice() ? pel::GetDevice()->GetContext() : nullptr;
    if (context == nullptr) {
        // Without a context nothing is drawn, but the flag moves on as in DrawParts, so hiding
        // takes effect the same way.
        m_shownLastFrame = m_shown;
        return m_shownLastFrame;
    }
    CameraScope scope(GetCamera());
    DrawParts(*context, GetCamera());
    return m_shownLastFrame;
}

void CMainScene::DrawParts(pel::CContext& context, const pel::geom::Camera& camera)
{
    // After Hide the next draw still shows the panels once, and the one after it shows none. Each
    // call moves the flag on, so a second call in the same frame uses up that extra draw.
    if (m_shownLastFrame) {
        if (m_heroGauge != nullptr) m_heroGauge->Draw(context, camera);
        if (m_equipPanel != nullptr) m_equipPanel->Draw(context, camera, false);
        if (m_itemBar != nullptr) m_itemBar->Draw(context, camera);
        if (m_seasonPanel != nullptr) m_seasonPanel->Draw(context, camera);
        if (m_money != nullptr) m_money->Draw(context, camera);
        if (m_underPanel != nullptr) m_underPanel->Draw(context, camera);
    }
    m_shownLastFrame = m_shown;
}

// The base scene is stepped even while the HUD is hidden; only the panels and the layout model
// stand still.
void CMainScene::UpdateObjects(float seconds)
{
    // 1.
    CameraScope scope(GetCamera());
    // 2.
    CRUIBaseScene::UpdateObjects(seconds);
    // 3.
    if (!m_shown) return;
    if (m_heroGauge != nullptr) m_heroGauge->Step(seconds);
    if (m_itemBar != nullptr) m_itemBar->Update();
    if (m_seasonPanel != nullptr) m_seasonPanel->Update(seconds);
    if (m_equipPanel != nullptr) m_equipPanel->Update(seconds);
    if (m_money != nullptr) m_money->Update();
    // The layout model steps after the panels, so the date panel's labels used its root transform
    // from before this step.
    StepModel(m_model.get(), seconds);
    // 4. The scope puts the previous camera back.
}

void CMainScene::OnTouchEvent(int event, int /*param*/)
{
    // The range holds 100 ids: 0x41F30005 is cell 5. Ids in it never reach the carousel tests
    // below.
    if (event >= kItemTouchEvent && event < kItemTouchEvent + kItemTouchIds) {
        // The strip ignores cells past its 24.
        if (m_itemBar != nullptr) m_itemBar->OnCellTouched(event - kItemTouchEvent);
        return;
    }
    if (m_equipPanel == nullptr) return;
    // The tap only leaves a request on the panel, and a later tap overwrites it.
    if (event == kNextToolEvent) m_equipPanel->touchRequest = CMainEquipPanel::kTouchNext;
    if (event == kPreviousToolEvent) m_equipPanel->touchRequest = CMainEquipPanel::kTouchPrevious;
}

void CMainScene::RefreshItems()
{
    if (m_itemBar != nullptr) {
        m_itemBar->RefreshItems();
        m_itemBar->RefreshCursor();
    }
    if (m_equipPanel != nullptr) m_equipPanel->UpdateCarousel();
}

void CMainScene::SetMineFloor(int32_t floor, bool visible)
{
    if (m_underPanel == nullptr) return;
    m_underPanel->SetFloor(floor);
    // SetFloor turns the panel on by itself, so the wanted state is written after it. In the other
    // order a call with visible false would still show the panel.
    m_underPanel->shown = visible;
}

bool CMainScene::ContainsPoint(int x, int y) const
{
    // The camera and the controls are only read here.
    auto& self = const_cast<CMainScene&>(*this);
    CameraScope scope(self.GetCamera());
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    // Only controls in the scene's own manager count. The date panel's labels sit in a separate
    // one and do not hold a point. The shown flag is not consulted.
    for (pel::CUIControl* control : self.GetUIManager().m_controls) {
        if (control != nullptr && control->IsLive() &&
            control->HitTest(identity, static_cast<float>(x), static_cast<float>(y))) {
            return true;
        }
    }
    return false;
}

void CMainScene::SetMoneyValue(int32_t amount)
{
    if (m_money == nullptr) return;
    if (pel::CUINumericLabel* number = m_money->GetNumericLabel()) number->SetValue(amount);
}

// Neither shown flag is tested, so the money can be drawn while the HUD is hidden.
void CMainScene::DrawMoney(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_money != nullptr) m_money->Draw(context, camera);
}

// This comes on top of the step UpdateObjects makes while the HUD is shown, so doing both in a
// frame advances the gauge twice.
void CMainScene::UpdateHeroGauge(float seconds)
{
    if (m_heroGauge != nullptr) m_heroGauge->Step(seconds);
}

void CMainScene::DrawHeroGauge(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_heroGauge != nullptr) m_heroGauge->Draw(context, camera);
}

// One call removes one entry: a key added twice stays in the list until it is removed twice.
void CMainScene::RemoveHideRequest(uint32_t key)
{
    const auto it = std::find(m_hideRequests.begin(), m_hideRequests.end(), key);
    if (it != m_hideRequests.end()) m_hideRequests.erase(it);
}
