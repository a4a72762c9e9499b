// The frisbee ranking scene: its rows of rank, crown, face, name and distance.
#include "game/minigame/cfrisbeerankingscene.h"

#include <cstdio>
#include <new>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/minigameview.h"
#include "ui/scene/cbtnguide.h"

namespace {

// Builds the frisbee ranking screen and closes it again on cancel. RebuildList turns the rival
// table into FrisbeeRankingRow entries, RanksOf gives them their places, and OnLoaded hands the
// list to the window, which makes one row object per entry. The scene runs on a member function
// pointer: IdleState until loading is done, WaitState until cancel is pressed, then CloseState,
// which plays the closing clip and ends the task. RebuildList must have filled m_ranking before
// OnLoaded creates the window, because the rows take their texts once, in their constructors.
constexpr float kRankingBlend = 0.1f;
constexpr float kRankingClipSpeed = 2.0f;
constexpr float kRankingClosed = 0.99f;

// Passes a missing model on as a null node, so callers need only one check on the result.
pel::CBone* RankingNode(pel::CUIShopModel* model, int node)
{
    return model != nullptr ? model->GetNode(size_t(node)) : nullptr;
}

// Widens byte by byte, which is right for ASCII text only. The cast through unsigned char keeps
// bytes above 127 from being sign-extended.
std::u16string RankingWiden(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p != 0; ++p) out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

// ---- row ----

CMgObj_frisbee_content::CMgObj_frisbee_content(CRUIBaseScene* scene, pel::CBone* parentNode,
                                               const FrisbeeRankingRow& row, int index)
    : CRUIShopObj(scene)
{
    m_work[0] = index;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // Hanging the row's root under the window's node makes the row follow the window when that
    // moves.
    if (pel::CBone* root = RankingNode(m_model, 0); root != nullptr && parentNode != nullptr) {
        pel::geom::AddChildNode(parentNode, root);
    }
    // Without a model there are no nodes to bind, so the three label pointers stay null and the
    // getters return null.
    if (m_model == nullptr) return;
    // The alternate-row look.
    if ((index & 1) != 0 && !m_model->m_materialParams.empty()) {
        if (float* value = m_model->m_materialParams[0][0]) *value = kOddRowValue;
    }
    CMessage* message = CMessage::GetInstance();
    SLabelDesc rank;
    rank.model = m_model;
    rank.textNodeIndex = kRankNode;
    rank.messageId = kPlaceholder;
    rank.align = 2;
    m_rank = CreateLabel(rank);
    if (m_rank != nullptr) {
        // Ranks are stored from 0 and shown from 1, so rank 0 reads as 1. Tied rows show the same
        // number.
        m_rank->SetTextW(message != nullptr ? message->Format(kRankMessage, row.rank + 1) : std::u16string());
    }
    SLabelDesc name;
    name.model = m_model;
    name.textNodeIndex = kNameNode;
    name.messageId = kPlaceholder;
    name.align = 1;
    m_name = CreateLabel(name);
    if (m_name != nullptr) {
        m_name->SetTextW(row.name);
        if (row.isPlayer != 0) {
            m_name->SetColor(kPlayerColour[0], kPlayerColour[1], kPlayerColour[2], kPlayerColour[3]);
        }
    }
    if (const MinigameView* view = GetMinigameView()) SetItemTexture(view->GetDogKindFace(row.kind), kFaceNode);
    // The crown follows the rank and not the row index: two rows tied at rank 0 both get the first
    // crown, and the row after them, at rank 2, gets the copper one. From rank 3 on the node is
    // hidden.
    if (const char* crown = CrownOf(row.rank)) {
        SetItemTexture(crown, kCrownNode);
    } else if (pel::CBone* node = RankingNode(m_model, kCrownNode)) {
        pel::SetNodeVisible(node, false);
    }
    SLabelDesc distance;
    distance.model = m_model;
    distance.textNodeIndex = kDistanceNode;
    distance.messageId = kPlaceholder;
    distance.align = 2;
    m_distance = CreateLabel(distance);
    if (m_distance != nullptr) {
        const int32_t language = message != nullptr ? message->GetLanguage() : 0;
        // With no message object the group falls back to 1, which keeps FormatDistance out of its
        // decimal comma branch.
        const int32_t group = message != nullptr ? message->GetFontGroup() : 1;
        m_distance->SetTextW(FormatDistance(row.score, language, group));
    }
}

CMgObj_frisbee_content::~CMgObj_frisbee_content() = default;

// Divides the tenths for display: 1234 gives "123.4M", or "123,4m" when the font group is 0 and
// the language uses a decimal comma. The longest int32_t value fits easily into the 32 bytes.
std::u16string CMgObj_frisbee_content::FormatDistance(int32_t tenths, int32_t language, int32_t fontGroup)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2.1fM", static_cast<double>(tenths) / 10.0);
    std::u16string out = RankingWiden(text);
    if (fontGroup == 0 && CMessage::HasDecimalComma(language)) {
        // Replacing single characters is enough, since the text holds nothing but digits, perhaps
        // a minus sign, one point and the unit.
        for (char16_t& c : out) {
            if (c == u'.') c = u',';
            if (c == u'M') c = u'm';
        }
    }
    return out;
}

