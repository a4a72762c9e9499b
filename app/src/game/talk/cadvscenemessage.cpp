// The message lane of the conversation scene: control tags, pages, the
// typewriter, page turns, the acknowledgement, and the choices.
#include <algorithm>

#include "game/talk/advmenumodel.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "game/talk/cselectwindow.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"
#include "ui/cuimodel.h"

namespace {

// Splits a message into pages and plays them one step per update. ShowMessageRaw keeps the text
// and puts StepMessage in m_laneA; that state machine resets, splits and lays out the pages, then
// runs m_steps, where typewriter and page-turn steps alternate. m_stepIndex picks the step and
// m_pageIndex the page, so the two must move on in the order SplitPages laid down. After the last
// page the lane passes to StepWaitAck, which clears the glyphs and calls Finish. Choices use the
// same lane through StartChoice and StepChoice, with the message put up whole instead of typed.
constexpr int kMessageLabel = 2;
constexpr char16_t kMsgPageBreak = 0x0C;
constexpr char16_t kMsgWaitMark = 0x05;
constexpr const char* kMsgMessageNode = "pos_txt_DEF_adv";
constexpr int kMsgFirstScrolledLine = 4;

// The play data's language wins; the message store is asked only when there is no play data, and
// with neither the text counts as Japanese. LayoutPages needs this to decide whether square
// brackets count as characters.
bool MsgJapaneseText()
{
    if (CPlaydata* playdata = GetPlaydata()) return playdata->GetLanguage() == 0;
    const CMessage* store = CMessage::GetInstance();
    return store == nullptr || store->GetLanguage() == 0;
}

bool MsgInRanges(const std::vector<std::pair<float, float>>& ranges, size_t index)
{
    // Both ends of a range belong to it. The index is compared as a float because PageRecord keeps
    // its ranges as float pairs.
    const float at = static_cast<float>(index);
    return std::any_of(ranges.begin(), ranges.end(), [at](const auto& r) { return at >= r.first && at <= r.second; });
}

} // namespace

// Texts.

void CAdvScene::ShowMessageScaled(int32_t messageId, float speed, bool cancelLocked)
{
    m_cancelLocked = cancelLocked ? 1 : 0;
    CMessage* store = CMessage::GetInstance();
    if (store == nullptr || !store->IsReady()) {
        ShowMessageRaw(u"", kModePlain);
        // A scene nobody updates would stay busy and refuse every later
        // operation: the empty text ends at once.
        if (m_active == 0 && m_lastOp == kOpMessage) {
            m_laneA = nullptr;
            Finish();
        }
        return;
    }
    // The first message of a conversation opens the scene itself, so callers need no Open
    // beforehand.
    if (m_active == 0) {
        m_open = 1;
        m_active = 1;
        EnterTalk();
    }
    // 38000010 is the last id looked up; from 38000011 on, the text of kMissingMessageId is shown
    // at plain speed, whatever speed was asked for.
    if (messageId < kNoChoiceId) {
        ShowMessageRaw(store->GetText(static_cast<uint32_t>(messageId)), speed);
    } else {
        ShowMessageRaw(store->GetText(kMissingMessageId), kModePlain);
    }
}

void CAdvScene::ShowMessageRaw(std::u16string_view text, float speed)
{
    // A call during a running operation is dropped whole: the text, lane and indices of that
    // operation stay as they are.
    if (m_busy != 0) return;
    m_lineSound = 1;
    m_instant = 0;
    m_pageIndex = 0;
    m_stepIndex = 0;
    m_text = text;
    if (CAdvUILabel* label = m_labels[kMessageLabel].get()) label->ClearMarkupRuns();
    // m_text keeps the tags as given for GetCurrentText, and m_narrow is made from it; only the
    // copy in m_work has its tags replaced and is cut into pages.
    m_work = m_text;
    ReplaceControlTags(m_work);
    m_narrow = pel::WideToCp932(m_text);
    m_stepState = kStepReset;
    m_laneA = &CAdvScene::StepMessage;
    Begin(kOpMessage);
    m_glyphsPerFrame = 1.0f;
    // Speed 64 spreads a glyph's fade over 4 passes, a step of 0.25; other speeds give a step of
    // 1, so a glyph is opaque after one pass.
    m_fadeFrames = speed == 64.0f ? 4.0f : 1.0f;
    if (speed == 0.0f) {
        m_instant = 1;
        m_lineSound = 0;
    }
    m_fadeStep = 1.0f / m_fadeFrames;
}

