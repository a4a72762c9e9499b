/*
 * Runs the calendar overlay as a scene task: it loads the archive, builds the window tree and
 * links the top bar with the month page. An arrow tap goes from its touch object to the scene,
 * which passes it into the window tree, and the bar then turns it into a month event. Titles
 * travel the other way, from the month page through a handler that the bar installs. The scene
 * holds both the tree and the archive loader, and the tree has to go first.
 */
#include "game/scenes/mapview/ccalendarscene.h"

#include <new>

#include "render/device/cdevice.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr int32_t kHeadingMessage = 35000031;
constexpr int kArrowGlyphPrevious = 6;
constexpr int kArrowGlyphNext = 7;
constexpr float kPadGlyphScale = 1.0f;
constexpr float kKeyGlyphScale = 1.2f;

SWindowObjDesc TopMenuDesc()
{
    const char* model = CCalendar_000_TopMenu::kModelName;
    SWindowObjDesc desc;
    // Order matters in both lists. SetMonthTitle writes the year to label 0 (node 5) and the
    // season to label 1 (node 8), replacing the heading message set here, and the constructor
    // takes the first child as the month page.
    desc.Set(model, 0, -1, 0.0f, {{CCalendar_000_TopMenu::kChangeClip, 1.0f, 1.0f, 0, 0, model}}, "", "", "",
             {CalendarLabel(5, kHeadingMessage, 0), CalendarLabel(8, kHeadingMessage, 0)},
             {{-1, &CCalendar_100_Main::Create, 0}, {-1, &CCalendar_110_Desc::Create, 0}}, {});
    return desc;
}

} // namespace

SWindowObjLabel CalendarLabel(int32_t node, int32_t messageId, int32_t align)
{
    return WindowLabel(node, messageId, align);
}

CCalendar_000_TopMenu::CCalendarTopMenuObjTouch::CCalendarTopMenuObjTouch(CRUIBaseScene* scene, int32_t eventId_,
                                                                          pel::CBone* node)
    : CObjTouch(scene, nullptr, NodeTouchDesc(eventId_, node))
{
}

// The arrow reports to the scene instead of the bar, so a tap takes the same path as other touch
// events; the parameter is dropped and 0 is sent.
void CCalendar_000_TopMenu::CCalendarTopMenuObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event,
                                                              int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CCalendar_000_TopMenu::CCalendar_000_TopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, TopMenuDesc())
{
    if (m_model != nullptr) {
        m_model->SetNodeKeyGlyph(kPreviousArrowItem, kArrowGlyphPrevious, kPadGlyphScale, kKeyGlyphScale);
        m_model->SetNodeKeyGlyph(kNextArrowItem, kArrowGlyphNext, kPadGlyphScale, kKeyGlyphScale);
    }
    // A borrowed pointer, since the children list keeps the page alive. If the first child is of
    // another type the cast gives null, and the bar then works without titles and never shows
    // itself disabled.
    if (!children.empty()) m_monthPage = dynamic_cast<CCalendar_100_Main*>(children.front().get());
    if (m_monthPage != nullptr) {
        // This only stores the handler; the title changes when the page next calls it.
        m_monthPage->SetTitleHandler([this](const std::u16string& year, const std::u16string& season, int32_t id,
                                            bool hasPrevious, bool hasNext) {
            SetMonthTitle(year, season, id, hasPrevious, hasNext);
        });
    }
    if (scene == nullptr) return;
    CObjTouchMng& touches = scene->GetTouchMng();
    touches.SetEnable(true);
    const auto node = [this](int index) {
        return m_model != nullptr ? m_model->GetNode(static_cast<size_t>(index)) : nullptr;
    };
    // The tap nodes (16 and 14) are not the arrow items (12 and 11) that carry the glyphs and the
    // dimming. Without a model the node is null.
    touches.Add(std::make_shared<CCalendarTopMenuObjTouch>(scene, CalendarEvents::kNextArrow, node(kNextArrowTapNode)));
    touches.Add(
        std::make_shared<CCalendarTopMenuObjTouch>(scene, CalendarEvents::kPreviousArrow, node(kPreviousArrowTapNode)));
}