const char* CMgObj_frisbee_content::CrownOf(int32_t rank)
{
    switch (rank) {
    case 0: return "mybookshelf_Book_crown";
    case 1: return "frisbee_crown_silver";
    case 2: return "frisbee_crown_copper";
    default: return nullptr;
    }
}

// ---- window ----

CMgObj_frisbee_window_01::CMgObj_frisbee_window_01(CRUIBaseScene* scene, const std::vector<FrisbeeRankingRow>& list,
                                                   pel::CBone* parentNode)
    : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        m_model->PlayMotion(0, kRankingBlend);
        const std::string file(kModelName);
        // The two clips are neighbouring stretches of one motion: frames 2 to 20 open the window
        // and 20 to 38 close it. CloseState looks the second one up by the name "Close".
        const pel::UIClipDef clips[] = {{"Open", 2.0f, 20.0f, 0, 0, file.c_str()},
                                        {"Close", 20.0f, 38.0f, 0, 0, file.c_str()}};
        m_model->SetClipTable(clips, 2);
        m_model->SetClipSpeed("Open", kRankingClipSpeed);
        m_model->SetClipSpeed("Close", kRankingClipSpeed);
        m_model->PlayClip("Open");
        m_model->SetClipActive("Open", true);
        SLabelDesc title;
        title.model = m_model;
        title.textNodeIndex = kTitleNode;
        title.messageId = kTitleMessage;
        CreateLabel(title);
    }
    // The table always gives ten rows; a shorter list leaves the rest out.
    for (int i = 0; i < kRowCount && size_t(i) < list.size(); ++i) {
        // Row i hangs under node kFirstRowNode + i, so the ten rows use nodes 6 to 15. The window
        // keeps a shared reference besides the one given to the scene.
        m_rows[size_t(i)] = std::make_shared<CMgObj_frisbee_content>(scene, RankingNode(m_model, kFirstRowNode + i),
                                                                     list[size_t(i)], i);
        if (scene != nullptr) scene->AddObject(m_rows[size_t(i)]);
    }
    // Runs only when a parent is given; the zeroed translation then puts the window at the
    // parent's origin. OnLoaded passes null, so there the root keeps its own position.
    if (pel::CBone* root = RankingNode(m_model, 0); root != nullptr && parentNode != nullptr) {
        pel::geom::AddChildNode(parentNode, root);
        root->m_translation = Eigen::Vector3f::Zero();
    }
}

CMgObj_frisbee_window_01::~CMgObj_frisbee_window_01() = default;

// Returns null for an index outside 0 to 9 and also for a slot that a short list left unfilled.
CMgObj_frisbee_content* CMgObj_frisbee_window_01::GetRow(int i) const
{
    return i >= 0 && i < kRowCount ? m_rows[size_t(i)].get() : nullptr;
}

// ---- scene ----

CFrisbeeRankingScene::CFrisbeeRankingScene()
{
    stateFunc = &BaseStep;
    const std::string& path = pel::GetResourcePath(kArchive, false);
    // An empty path or a failed allocation leaves m_loader null, which the destructor allows for.
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    SetState(&CFrisbeeRankingScene::IdleState);
}

CFrisbeeRankingScene::~CFrisbeeRankingScene()
{
    m_window.reset();
    m_ranking.clear();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CFrisbeeRankingScene::Construct() { return new (std::nothrow) CFrisbeeRankingScene; }

void CFrisbeeRankingScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CFrisbeeRankingScene::Construct); }