void CAdvScene::ReplaceControlTags(std::u16string& text)
{
    // Text from the first null character on is dropped before tags are looked for.
    const size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    size_t i = 0;
    while ((i = text.find(u'<', i)) != std::u16string::npos) {
        // A '<' without a '>' ends the search, and the rest of the text stays as it is.
        const size_t close = text.find(u'>', i);
        if (close == std::u16string::npos) break;
        // Both letters are read only from inside the tag, so an empty "<>" yields nulls and is
        // left alone.
        const char16_t second = i + 1 < close ? text[i + 1] : u'\0';
        const char16_t third = i + 2 < close ? text[i + 2] : u'\0';
        std::u16string_view with;
        // Only the first letters count. "A<page>B" has its tag at 1 to 6, becomes A, form feed, B,
        // and the search resumes at index 2.
        if (second == u'p' && third == u'a') {
            with = u"\f";
        } else if (second == u'r') {
            with = u"\r\n";
        } else if (second == u'w') {
            with = u"\x05";
        } else {
            // Other tags stay in the text for later stages, such as the emotion tags that
            // ParseEmotionTags takes out page by page.
            i = close + 1;
            continue;
        }
        text.replace(i, close - i + 1, with);
        i += with.size();
    }
}

// The pages.

void CAdvScene::StepMessage(float step)
{
    // One state is handled per update, so a step that sets kStepFinished takes effect on the next
    // one. The order is reset, layout, run, finished, which is not the numeric order of the enum.
    switch (m_stepState) {
    case kStepReset:
        m_advanceRequested = 0;
        m_lineIndex = 0;
        m_waitIndex = 0;
        m_rubyIndex = 0;
        m_fastForward = 0;
        m_skipLatch = 0;
        // Scrolling moves the message node during typing, so it goes back to rest before a new
        // text is laid out.
        MessageToRest();
        Relayout(kMessageLabel);
        // SplitPages only appends, so pages and steps of the previous message must be gone before
        // it runs.
        ClearPages();
        m_stepState = kStepLayout;
        break;
    case kStepLayout:
        SplitPages();
        LayoutPages();
        break;
    case kStepRun:
        if (m_steps.empty() || m_stepIndex < 0 || size_t(m_stepIndex) >= m_steps.size()) {
            m_stepState = kStepFinished;
        } else {
            (this->*m_steps[size_t(m_stepIndex)])(step);
        }
        break;
    case kStepFinished:
        if (m_cancelLocked != 0 && m_select) m_select->Close();
        Begin(kOpMessageWait);
        m_laneA = &CAdvScene::StepWaitAck;
        break;
    default: break;
    }
    // Runs in every state, so m_menu must exist as long as this lane is set; unlike the labels it
    // is not tested for null.
    m_menu->StepIdle(step);
    Relayout(kMessageLabel);
}

void CAdvScene::SplitPages()
{
    const std::u16string& w = m_work;
    size_t start = 0;
    size_t brk = w.find(kMsgPageBreak);
    // Each page that ends in a break gets a typewriter step and a page-turn step. A, form feed,
    // CR, LF, B gives the pages "A" and "B" and the steps type, turn, type.
    if (brk != std::u16string::npos && !w.empty()) {
        while (brk != std::u16string::npos) {
            auto page = std::make_unique<PageRecord>();
            page->text = w.substr(start, brk - start);
            m_pages.push_back(std::move(page));
            m_steps.push_back(&CAdvScene::StepTypewriter);
            m_steps.push_back(&CAdvScene::StepPageTurn);
            // The next page begins after the first newline behind the break, which swallows the
            // line end that follows it; with no newline left it begins right behind the break.
            const size_t feed = w.find(u'\n', brk);
            start = feed != std::u16string::npos ? feed + 1 : brk + 1;
            brk = w.find(kMsgPageBreak, start);
        }
    }
    // The closing mark of the last page is cut off because StepWaitAck does that waiting. "Hi",
    // mark, "x" has its mark at 2, so the page is "Hi"; earlier marks stay and hold the
    // typewriter.
    size_t end = w.size();
    const size_t lastWait = w.rfind(kMsgWaitMark);
    const size_t lastBreak = w.rfind(kMsgPageBreak);
    // Whatever follows the last wait mark of the last page is not shown.
    if (lastWait != std::u16string::npos && (lastBreak == std::u16string::npos || lastWait > lastBreak)) {
        // Skipping to the newline can carry start past the mark, so the end is kept from falling
        // before it.
        end = std::max(start, lastWait);
    }
    // The last page is added even when it is empty, so there is at least one page and the steps
    // end with a typewriter.
    auto page = std::make_unique<PageRecord>();
    page->text = start < end ? w.substr(start, end - start) : std::u16string();
    m_pages.push_back(std::move(page));
    m_steps.push_back(&CAdvScene::StepTypewriter);
}

