// The number-card game task: three rolling cards the player stops one by one.
#include "game/minigame/cminigamenumeralmatching.h"

#include <new>
#include <string>

#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/model/transform.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace {

// Runs a card game as a state function called once per frame: LoadingState waits for the archives
// and hangs up to three card models in the board's nodes, then PlayState walks through numbered
// steps. The digits roll on a tick timer, the stop button settles the cards from left to right,
// and Evaluate either lights a match or goes straight to HandBack, which writes the digits as
// results and slides the board out. PlayState sets the state and digit of a card; the card's own
// Update turns them into textures, colours and visible nodes.
constexpr float kCardsSlide = -2.0f;
constexpr float kCardsSlideSteps = 20.0f;
constexpr int kCardsSlideEase = 6;
constexpr float kCardsFirstWait = 1.0f;
constexpr float kCardsStopWait = 0.25f;
constexpr float kCardsResultWait = 0.5f;
constexpr float kCardsMatchWait = 1.0f;
constexpr int kCardsGlyphNode = 8;
constexpr int kCardsActiveNode = 7;
constexpr int kCardsFlashNode = 9;
constexpr int kCardsWindowNode = 1;
// Both are compared with the current frame of the Appear clip, and the second is exclusive: the
// flash shows at frame 33 and is over at 34.
constexpr float kCardsFlashFrom = 25.0f;
constexpr float kCardsFlashTo = 34.0f;

struct CardsRgb {
    float r, g, b;
};
constexpr CardsRgb kCardsDark{0.31f, 0.165f, 0.063f};
constexpr CardsRgb kCardsLight{0.906f, 0.91f, 0.808f};
constexpr CardsRgb kCardsRed{0.89f, 0.243f, 0.196f};

const pel::UIClipDef kCardsAppear[] = {{"Appear", 20, 55, 0, 0, CNumeralMatchingCard::kModel}};

// The cache answers its fallback for a name it does not hold.
pel::CTexture* CardsTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr) return nullptr;
    // The name test lets the fallback through when it was asked for by its own name.
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

// Gives the material of the node's first mesh, or null if any link on the way is missing. Both
// setters below then do nothing, so an incomplete model keeps its old look instead of crashing.
pel::CMaterial* CardsNodeMaterial(pel::CModel* model, int node)
{
    pel::CBone* bone = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return nullptr;
    return bone->m_meshes.front()->m_material;
}

void CardsSetTexture(pel::CModel* model, int node, pel::CTexture* texture)
{
    pel::CMaterial* material = CardsNodeMaterial(model, node);
    if (material == nullptr || texture == nullptr || material->m_textures.empty()) return;
    material->m_textures.front().texture = texture;
}

void CardsSetColour(pel::CModel* model, int node, const CardsRgb& c)
{
    pel::CMaterial* material = CardsNodeMaterial(model, node);
    if (material == nullptr) return;
    material->SetParameterComponent("BaseColor", 0, c.r);
    material->SetParameterComponent("BaseColor", 1, c.g);
    material->SetParameterComponent("BaseColor", 2, c.b);
}

void CardsShow(pel::CModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

// Null when there is no archive manager or the entry is empty. A card without a model still rolls,
// stops and counts in the result; it is just not drawn.
std::unique_ptr<pel::CUIShopModel> CardsModel(const char* file)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = archives != nullptr ? archives->FindEntry(file) : std::span<const uint8_t>();
    if (image.empty()) return nullptr;
    return std::make_unique<pel::CUIShopModel>(image);
}

} // namespace

// ---- card ----

CNumeralMatchingCard::CNumeralMatchingCard(CMinigameNumeralMatching* owner_) : owner(owner_) {}

CNumeralMatchingCard::~CNumeralMatchingCard() = default;