// Clearing m_work makes every state start at step 0; CloseState counts its steps there.
void CFrisbeeRankingScene::SetState(State state)
{
    m_state = state;
    m_work.fill(0);
}

void CFrisbeeRankingScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    UpdateObjects(seconds);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

// Compares neighbours only, so equal scores must stand next to each other in the table; nothing is
// sorted here. Scores 500, 500, 480, 480, 470 give ranks 0, 0, 2, 2, 4.
std::vector<int32_t> CFrisbeeRankingScene::RanksOf(const std::vector<int32_t>& scores)
{
    std::vector<int32_t> ranks(scores.size(), 0);
    for (size_t i = 1; i < scores.size(); ++i) {
        ranks[i] = scores[i] == scores[i - 1] ? ranks[i - 1] : int32_t(i);
    }
    return ranks;
}

void CFrisbeeRankingScene::RebuildList()
{
    m_ranking.clear();
    const MinigameView* view = GetMinigameView();
    CMessage* message = CMessage::GetInstance();
    std::vector<int32_t> scores;
    for (int32_t i = 0; i < CMgObj_frisbee_window_01::kRowCount; ++i) {
        const MinigameView::FrisbeeRivalRow rival =
            view != nullptr ? view->GetFrisbeeRival(i) : MinigameView::FrisbeeRivalRow{};
        FrisbeeRankingRow row;
        row.score = rival.score;
        // Ids 1 to 30 are rivals. The name message is kRivalNames plus the id, and the kinds
        // repeat every ten: id 1 gives 58, id 10 gives 67, id 11 gives 58 again. Any other id
        // marks the player's row.
        if (rival.id >= 1 && rival.id <= 30) {
            row.name = message != nullptr ? message->GetText(uint32_t(kRivalNames + rival.id)) : std::u16string();
            row.kind = 58 + (rival.id - 1) % 10;
        } else {
            const int32_t chosen = view != nullptr ? view->GetChosenDogEntry() : -1;
            const std::optional<MinigameView::FrisbeeDog> dog =
                chosen >= 0 && view != nullptr ? view->GetFrisbeeDog(chosen) : std::nullopt;
            // With no chosen entry or no dog behind it, the row still appears, with a dash for a
            // name and kind 65 for the face.
            row.name = dog ? dog->name : u"-";
            row.kind = dog ? dog->charaCode : kNoDogKind;
            row.isPlayer = 1;
        }
        scores.push_back(row.score);
        m_ranking.push_back(std::move(row));
    }
    // Ranks need all the scores, so they are filled in by a second pass once the rows exist.
    const std::vector<int32_t> ranks = RanksOf(scores);
    for (size_t i = 0; i < m_ranking.size(); ++i) m_ranking[i].rank = ranks[i];
}

void CFrisbeeRankingScene::OnLoaded()
{
    CShopBaseScene::OnLoaded();
    if (CBtnGuide* guide = GetButtonGuide()) {
        // Takes the current guide off before pushing the new one, so this scene's guide replaces
        // it instead of piling up on it.
        if (!guide->m_types.empty()) guide->PopGuide();
        guide->PushGuide(kGuideType);
    }
    m_window = std::make_shared<CMgObj_frisbee_window_01>(this, m_ranking, nullptr);
    AddObject(m_window);
    PlaySe(SE_WINDOW_OPEN);
    SetState(&CFrisbeeRankingScene::WaitState);
}

void CFrisbeeRankingScene::WaitState(float /*seconds*/)
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad == nullptr || (pad->GetPressed() & pel::kPadCancel) == 0) return;
    PlaySe(SE_CANCEL);
    SetState(&CFrisbeeRankingScene::CloseState);
}

// Step 0 starts the closing clip and step 1 waits for it to finish. Step 2 matches neither branch,
// so the task is killed only once even if further updates arrive. Without a model there is nothing
// to wait for, and the kill comes on the next update.
void CFrisbeeRankingScene::CloseState(float /*seconds*/)
{
    int32_t& step = m_work[0];
    pel::CUIShopModel* model = m_window != nullptr ? m_window->GetModel() : nullptr;
    if (step == 0) {
        if (model != nullptr) {
            model->PlayClip("Close");
            model->SetClipActive("Close", true);
        }
        step = 1;
        return;
    }
    if (step == 1) {
        if (model != nullptr && model->GetClipProgress("Close") <= kRankingClosed) return;
        pel::CTaskMng::KillTask(this);
        step = 2;
    }
}