void CAdvScene::LayoutPages()
{
    CAdvUILabel* label = m_labels[kMessageLabel].get();
    const bool japanese = MsgJapaneseText();
    std::vector<std::vector<MarkupRange>> ranges(m_pages.size());
    for (size_t p = 0; p < m_pages.size(); ++p) {
        PageRecord& page = *m_pages[p];
        // Emotion tags must go before ApplyMarkup: the ranges are matched against character
        // indices, and erasing a tag later would shift them.
        ParseEmotionTags(page);
        if (label != nullptr) {
            label->ApplyMarkup(page.text, &ranges[p]);
            // With m_rubyShown at 0 the ruby text is set before the glyphs are counted, otherwise
            // only after the count further down. The counting loop reads page.text as it stands in
            // between.
            if (m_rubyShown == 0) label->SetRubyText(page.text, ranges[p]);
        }
        for (const MarkupRange& r : ranges[p]) {
            page.rubyRanges.emplace_back(static_cast<float>(r.first), static_cast<float>(r.last));
        }
    }
    for (auto& record : m_pages) {
        PageRecord& page = *record;
        // Two counts run side by side: position takes in line ends and wait marks, glyphs only
        // what is drawn. A, B, CR, LF, C gives line starts 0 and 2, three glyphs and a page count
        // of 5. Line starts and wait marks are in glyphs, to be compared with the revealed count.
        int32_t position = 0;
        int32_t glyphs = 0;
        page.lineStarts.assign(1, 0);
        page.waitMarks.clear();
        for (size_t i = 0; i < page.text.size(); ++i) {
            const char16_t c = page.text[i];
            ++position;
            // Tested first, so every character inside a ruby range counts as one glyph, brackets
            // and control characters included.
            if (MsgInRanges(page.rubyRanges, i)) {
                ++glyphs;
            } else if (c == u'\r') {
            } else if (c == u'\n') {
                // A newline at the very end starts no line; otherwise the typewriter would play a
                // sound and perhaps scroll for a line without text.
                if (i + 1 < page.text.size()) page.lineStarts.push_back(glyphs);
            } else if (c == kMsgWaitMark) {
                page.waitMarks.push_back(glyphs);
            } else if ((c == u'[' || c == u']') && japanese) {
                // Takes back the increment above: in Japanese text a bracket outside the ranges
                // adds to neither count.
                --position;
            } else {
                ++glyphs;
            }
        }
        page.count = position;
    }
    if (m_rubyShown != 0 && label != nullptr) {
        for (size_t p = 0; p < m_pages.size(); ++p) label->SetRubyText(m_pages[p]->text, ranges[p]);
    }
    m_revealed = 0;
    if (!m_pages.empty()) {
        ShowPageText(*m_pages.front());
        Relayout(kMessageLabel);
        ApplyPageEmotions(*m_pages.front());
    }
    // An instant message starts opaque, so the first typewriter step finds the page complete,
    // unless a wait mark hides the glyphs behind it.
    SetMessageAlpha(m_instant != 0 ? 1.0f : 0.0f);
    m_stepState = kStepRun;
}

void CAdvScene::ShowPageText(const PageRecord& page)
{
    if (CAdvUILabel* label = m_labels[kMessageLabel].get()) label->SetTextW(page.text);
}