// Turns state and digit into the look of the card. PlayState calls it at the end of each of its
// frames, so a state set in a step shows in the same frame. The order of the blocks matters:
// kMatched becomes kLighting first, and the flash and colour blocks below then already treat it as
// lighting.
void CNumeralMatchingCard::Update(float dt)
{
    pel::CUIShopModel* m = model.get();
    // 1.
    pel::CTexture* digitTexture = owner != nullptr ? owner->GetDigitTexture(digit) : nullptr;
    // A digit outside 0 to 9 gives a null texture, and the setter then leaves the one shown
    // before.
    for (int node : {4, 5, 6}) CardsSetTexture(m, node, digitTexture);
    // 2.
    if (state == kMatched) {
        if (m != nullptr) {
            // The clips sample the last started track.
            if (m->m_motionTracks.empty()) m->PlayMotion(0, 0.0f);
            m->SetClipTable(kCardsAppear, 1);
            m->PlayClip("Appear");
            m->SetClipActive("Appear", true);
            m->UpdateTransforms(nullptr, true);
        }
        // Moves on even without a model, so that the clip is started once and not again on the
        // next frame.
        state = kLighting;
    }
    // 3.
    float frame = 0.0f;
    if (state == kLighting) {
        const pel::UIClipState* clip = m != nullptr ? m->FindClip("Appear") : nullptr;
        // Without a clip the frame stays 0: no flash, and the first lit window. With one, frame 24
        // shows nodes 1 to 6, frame 25 swaps them for the flash node, and frame 34 brings them
        // back.
        frame = clip != nullptr ? clip->current : 0.0f;
        const bool flash = frame >= kCardsFlashFrom && frame < kCardsFlashTo;
        for (int node = 1; node <= 6; ++node) CardsShow(m, node, !flash);
        CardsShow(m, kCardsFlashNode, flash);
    }
    // 4.
    int window = 2;
    CardsRgb first = kCardsLight;
    CardsRgb second = kCardsDark;
    if (state == kIdle || state == kActive || state == kStopping) {
        window = 0;
        first = kCardsDark;
        second = kCardsLight;
    } else if (state == kStopped) {
        window = 1;
    } else if (state == kLighting) {
        // The window texture changes just as the flash ends. Its node is hidden during the flash,
        // so the swap is not seen happening.
        window = frame < kCardsFlashTo ? 1 : 2;
        second = kCardsRed;
    }
    CardsSetTexture(m, kCardsWindowNode, owner != nullptr ? owner->GetWindowTexture(window) : nullptr);
    for (int node : {2, 3, 4}) CardsSetColour(m, node, first);
    for (int node : {5, 6}) CardsSetColour(m, node, second);
    // 5.
    CardsShow(m, kCardsActiveNode, state == kActive);
    // 6.
    if (m != nullptr) m->UpdateAnim(dt);
}

// ---- game ----

CMinigameNumeralMatching::CMinigameNumeralMatching() : CMinigame(false) { LoadMinigameArchive(kArchive); }

CMinigameNumeralMatching::~CMinigameNumeralMatching()
{
    // The cards hang in the board: they go first.
    m_cards.clear();
}

pel::CTask* CMinigameNumeralMatching::Construct() { return new (std::nothrow) CMinigameNumeralMatching; }

void CMinigameNumeralMatching::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, &CMinigameNumeralMatching::Construct);
}

void CMinigameNumeralMatching::Update(float dt)
{
    if (m_state != nullptr) (this->*m_state)(dt);
    CMinigame::Update(dt);
}

void CMinigameNumeralMatching::SetScriptArgs(int a, int b, int c, int d)
{
    m_args[0] = a;
    m_args[1] = b;
    m_args[2] = c;
    m_args[3] = d;
    m_started = true;
}

void CMinigameNumeralMatching::OnInputDeviceChanged()
{
    // The stop key's glyph was put on the card models in LoadingState. The cards own those models,
    // so the change of device has to be passed on to them here.
    for (const std::unique_ptr<CNumeralMatchingCard>& card : m_cards) {
        if (card->model != nullptr) card->model->ReapplyKeyGlyphs();
    }
    CMinigame::OnInputDeviceChanged();
}

void CMinigameNumeralMatching::DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    // The base goes first, so the cards are drawn after whatever it draws.
    CMinigame::DrawUI(context, viewProjection);
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    for (const std::unique_ptr<CNumeralMatchingCard>& card : m_cards) {
        if (card->model != nullptr) card->model->DrawWithMatrices(context, viewProjection, identity);
    }
}

pel::CTexture* CMinigameNumeralMatching::GetDigitTexture(int32_t digit) const
{
    return digit >= 0 && digit < 10 ? m_digitTextures[static_cast<size_t>(digit)] : nullptr;
}

pel::CTexture* CMinigameNumeralMatching::GetWindowTexture(int index) const
{
    return index >= 0 && index < 4 ? m_windowTextures[static_cast<size_t>(index)] : nullptr;
}

void CMinigameNumeralMatching::ChangeState(StateFunc state)
{
    // Clearing the work array puts the new state at step 0.
    m_state = state;
    m_work.fill(0);
}