std::shared_ptr<CRUIBaseObj> CCalendar_000_TopMenu::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t)
{
    return std::make_shared<CCalendar_000_TopMenu>(scene, parentWindow_);
}

void CCalendar_000_TopMenu::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (event == CalendarEvents::kPreviousArrow) {
        SendEvent(CalendarEvents::kPreviousMonth, 0);
    } else if (event == CalendarEvents::kNextArrow) {
        SendEvent(CalendarEvents::kNextMonth, 0);
    }
}

void CCalendar_000_TopMenu::UpdateOpened(float /*seconds*/)
{
    const bool disabled = m_monthPage != nullptr && m_monthPage->IsDisabledInTree();
    // Only the look: the disabled byte is what the month page inherits,
    // and the page would never come back from it.
    m_modelDisabled = disabled;
    SetModelDisabled(disabled);
    // Cancel counts only while the month page is enabled, so a press meant for a window above the
    // page does not end the whole calendar.
    if (!disabled && input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0 && m_scene != nullptr) {
        pel::CTaskMng::KillTask(m_scene);
    }
}

void CCalendar_000_TopMenu::SetMonthTitle(const std::u16string& year, const std::u16string& season, int32_t seasonId,
                                          bool hasPrevious, bool hasNext)
{
    SetLabelText(0, year);
    SetLabelText(1, season);
    // The id indexes a table of four, so any other value leaves the previous season picture in
    // place.
    if (seasonId >= 0 && seasonId < 4) SetItemTexture(kSeasonItem, kSeasonTextures[seasonId]);
    // Dimming changes only the alpha. The touch targets stay active, so a tap on a dimmed arrow
    // still sends its month event and the receiver has to enforce the limits.
    SetNodeAlpha(kPreviousArrowItem, hasPrevious ? 1.0f : kDimmedAlpha);
    SetNodeAlpha(kNextArrowItem, hasNext ? 1.0f : kDimmedAlpha);
}

CCalendarScene::CCalendarScene() : CRUIBaseScene(Options{1, 1})
{
    const std::string& path = pel::GetResourcePath(kArchive, false);
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CCalendarScene::~CCalendarScene()
{
    // The instance is cleared before anything is torn down, then the windows go while the scene
    // they point to still exists.
    ReplaceInstance(nullptr);
    m_root.reset();
    // The models came from the archive: they go before it.
    DeleteControls();
    ReleaseModels();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CCalendarScene::Construct() { return new (std::nothrow) CCalendarScene; }

void CCalendarScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CCalendarScene::Construct); }

CCalendar_000_TopMenu* CCalendarScene::GetTopMenu() const
{
    // The root is null until OnLoaded has run, so callers must expect null before that.
    if (!m_root || m_root->GetChildren().empty()) return nullptr;
    return dynamic_cast<CCalendar_000_TopMenu*>(m_root->GetChildren().front().get());
}

void CCalendarScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    if (CBtnGuide* guide = GetButtonGuide()) {
        // Removing the newest entry first makes the calendar's type replace it rather than stack
        // on top of it; the check is needed because pop_back on an empty vector is undefined.
        if (!guide->m_types.empty()) guide->m_types.pop_back();
        guide->PushGuide(kGuideType);
    }
    m_root = CUIWindowObj::CreateTree(this, {true, {{&CCalendar_000_TopMenu::Create, 0, false}}});
    if (!m_root->GetChildren().empty()) {
        // The open event goes out only once the tree is complete, so the bar already has its month
        // page and title handler when it arrives.
        auto* first = dynamic_cast<CUIWindowObj*>(m_root->GetChildren().front().get());
        CUIWindowObj::SendEventTo(first, m_root.get(), CalendarEvents::kOpen, 0, true, 0, 0);
    }
}

void CCalendarScene::Render()
{
    if (!pel::HasDevice()) return;
    pel::CContext* context = pel::GetDevice()->GetContext();
    if (context != nullptr) Draw(*context, GetCamera(), 0);
}

void CCalendarScene::OnTouchEvent(int event, int /*param*/)
{
    if (!m_root || m_root->GetChildren().empty()) return;
    auto* first = dynamic_cast<CUIWindowObj*>(m_root->GetChildren().front().get());
    CUIWindowObj::SendEventTo(first, m_root.get(), event, 0, true, 0, 0);
}