void CAdvScene::StepTypewriter(float /*step*/)
{
    if (m_pageIndex < 0 || size_t(m_pageIndex) >= m_pages.size()) {
        m_stepState = kStepFinished;
        return;
    }
    const PageRecord& page = *m_pages[size_t(m_pageIndex)];
    CAdvUILabel* label = m_labels[kMessageLabel].get();
    CAdvBitmapFont* font = label != nullptr ? label->GetFont() : nullptr;
    const uint32_t repeated = Repeated();
    const uint32_t released = Released();
    const uint32_t triggered = Triggered();
    const bool cancelFree = m_cancelLocked == 0;

    // 1. Fast forward.
    if (m_fastForward == 0) {
        // Holding decide only speeds up the typing. Cancel also sets m_skipLatch, which passes
        // wait marks and acknowledges the finished text until cancel is released.
        if (repeated & pel::kPadDecide) m_fastForward = 1;
        if ((repeated & pel::kPadCancel) && cancelFree) {
            m_fastForward = 1;
            m_skipLatch = 1;
        }
    } else {
        if (released & pel::kPadDecide) m_fastForward = 0;
        if ((released & pel::kPadCancel) && cancelFree) {
            m_fastForward = 0;
            m_skipLatch = 0;
        }
    }

    // 2. Held at a wait mark.
    if (m_waiting != 0) {
        // Typing resumes on the next update, since this branch returns either way; the press that
        // passes the mark does nothing else here.
        if (m_skipLatch != 0 || (triggered & (pel::kPadDecide | pel::kPadCancel)) != 0 || m_advanceRequested != 0) {
            m_advanceRequested = 0;
            m_waiting = 0;
        }
        Relayout(kMessageLabel);
        return;
    }

    // m_waitIndex counts the marks already reached, so it points at the next one that can stop the
    // text.
    const bool hasMark = size_t(m_waitIndex) < page.waitMarks.size();
    const int32_t mark = hasMark ? page.waitMarks[size_t(m_waitIndex)] : 0;
    const auto readRevealed = [&] {
        // Without a font nothing can fade, so the whole page counts as revealed. The count is
        // capped at the next mark so that typing does not run past it.
        int32_t revealed = font != nullptr ? font->CountOpaqueGlyphs() : page.count;
        if (hasMark && mark < revealed) revealed = mark;
        return revealed;
    };

    // 3. and 4. Lines reached scroll the box from the fourth on.
    const int passes = m_fastForward != 0 ? 4 : 1;
    m_revealed = readRevealed();
    // Line starts begin with 0, so the first line counts at once and m_lineIndex is the number of
    // lines reached. The loop catches up when fast typing reaches several lines in one update.
    while (size_t(m_lineIndex) < page.lineStarts.size() && page.lineStarts[size_t(m_lineIndex)] <= m_revealed) {
        ++m_lineIndex;
        if (m_lineSound != 0) PlaySe(SE_MESSAGE_OPEN, 1, 0);
        if (m_lineIndex < kMsgFirstScrolledLine || font == nullptr) continue;
        float lift = font->m_lineHeight * font->m_glyphScaleY * font->m_yFactor + font->m_lineSpacing;
        // The first scroll lifts further than one line: 0.09 more for font group 2, 0.27 for group
        // 0 and 0.05 for others. A missing store counts as group 0.
        if (m_lineIndex == kMsgFirstScrolledLine) {
            const int group = CMessage::GetInstance() != nullptr ? CMessage::GetInstance()->GetFontGroup() : 0;
            lift += 0.05f + (group == 2 ? 0.04f : group == 0 ? 0.22f : 0.0f);
        }
        pel::CUIModel* layout = m_menu->GetLayout();
        if (pel::CBone* node = layout != nullptr ? layout->FindNode(kMsgMessageNode) : nullptr) {
            // Lifts add up on the node line by line, which is why a new message and a page turn
            // both start with MessageToRest.
            node->m_translation.y() += lift;
            layout->UpdateTransforms(nullptr, true);
        }
        Relayout(kMessageLabel);
    }

    // 5. The passes.
    if (font != nullptr) {
        for (int pass = 0; pass < passes; ++pass) {
            // Read again in each pass, because the pass before may have finished a glyph and the
            // next one is then due.
            const int32_t revealed = readRevealed();
            for (int k = 0; static_cast<float>(k) < m_glyphsPerFrame; ++k) {
                const int32_t g = std::max(revealed, 0) + k;
                if (g > page.count) break;
                float alpha = font->GetGlyphAlpha(g) + (1.0f / static_cast<float>(k + 1)) * m_fadeStep;
                // Snapping above 0.9 lets a sum of steps that falls just short of 1 still end
                // fully opaque, which the completion tests depend on.
                if (alpha > 0.9f) alpha = 1.0f;
                font->SetGlyphAlpha(g, alpha);
                StepRubyFade(*font, revealed, k);
            }
        }
    }

    // 6. Glyphs past the wait mark stay hidden until it is passed.
    if (hasMark && font != nullptr) {
        // With the count capped at the mark, the passes can brighten the glyph right behind it;
        // this sets it and all later ones back to 0 before anything is tested.
        for (int32_t g = mark; g < font->FilledStates(); ++g) font->SetGlyphAlpha(g, 0.0f);
        m_revealed = readRevealed();
        if (font->FirstGlyphsOpaque(mark)) {
            ++m_waitIndex;
            m_waiting = 1;
            SetCursorShown(true);
            Relayout(kMessageLabel);
            return;
        }
    } else if (hasMark) {
        ++m_waitIndex;
        m_waiting = 1;
        SetCursorShown(true);
        return;
    }

    // 7. The page is complete.
    if (font == nullptr || font->AllGlyphsOpaque()) {
        m_advanceRequested = 0;
        ++m_pageIndex;
        ++m_stepIndex;
        m_lineIndex = 0;
        m_waitIndex = 0;
        if (size_t(m_pageIndex) >= m_pages.size()) {
            m_stepState = kStepFinished;
            SetCursorShown(true);
        }
    }
    // 8.
    Relayout(kMessageLabel);
}