void CMinigameNumeralMatching::LoadingState(float /*dt*/)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    // Without a manager the loading goes on with no board and no cards. PlayState then runs
    // through with zero cards and HandBack writes three zeros, so the script is not left waiting.
    if (archives != nullptr && !archives->IsAllLoaded()) return;
    // 1.
    std::unique_ptr<pel::CUIShopModel> board = CardsModel(kBoardModel);
    // The plain pointer is taken before the move empties the local; m_displayModel keeps the board
    // alive from then on.
    pel::CUIModel* boardModel = board.get();
    m_displayModel = std::move(board);
    // 2.
    for (int i = 0; i < kCardCount; ++i) {
        // Nodes 0 to 2 of the board are the slots. A missing slot is skipped and later cards move
        // up, so an index into m_cards is an order from the left and not a slot number.
        pel::CBone* slot = boardModel != nullptr ? boardModel->GetNode(static_cast<size_t>(i)) : nullptr;
        if (slot == nullptr) continue;
        auto card = std::make_unique<CNumeralMatchingCard>(this);
        card->model = CardsModel(CNumeralMatchingCard::kModel);
        if (pel::CUIShopModel* m = card->model.get()) {
            if (pel::CAnimation* first = m->GetAnimation(0)) first->Apply(0.0f, 1.0f);
            m->SetNodeKeyGlyph(kCardsGlyphNode, 0, 1.0f, 1.0f);
            m->UpdateTransforms(nullptr, true);
            // As a child of the slot the card follows the board, which is how step 6 moves them
            // all by shifting the board's root alone.
            if (pel::CBone* root = m->GetNode(0)) pel::geom::AddChildNode(slot, root);
        }
        m_cards.push_back(std::move(card));
    }
    // 3.
    if (boardModel != nullptr) boardModel->UpdateTransforms(nullptr, true);
    m_uiManager = std::make_unique<pel::CUIManager>();
    // 4.
    for (int d = 0; d < 10; ++d) m_digitTextures[static_cast<size_t>(d)] = CardsTexture("makenum_number_" + std::to_string(d));
    const char* windows[] = {"makenum_window1", "makenum_window2", "makenum_window3", "makenum_window_back"};
    for (size_t i = 0; i < 4; ++i) m_windowTextures[i] = CardsTexture(windows[i]);
    // 5.
    ChangeState(&CMinigameNumeralMatching::PlayState);
    // Runs step 0 and the first card update in this same frame, so the cards have their textures
    // before they are drawn. A dt of 0 takes nothing off the timers.
    PlayState(0.0f);
}

// Tests three of a kind or a left pair first, then runs, then the other pairs. The digits must
// stand in order and do not wrap: 3 4 5 and 5 4 3 light all three, 4 3 5 and 8 9 0 light none, and
// 7 2 7 lights the outer two.
std::array<bool, 3> CMinigameNumeralMatching::Matches(int32_t a, int32_t b, int32_t c)
{
    if (b == a) return c == b ? std::array<bool, 3>{true, true, true} : std::array<bool, 3>{true, true, false};
    if ((a == b + 1 && b == c + 1) || (b == a + 1 && c == b + 1)) return {true, true, true};
    if (a == c) return {true, false, true};
    if (b == c) return {false, true, true};
    return {false, false, false};
}

void CMinigameNumeralMatching::Evaluate()
{
    // A board short of cards has no row to match.
    const std::array<bool, 3> lit = m_cards.size() < kCardCount
                                        ? std::array<bool, 3>{false, false, false}
                                        : Matches(m_cards[0]->digit, m_cards[1]->digit, m_cards[2]->digit);
    if (!lit[0] && !lit[1] && !lit[2]) {
        // Nothing to light: the digits go back now.
        HandBack();
        return;
    }
    for (size_t i = 0; i < lit.size(); ++i) {
        if (lit[i]) m_cards[i]->state = CNumeralMatchingCard::kMatched;
    }
    // With a match the results are held back: step 4 waits this time out while the cards flash,
    // and step 5 then calls HandBack.
    m_wait = kCardsMatchWait;
    m_work[0] = 4;
}