int32_t CAdvScene::ReadingGlyphs(const CAdvBitmapFont& font, const RubyGroup& group)
{
    // Characters the font has no glyph for are left out, since they take no place in the glyph
    // queue that StepRubyFade indexes.
    int32_t count = 0;
    pel::GlyphRecord glyph;
    for (char16_t c : group.reading) {
        if (font.Params().Find(c, glyph)) ++count;
    }
    return count;
}

// A reading fades in while its base is typed, so that it is complete when
// the base is, however long either is.
void CAdvScene::StepRubyFade(CAdvBitmapFont& font, int32_t revealed, int k)
{
    if (font.m_rubyList >= font.m_rubyLists.size()) return;
    const std::vector<RubyGroup>& groups = font.m_rubyLists[font.m_rubyList];
    if (groups.empty()) return;
    const int32_t last = static_cast<int32_t>(groups.size()) - 1;
    m_rubyIndex = std::clamp(m_rubyIndex, 0, last);
    const RubyGroup& group = groups[size_t(m_rubyIndex)];
    // The reading's glyphs follow its base in the queue.
    const int32_t first = group.glyphsAtBaseEnd;
    const int32_t end = std::min(first + ReadingGlyphs(font, group), font.FilledStates());
    // A reading with no glyphs in the queue could never become opaque, so it is passed over at
    // once.
    if (end <= first) {
        if (m_rubyIndex < last) ++m_rubyIndex;
        return;
    }
    if (revealed >= group.glyphsAtBaseStart && revealed < end) {
        // The step grows with the reading's length per base character. At a fade step of 0.25, a
        // base of 2 and a reading of 4 give 0.5: two passes per reading glyph, 8 in all, as many
        // as the base's 2 glyphs need at 4 each. The floor of 1 avoids dividing by zero.
        const int32_t base = static_cast<int32_t>(group.baseEnd) - static_cast<int32_t>(group.baseStart);
        const float grow = (1.0f / static_cast<float>(k + 1)) * m_fadeStep *
                           (static_cast<float>(group.readingLength) / static_cast<float>(std::max(1, base)));
        for (int32_t g = first; g < end; ++g) {
            const float alpha = font.GetGlyphAlpha(g);
            // Glyphs fill from left to right: each call brightens only the first one that is not
            // yet opaque.
            if (alpha >= 1.0f) continue;
            const float grown = alpha + grow;
            font.SetGlyphAlpha(g, grown > 0.9f ? 1.0f : grown);
            break;
        }
    }
    if (font.GetGlyphAlpha(end - 1) > 0.9f && m_rubyIndex < last) ++m_rubyIndex;
}

void CAdvScene::StepPageTurn(float /*step*/)
{
    MessageToRest();
    Relayout(kMessageLabel);
    // Moves on to the typewriter step of the new page; the ruby index starts over because each
    // page has its own groups.
    ++m_stepIndex;
    m_rubyIndex = 0;
    if (size_t(m_stepIndex) >= m_steps.size() || size_t(m_pageIndex) >= m_pages.size()) {
        m_stepState = kStepFinished;
        SetCursorShown(true);
        return;
    }
    const PageRecord& page = *m_pages[size_t(m_pageIndex)];
    ShowPageText(page);
    Relayout(kMessageLabel);
    SetMessageAlpha(0.0f);
    CAdvUILabel* turned = m_labels[kMessageLabel].get();
    if (CAdvBitmapFont* font = turned != nullptr ? turned->GetFont() : nullptr) {
        // The font's colour and ruby lists move on in step with the pages, staying on the last
        // when there is no further one, and the position inside each list starts over.
        if (font->m_colourRunList + 1 < font->m_colourRunLists.size()) ++font->m_colourRunList;
        font->m_colourRun = 0;
        if (font->m_rubyList + 1 < font->m_rubyLists.size()) ++font->m_rubyList;
        font->m_rubyGroup = 0;
    }
    ApplyPageEmotions(page);
    SetCursorShown(false);
}

void CAdvScene::StepWaitAck(float step)
{
    const uint32_t triggered = Triggered();
    // A latch left from holding cancel acknowledges at once. It is only ever set while cancel is
    // unlocked, so it needs no lock test of its own.
    if ((triggered & pel::kPadDecide) != 0 || ((triggered & pel::kPadCancel) != 0 && m_cancelLocked == 0) || m_skipLatch != 0) {
        m_advanceRequested = 1;
    }
    m_menu->StepIdle(step);
    if (m_busy == 0 || m_advanceRequested == 0) return;
    m_advanceRequested = 0;
    m_fastForward = 0;
    m_skipLatch = 0;
    m_revealed = 0;
    SetMessageAlpha(0.0f);
    if (CAdvUILabel* label = m_labels[kMessageLabel].get(); label != nullptr && label->GetFont() != nullptr) {
        label->GetFont()->Clear();
    }
    Finish();
}

void CAdvScene::ParseEmotionTags(PageRecord& page)
{
    std::u16string& text = page.text;
    size_t at = 0;
    while ((at = text.find(u"<Emo", at)) != std::u16string::npos) {
        const size_t close = text.find(u'>', at);
        // A tag without its end goes with the rest of the page.
        if (close == std::u16string::npos) {
            text.resize(at);
            break;
        }
        // Makes sure both kind letters lie inside the tag. "<EmoJoL>" closes at 7, its kind is
        // "Jo" and the letter before '>' is L, so the left side gets 1.
        if (at + 6 <= close) {
            const std::u16string_view kind(text.data() + at + 4, 2);
            int32_t value = 0;
            if (kind == u"Jo") value = 1;
            else if (kind == u"An") value = 2;
            else if (kind == u"Sa") value = 3;
            else if (kind == u"Sh") value = 4;
            else if (kind == u"Su") value = 5;
            else if (kind == u"Qu") value = 6;
            else if (kind == u"Hi") value = -1;
            // Any last letter but L means the right side. A page holds one emotion per side, so a
            // later tag replaces an earlier one; unknown kinds change nothing.
            if (value != 0) (text[close - 1] == u'L' ? page.leftEmotion : page.rightEmotion) = value;
        }
        // The search position stays put, because erasing the tag pulls the following text up to
        // it.
        text.erase(at, close - at + 1);
    }
}

void CAdvScene::ApplyPageEmotions(const PageRecord& page)
{
    // Index 0 is the right side and 1 the left, as in the side arguments. A side whose value is 0
    // is left alone and keeps the emotion of the page before.
    const int32_t kinds[2] = {page.rightEmotion, page.leftEmotion};
    for (int side = 0; side < 2; ++side) {
        if (kinds[side] == -1) {
            HideEmotion(side);
        } else if (kinds[side] >= 1 && kinds[side] <= 6) {
            ShowEmotion(kinds[side], EmotionOffset{}, side);
        }
    }
}

void CAdvScene::ClearPages()
{
    // Both lists go together: the steps were built from the pages and would otherwise point past
    // them.
    m_pages.clear();
    m_steps.clear();
}