void CMinigameNumeralMatching::HandBack()
{
    for (int i = 0; i < kCardCount; ++i) {
        SetResult(i, static_cast<size_t>(i) < m_cards.size() ? m_cards[static_cast<size_t>(i)]->digit : 0);
    }
    // The game counts as finished before the slide begins, so the script can have its digits while
    // the board is still moving out.
    m_finished = true;
    // Moves x from 0 to -2 in 20 steps. The tween is stepped once per call of PlayState, so its
    // length goes by frames and not by dt.
    m_slideTween.Start(&m_slide, 0.0f, kCardsSlide, kCardsSlideSteps, kCardsSlideEase);
    m_work[0] = 6;
}

void CMinigameNumeralMatching::PlayState(float dt)
{
    // True just for the frame in which the wait runs out. A wait started by a step below begins to
    // count on the next frame.
    bool fired = false;
    if (m_wait > 0.0f) {
        m_wait -= dt;
        if (m_wait <= 0.0f) {
            m_wait = -1.0f;
            fired = true;
        }
    }
    bool tick = false;
    if (m_tickTimer > 0.0f) {
        m_tickTimer -= dt;
        if (m_tickTimer <= 0.0f) {
            // Starting again from the full tick drops any overshoot, so a digit moves at most one
            // place per frame. At a dt of 1/30 it moves every second frame; at 0.2 it still moves
            // by one.
            m_tickTimer = kTick;
            tick = true;
        }
    }

    // A reference, because Evaluate and HandBack set the next step by writing m_work[0]
    // themselves.
    int32_t& step = m_work[0];
    switch (step) {
    case 0:
        m_wait = kCardsFirstWait;
        m_tickTimer = kTick;
        m_stopped = 0;
        m_subStep = 0;
        for (const std::unique_ptr<CNumeralMatchingCard>& card : m_cards) card->state = CNumeralMatchingCard::kIdle;
        step = 1;
        break;
    case 1:
        if (fired) step = 2;
        break;
    case 2:
        for (size_t i = 0; i < m_cards.size(); ++i) {
            CNumeralMatchingCard& card = *m_cards[i];
            const int32_t index = static_cast<int32_t>(i);
            // The card being stopped still counts as rolling until m_stopped passes it. It runs on
            // through both waits of 0.25 after the press, about seven digits, and the digit at the
            // end of them is the one that counts.
            if (tick && index >= m_stopped) card.digit = card.digit >= 9 ? 0 : card.digit + 1;
            if (index != m_stopped) continue;
            // The button is read in sub-step 0 alone, so presses during the two waits are lost and
            // one press cannot stop two cards.
            if (m_subStep == 0) {
                if (pel::IsButtonTrigger(kStopButton)) {
                    m_subStep = 1;
                    card.state = CNumeralMatchingCard::kStopping;
                    m_wait = kCardsStopWait;
                    PlaySe(SE_PAUSE, 0, 0);
                    ShowMapObjectBalloon(0, kBalloon, 0);
                } else {
                    card.state = CNumeralMatchingCard::kActive;
                }
            } else if (m_subStep == 1) {
                if (fired) {
                    m_subStep = 2;
                    m_wait = kCardsStopWait;
                    PlayMapObjectAnimation(0, kStopAnimation);
                }
            } else if (m_subStep == 2 && fired) {
                card.state = CNumeralMatchingCard::kStopped;
                // The loop goes on to the next card with the new count, so that card becomes
                // active, or takes a press, in this same frame.
                ++m_stopped;
                m_subStep = 0;
            }
        }
        // A board with fewer cards than it should have ends with the ones
        // it has instead of waiting for ever.
        if (m_stopped >= static_cast<int32_t>(m_cards.size())) step = 3;
        break;
    case 3:
        // Sub-step 0 is what the last stopped card left behind. It starts the pause before the
        // digits are judged.
        if (m_subStep == 0) {
            m_wait = kCardsResultWait;
            m_subStep = 1;
        } else if (fired) {
            Evaluate();
        }
        break;
    case 4:
        if (fired) step = 5;
        break;
    case 5:
        HandBack();
        break;
    case 6:
        m_slideTween.Step();
        // The position below is still written in this frame, so the board reaches the end of its
        // slide before step 7 leaves it there.
        if (m_slideTween.IsFinished()) step = 7;
        if (m_displayModel != nullptr) {
            m_displayModel->m_root.m_translation.x() = m_slide;
            m_displayModel->UpdateTransforms(nullptr, true);
        }
        break;
    default:
        break;
    }

    for (const std::unique_ptr<CNumeralMatchingCard>& card : m_cards) card->Update(dt);
}