// Choices.

void CAdvScene::PutMessageNow(std::u16string text)
{
    // Saved before the tags are replaced, since text is rewritten in place below. No pages are
    // built here; the whole text goes to the label, and StartChoice makes it opaque.
    m_text = text;
    m_narrow = pel::WideToCp932(m_text);
    ReplaceControlTags(text);
    CAdvUILabel* label = m_labels[kMessageLabel].get();
    if (label == nullptr) return;
    label->ClearMarkupRuns();
    std::vector<MarkupRange> ranges;
    label->ApplyMarkup(text, &ranges);
    label->SetRubyText(text, ranges);
    label->SetTextW(text);
    Relayout(kMessageLabel);
}

void CAdvScene::ShowMessageWithChoices(int32_t messageId, const std::array<int32_t, kMaxChoices>& choices)
{
    CMessage* store = CMessage::GetInstance();
    PutMessageNow(store != nullptr ? store->GetText(static_cast<uint32_t>(messageId)) : std::u16string());
    if (m_select) m_select->ShowOptions(choices);
    StartChoice();
}

void CAdvScene::ShowMessageWithChoiceTexts(std::u16string_view text,
                                           const std::array<std::u16string, kMaxQuestionChoices>& choices)
{
    PutMessageNow(std::u16string(text));
    // The question form has four options but the window takes six, so the last two stay empty
    // strings.
    std::array<std::u16string, kMaxChoices> texts;
    std::copy(choices.begin(), choices.end(), texts.begin());
    if (m_select) m_select->ShowOptionTexts(texts);
    StartChoice();
}

void CAdvScene::ShowChoices(const std::array<int32_t, kMaxChoices>& choices)
{
    if (CAdvUILabel* label = m_labels[kMessageLabel].get()) {
        label->SetTextW(u"");
        Relayout(kMessageLabel);
    }
    if (m_select) m_select->ShowOptions(choices);
    StartChoice();
}

void CAdvScene::ShowChoicesText(const std::array<std::u16string, kMaxChoices>& choices)
{
    if (CAdvUILabel* label = m_labels[kMessageLabel].get()) {
        label->SetTextW(u"");
        Relayout(kMessageLabel);
    }
    if (m_select) m_select->ShowOptionTexts(choices);
    StartChoice();
}

void CAdvScene::StartChoice()
{
    SetMessageAlpha(1.0f);
    m_advanceRequested = 0;
    // Set only while a choice is up; StepChoice turns it off again when the choice ends.
    if (m_input != nullptr) m_input->m_stickToDirection = true;
    // Keeps the decide press that led to the choice from answering it on its first update.
    m_skipFirstChoiceFrame = 1;
    m_laneA = &CAdvScene::StepChoice;
    Begin(kOpChoices);
}

void CAdvScene::StepChoice(float /*step*/)
{
    if (m_skipFirstChoiceFrame != 0) {
        m_skipFirstChoiceFrame = 0;
    } else if (m_select && m_select->IsOpen()) {
        if ((Triggered() & pel::kPadDecide) != 0) {
            m_advanceRequested = 1;
            PlaySe(SE_DECIDE, 1, 0);
        }
        m_select->Update();
    }
    // The request comes from decide above or from Advance, so a choice can also be ended from
    // outside, even on the first update or without a window.
    if (m_busy == 0 || m_advanceRequested == 0) return;
    if (m_input != nullptr) m_input->m_stickToDirection = false;
    m_advanceRequested = 0;
    if (m_select) m_select->Close();
    SetMessageAlpha(0.0f);
    if (CAdvUILabel* label = m_labels[kMessageLabel].get(); label != nullptr && label->GetFont() != nullptr) {
        label->GetFont()->Clear();
    }
    Finish();
}

void CAdvScene::SetChoiceAutoClose(bool flag)
{
    if (m_select) m_select->SetAutoClose(flag);
}

// Without a window a choice counts as closed, and the calls around this one do nothing.
bool CAdvScene::IsChoiceOpen() const { return m_select && m_select->IsOpen(); }

void CAdvScene::ShowChoiceBase()
{
    if (m_select) m_select->ShowRoot();
}

void CAdvScene::ResetChoiceWindow()
{
    if (m_select) m_select->Reset();
}
