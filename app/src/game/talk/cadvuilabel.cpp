// The text control of every screen: the label on the game font, markup, substitutions, ruby.
#include "game/talk/cadvuilabel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/model/cmodel.h"
#include "sys/string/widename.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/playerview.h"

namespace {

// One flag shared by all labels. Each constructed label sets it again from the current language,
// so a value given through SetRubyLanguage lasts only until the next label is created.
bool rubyLanguage = false;
// GetSubstitution returns a reference to this for an index out of range, so it has to outlive the
// call.
const std::u16string kNoText;

constexpr int kJapanese = 0;
constexpr int kKorean = 9;
// The language while the message store is not ready: no language rules.
constexpr int kNoLanguage = 20;

// Kinds 0 to 6, tried in this order.
constexpr std::string_view kKindMarkers[] = {"DEF_", "_K1_", "_K2_", "_K3_", "_K4_", "_Debug1_", "_Debug2_"};

constexpr float kAlignDeadBand = 0.01f;
// Each converted ruby group loses its two "[" and its "]]".
constexpr int kRubyMarkup = 4;

// Table order decides, not the position in the name: "x_K2__K1_" gives 1. A name without a marker
// gives 0, the same kind as "DEF_".
int FontKindOf(std::string_view itemName)
{
    for (int kind = 0; kind < int(std::size(kKindMarkers)); ++kind) {
        if (itemName.find(kKindMarkers[kind]) != std::string_view::npos) return kind;
    }
    return 0;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The model's named box or area: the first mesh on a node of exactly that
// name.
const pel::CMeshDraw* FindNamedMesh(const pel::CModel* model, std::string_view name)
{
    if (!model) return nullptr;
    for (const auto& mesh : model->m_meshes) {
        if (mesh && mesh->m_node && mesh->m_node->GetName() == name) return mesh.get();
    }
    return nullptr;
}

// The first three values of the area's "BaseColor", when it has them.
const float* BaseColourOf(const pel::CMeshDraw& area)
{
    if (!area.m_material) return nullptr;
    for (const pel::MaterialParameter& p : area.m_material->m_parameters) {
        // The first parameter of this name settles the result. With fewer than three values the
        // answer is null and no later parameter is tried. The pointer leads into the material's
        // own storage and is valid only as long as that is.
        if (p.name == "BaseColor") return p.count >= 3 ? p.value : nullptr;
    }
    return nullptr;
}

// Unlike MarkupLanguage this does not ask whether the store is ready. Without a store it gives -1,
// which equals no language constant here, so a label constructed then turns ruby off.
int LabelLanguage()
{
    const CMessage* store = CMessage::GetInstance();
    return store ? store->GetLanguage() : -1;
}

int MarkupLanguage()
{
    CMessage* store = CMessage::GetInstance();
    // kNoLanguage lies outside 2 to 4 and is not kKorean, so case tags, gender choices and
    // particles stay as typed until the store is ready.
    return store && store->IsReady() ? store->GetLanguage() : kNoLanguage;
}

bool IsGrammarLanguage(int language) { return language >= 2 && language <= 4; }

// Case mapping of the "C" locale; every other character stays.
char16_t ToLowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }
char16_t ToUpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Start and end are left at 0 here; AddRun fills them in once the place in the text is known.
ColourRun RunOf(float r, float g, float b) { return ColourRun{0, 0, r, g, b, 1.0f}; }
ColourRun Run255(int r, int g, int b) { return RunOf(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f); }

// One scan of ApplyMarkup over a text cut at its first zero character.
class MarkupScan {
public:
    // The three views are dereferenced at once, so they must exist before any markup is applied.
    // The language is read once and holds for the whole scan, and the caller's string is edited in
    // place.
    MarkupScan(const CAdvUILabel& label, std::u16string& text)
        : m_label(label), m_text(text), m_language(MarkupLanguage()), m_field(*GetFieldView()),
          m_player(*GetPlayerView()), m_animals(*GetAnimalHouseView())
    {
    }

    void Scan()
    {
        std::size_t i = 0;
        // Each handler returns the index to go on from, which lies past whatever it inserted, so
        // inserted text is never read as markup again. The size is read anew on each turn because
        // the handlers lengthen and shorten the text.
        while (i < m_text.size()) {
            const char16_t c = m_text[i];
            if (c == u'<') {
                i = Tag(i);
            } else if (c == u'[') {
                // Without ruby the character after the "[" is skipped as well, so a "<" directly
                // behind it opens no tag. The index may pass the end, which the loop condition
                // covers.
                i = RubyLanguage() ? RubyGroupAt(i) : i + 2;
            } else if (c == u'{') {
                i = Particle(i);
            } else if (c == u'\u2200') {
                // One character takes the place of one, so no position moves and no inserted range
                // is needed.
                m_text[i] = u'\u2665';
                AddRun(RunOf(1, 0, 0), i, 1);
                ++i;
            } else {
                ++i;
            }
        }
    }

    std::vector<ColourRun> m_runs;
    std::vector<MarkupRange> m_ranges;

private:
    static bool RubyLanguage() { return CAdvUILabel::IsRubyLanguage(); }
    char16_t At(std::size_t i) const { return i < m_text.size() ? m_text[i] : char16_t(0); }

    // Replaces [at, last] by `with`; the scan goes on after it.
    std::size_t Replace(std::size_t at, std::size_t last, const std::u16string& with, bool addRange = true)
    {
        // `last` is inclusive. An empty replacement at 5 records the range {5, 4}, which covers
        // nothing, and the scan resumes at 5. Recorded ranges stay correct because later edits
        // happen only to their right.
        m_text.replace(at, last - at + 1, with);
        if (addRange) m_ranges.push_back(MarkupRange{int(at), int(at + with.size()) - 1});
        return at + with.size();
    }

    void AddRun(ColourRun run, std::size_t at, std::size_t length)
    {
        // Runs are stored for the text as it is after SetRubyText, which drops four brackets per
        // group. In "[X[yz]]A" the "A" stands at 7 and its run starts at 3, its place in "XyzA".
        // The end is exclusive.
        const int shift = kRubyMarkup * m_rubyGroups;
        run.start = int(at) - shift;
        run.end = int(at + length) - shift;
        m_runs.push_back(run);
    }

    // A colour tag: the text between `from` and ">" in that colour.
    std::size_t Coloured(std::size_t at, std::size_t from, std::size_t close, const ColourRun* run)
    {
        // Copied first, because Replace erases the characters it is taken from. "<CBabc>" at 0 has
        // `from` 3 and `close` 6: the text becomes "abc", the run covers 0 to 3 and the scan goes
        // on at 3. A null run removes the tag without colouring.
        const std::u16string inner = m_text.substr(from, close - from);
        const std::size_t next = Replace(at, close, inner);
        if (run) AddRun(*run, at, inner.size());
        return next;
    }

    std::size_t Tag(std::size_t at)
    {
        const std::size_t close = m_text.find(u'>', at + 1);
        // Unclosed: kept as typed.
        if (close == std::u16string::npos) return at + 1;
        // Tags that are not recognised, or not valid in this language, stay in the text and are
        // stepped over whole.
        const std::size_t keep = close + 1;
        switch (m_text[at + 1]) {
        case u'C': return ColourTag(at, close);
        case u'c':
            if (At(at + 2) == u'a' && at + 2 < close) {
                if (!IsGrammarLanguage(m_language)) return keep;
                // Held until the next substitution, which gets its first letter changed; the tag
                // itself disappears from the text.
                m_upperNext = true;
                return Replace(at, close, {});
            }
            if (At(at + 2) == u'h' && at + 2 < close) {
                // Without a record this tag is replaced by nothing, as are the two "m" tags below,
                // whereas the player name tags stay as typed.
                return Replace(at, close, m_field.HasRecord() ? m_player.GetChildName() : std::u16string());
            }
            return keep;
        case u'g': return Gender(at, keep);
        case u'l':
            if (!IsGrammarLanguage(m_language)) return keep;
            m_lowerNext = true;
            return Replace(at, close, {});
        case u'm':
            // The third letter tells the two tags apart, so it has to lie before the ">".
            if (at + 3 >= close) return keep;
            if (m_text[at + 3] == u'f') {
                return Replace(at, close, m_field.HasRecord() ? m_player.GetFarmStoredName() : std::u16string());
            }
            if (m_text[at + 3] == u'h') {
                return Replace(at, close, m_field.HasRecord() ? m_animals.GetPendingAnimalName() : std::u16string());
            }
            return keep;
        case u'n': return NameText(at, close);
        case u'p':
            if (At(at + 2) != u'l' || at + 2 >= close || !m_field.HasRecord()) return keep;
            return Replace(at, close, m_player.GetPlayerName());
        case u's': return Substitution(at, close);
        default: return keep;
        }
    }

    std::size_t ColourTag(std::size_t at, std::size_t close)
    {
        const std::size_t keep = close + 1;
        // From here on the letter after "<C" is known to be inside the tag, and the distance from
        // at + 3 to `close` cannot go below zero.
        if (at + 2 >= close) return keep;
        switch (m_text[at + 2]) {
        case u'B': {
            const ColourRun run = RunOf(0, 0, 0);
            return Coloured(at, at + 3, close, &run);
        }
        case u'P': {
            const ColourRun run = RunOf(0.73725f, 0.56078f, 0.56078f);
            return Coloured(at, at + 3, close, &run);
        }
        case u'S': {
            if (at + 3 >= close) return keep;
            ColourRun run;
            switch (m_text[at + 3]) {
            case u'A': run = Run255(204, 86, 0); break;
            case u'H': run = Run255(208, 64, 111); break;
            case u'N': run = Run255(27, 144, 0); break;
            case u'Y': run = Run255(44, 122, 202); break;
            default: return keep;
            }
            return Coloured(at, at + 4, close, &run);
        }
        case u'C': {
            // Six characters are set aside for the colour, and the coloured text begins after them
            // at at + 9.
            if (close - (at + 3) < 6) return keep;
            uint32_t value = 0;
            int digits = 0;
            while (digits < 6) {
                const int d = HexDigit(m_text[at + 3 + std::size_t(digits)]);
                // Reading stops at the first character that is no hex digit, yet all six places
                // are still removed. "FF8000" gives 255, 128, 0, while "12zzzz" gives the value
                // 0x12, so red 0, green 0, blue 18.
                if (d < 0) break;
                value = value * 16 + uint32_t(d);
                ++digits;
            }
            // No digit at all: the tag is taken out and the text keeps its colour.
            if (digits == 0) return Coloured(at, at + 9, close, nullptr);
            const ColourRun run = Run255(int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
            return Coloured(at, at + 9, close, &run);
        }
        default: return keep;
        }
    }

    // <gender>("first","second")
    std::size_t Gender(std::size_t at, std::size_t keep)
    {
        // The ">" found by Tag only ends "<gender>", so the end of the whole construct is searched
        // for here. Any deviation from the exact form, spaces included, leaves everything as
        // typed.
        if (m_text.compare(at, 9, u"<gender>(") != 0 || !IsGrammarLanguage(m_language)) return keep;
        if (At(at + 9) != u'"') return keep;
        const std::size_t firstEnd = m_text.find(u'"', at + 10);
        if (firstEnd == std::u16string::npos || At(firstEnd + 1) != u',' || At(firstEnd + 2) != u'"') return keep;
        const std::size_t secondEnd = m_text.find(u'"', firstEnd + 3);
        if (secondEnd == std::u16string::npos || At(secondEnd + 1) != u')') return keep;
        // In <gender>("he","she") at 0 the quotes close at 12 and 18. A gender of 0 or less takes
        // "he", a greater one "she", and everything up to the ")" at 19 is replaced.
        const std::u16string choice = m_player.GetPlayerGender() <= 0
                                          ? m_text.substr(at + 10, firstEnd - (at + 10))
                                          : m_text.substr(firstEnd + 3, secondEnd - (firstEnd + 3));
        return Replace(at, secondEnd + 1, choice);
    }

    std::size_t NameText(std::size_t at, std::size_t close)
    {
        if (!m_field.HasRecord()) return close + 1;
        std::u16string name = m_player.GetPlayerAltName();
        // An alternative name holding this placeholder stands for the plain player name.
        if (name.find(u"<playername>") != std::u16string::npos) name = m_player.GetPlayerName();
        // Inserted as a range, so SetRubyText leaves any brackets in the name alone.
        if (!m_player.GetPlayerAltNameRuby() || !RubyLanguage()) return Replace(at, close, name);
        // Its ruby group is converted with the text's own, so it is no
        // inserted range.
        const std::size_t next = Replace(at, close, name, false);
        const std::size_t group = m_text.find(u'[', at);
        // The scan resumes behind the name and would not see this group, so it is counted here;
        // otherwise colour runs further right would be four places off.
        if (group < next && StepOverRuby(group) <= next) ++m_rubyGroups;
        return next;
    }

    std::size_t Substitution(std::size_t at, std::size_t close)
    {
        // Only the first letter and the place of the digit matter: in "<string3>" the 3 stands
        // seven characters after the "<" and selects slot 3.
        const std::size_t digitAt = at + 7;
        if (digitAt >= close) return close + 1;
        const char16_t digit = m_text[digitAt];
        if (digit < u'0' || digit > u'9') return close + 1;
        std::u16string text = m_label.GetSubstitution(digit - u'0');
        const bool lower = m_lowerNext, upper = m_upperNext;
        // Lower case wins when both are pending, and only the flag that was used is cleared. An
        // empty substitution uses its flag up too.
        if (lower) {
            m_lowerNext = false;
        } else if (upper) {
            m_upperNext = false;
        }
        if (!text.empty() && (lower || upper)) text[0] = lower ? ToLowerAscii(text[0]) : ToUpperAscii(text[0]);
        return Replace(at, close, text);
    }

    // "[" base "[" reading "]]": where the scan goes on after the group
    // (after its first "]"), or npos for an incomplete group.
    std::size_t StepOverRuby(std::size_t at) const
    {
        // For "[a[b]]" at 0 the second bracket is at 2 and the first "]" at 4, so 5 is returned.
        // The scan then passes the last "]" as an ordinary character.
        const std::size_t second = m_text.find(u'[', at + 1);
        const std::size_t end = second == std::u16string::npos ? second : m_text.find(u']', second + 1);
        if (end == std::u16string::npos || At(end + 1) != u']') return std::u16string::npos;
        return end + 1;
    }

    // A complete group is counted and stepped over; the scan goes on after
    // the "[" of an incomplete one.
    std::size_t RubyGroupAt(std::size_t at)
    {
        // Tags inside a complete group are not processed, as the scan jumps over them. After an
        // incomplete one it resumes inside, so tags there still work.
        const std::size_t next = StepOverRuby(at);
        if (next == std::u16string::npos) return at + 1;
        ++m_rubyGroups;
        return next;
    }

    std::size_t Particle(std::size_t at)
    {
        if (m_language != kKorean || m_text.compare(at, 9, u"{PATCHIM(") != 0) return at + 1;
        // The form is "{PATCHIM(" first "," second ")" and one closing character. That last
        // character must exist, since it is removed together with the rest.
        const std::size_t comma = m_text.find(u',', at + 9);
        const std::size_t paren = comma == std::u16string::npos ? comma : m_text.find(u')', comma + 1);
        if (paren == std::u16string::npos || paren + 1 >= m_text.size()) return at + 1;
        std::u16string choice;
        // Hangul syllables start at U+AC00 in blocks of 28, one for each final consonant, with 0
        // for none. U+AC00 gives 0 and takes the second choice, U+AC01 gives 1 and takes the
        // first. The preceding character comes from text already processed, so a name inserted
        // just before decides the form.
        const int final = at == 0 ? 0 : int(uint16_t(m_text[at - 1] - 0xAC00u) % 28);
        if (final == 0) {
            choice = m_text.substr(comma + 1, paren - comma - 1);
        } else if (final == 8) {
            choice = u"\uB85C";
        } else {
            choice = m_text.substr(at + 9, comma - at - 9);
        }
        m_text.replace(at, paren + 2 - at, choice);
        return at + choice.size();
    }

    const CAdvUILabel& m_label;
    std::u16string& m_text;
    const int m_language;
    const FieldView& m_field;
    const PlayerView& m_player;
    const AnimalHouseView& m_animals;
    // Complete groups to the left of the scan position; AddRun turns the count into its shift.
    int m_rubyGroups = 0;
    // Both flags last for one scan only, so a case tag without a following substitution does not
    // affect the next text.
    bool m_lowerNext = false;
    bool m_upperNext = false;
};

} // namespace

bool CAdvUILabel::IsRubyLanguage() { return rubyLanguage; }
void CAdvUILabel::SetRubyLanguage(bool on) { rubyLanguage = on; }

CAdvUILabel::CAdvUILabel()
{
    // Slots that have not been set show this word when a tag refers to them.
    m_substitutions.fill(u"Dummy");
    rubyLanguage = LabelLanguage() == kJapanese;
}

CAdvUILabel::~CAdvUILabel()
{
    // The three raw pointers may all refer to the node freed here, so they are cleared before the
    // rest of the destruction can see them.
    m_ownedAdvFontNode.reset();
    m_advFontNode = nullptr;
    m_fontNode = nullptr;
    m_node = nullptr;
}

void CAdvUILabel::Setup(pel::CModel* model, std::string_view itemName, bool perGlyphStates, int glyphCapacity,
                        bool applyBaseColour)
{
    m_fontKind = FontKindOf(itemName);
    float nominal = kDefaultNominalSize;
    // The node has to let go of the old font before m_font is replaced on the next line, or it
    // would be left pointing at a font no longer held.
    if (m_advFontNode) m_advFontNode->SetFont(nullptr);
    m_font = CreateBitmapFont(m_fontKind, glyphCapacity, nominal, LabelLanguage(), 0.0f, 0.0f, perGlyphStates);
    m_nominalSize = nominal;
    // A null model keeps the model and anchor set earlier.
    if (model) {
        m_model = model;
        m_anchorNode = model->FindNode(itemName);
    }
    // Comes before the rectangle is set, because SetRect and SetClipEnabled write to the font node
    // and a new node does not take over the stored rectangle.
    Rebuild();
    if (m_advFontNode) m_advFontNode->SetFont(m_font.get());
    if (m_anchorNode && m_model) {
        const auto& nodes = m_model->m_nodes;
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == m_anchorNode; });
        // Looks only at nodes listed after the anchor, whether or not they are its children. The
        // first area with a mesh of its own name wins. If the anchor is not in the list, nothing
        // is searched.
        for (it = it == nodes.end() ? it : it + 1; it != nodes.end(); ++it) {
            const std::string& name = (*it)->GetName();
            if (!Contains(name, "txt_area")) continue;
            if (const pel::CMeshDraw* area = FindNamedMesh(m_model, name)) {
                SetRect(area->min.x(), area->min.y(), area->max.x() - area->min.x(), area->max.y() - area->min.y());
                SetClipEnabled(false);
                break;
            }
        }
    }
    if (perGlyphStates) m_font->ResetGlyphStates();
    // Runs last, so an area that is a direct child of the item overrides the one found above.
    // Passing false also hides the marker nodes.
    ApplyItemParameters(itemName, false, applyBaseColour);
}

void CAdvUILabel::ApplyItemParameters(std::string_view itemName, bool showMarkers, bool applyBaseColour)
{
    if (!m_model) return;
    pel::CBone* item = m_model->FindNode(itemName);
    if (!item) return;
    int handled = 0;
    for (const auto& child : m_model->m_nodes) {
        // Two markers at most are handled, in node order, even if both are of the same kind.
        if (handled == 2) break;
        if (!child || child->GetParent() != item) continue;
        const std::string& name = child->GetName();
        if (Contains(name, "txt_size")) {
            ApplySizeBox(child.get());
        } else if (Contains(name, "txt_area")) {
            // Without an area of its name the rectangle stays as it is.
            if (const pel::CMeshDraw* area = FindNamedMesh(m_model, name)) {
                SetRect(area->min.x(), area->min.y(), area->max.x() - area->min.x(), area->max.y() - area->min.y());
                const float* colour = applyBaseColour ? BaseColourOf(*area) : nullptr;
                if (colour) SetColor(colour[0], colour[1], colour[2], 1.0f);
            }
            MarkDirtyLabel();
        } else {
            continue;
        }
        // Reached for both kinds of marker, so one without a mesh is still shown or hidden and
        // counted.
        pel::SetNodeVisible(child.get(), showMarkers);
        ++handled;
    }
}

// Holds two corners, not a corner and a size; Layout takes the height as the difference of the y
// values.
void CAdvUILabel::SetTextBox(const pel::CMeshDraw& box)
{
    m_textBox[0] = box.min.x();
    m_textBox[1] = box.min.y();
    m_textBox[2] = box.max.x();
    m_textBox[3] = box.max.y();
}

void CAdvUILabel::ApplySizeBox(pel::CBone* node)
{
    if (!node) return;
    const pel::CMeshDraw* box = FindNamedMesh(m_model, node->GetName());
    if (!box) return;
    SetTextBox(*box);
    const float lineHeight = m_font ? m_font->m_lineHeight : 0.0f;
    // Guards both divisions; without a usable line height the earlier ratio and scale stay. With a
    // nominal size of 20, a line height of 40 and a box 30 high, the ratio is 0.5 and the scale
    // 0.75.
    if (lineHeight > 0.0f) {
        m_sizeRatio = m_nominalSize / lineHeight;
        const float scale = (box->max.y() - box->min.y()) / lineHeight;
        SetTextScale(scale, scale);
    }
    // The marker's own offset carries the alignment. An offset of (-0.5, 0.2) means kAlignLeft
    // with kAlignCentreV. Within 0.01 of zero no flag is set for that axis, and Layout uses its
    // default there.
    const Eigen::Vector3f& offset = node->m_translation;
    int align = 0;
    if (offset.x() < -kAlignDeadBand) {
        align = kAlignLeft;
    } else if (offset.x() > kAlignDeadBand) {
        align = kAlignRight;
    }
    if (offset.y() < -kAlignDeadBand) {
        align |= kAlignTop;
    } else if (offset.y() > kAlignDeadBand) {
        align |= kAlignCentreV;
    }
    SetAlign(align);
}

// Only stored here. The font receives the scale in Update, which acts on it because the label is
// marked dirty.
void CAdvUILabel::SetTextScale(float x, float y)
{
    m_textScaleX = x;
    m_textScaleY = y;
    MarkDirtyLabel();
}

void CAdvUILabel::SetAlpha(float alpha)
{
    if (m_font) m_font->SetAlpha(alpha);
    MarkDirtyLabel();
}

void CAdvUILabel::SetEdgeEnable(bool on)
{
    if (m_font) m_font->m_edgesOn = on;
    MarkDirtyLabel();
}

bool CAdvUILabel::GetEdgeEnable() const { return m_font && m_font->m_edgesOn; }

void CAdvUILabel::SetOutline(int layer, const pel::Color4f& colour, float radius, float angleStep, bool enabled)
{
    if (m_font) m_font->SetOutlineLayer(layer, colour, radius, angleStep, enabled);
    MarkDirtyLabel();
}

void CAdvUILabel::SetGradient(bool on)
{
    if (m_font) m_font->m_gradientOn = on;
    MarkDirtyLabel();
}

void CAdvUILabel::SetGradientColours(const pel::Color4f colours[4])
{
    if (m_font && colours) m_font->SetGradientColours(colours);
    MarkDirtyLabel();
}

// The switch also moves the text, since Update starts it one line spacing further along y while
// ruby is on. Switching off leaves the spacing and text box that ApplyRubySize set.
void CAdvUILabel::SetRuby(bool on)
{
    if (m_font) m_font->m_rubyOn = on;
    if (on) ApplyRubySize();
    MarkDirtyLabel();
}

void CAdvUILabel::ApplyRubySize()
{
    if (!m_model) return;
    for (const auto& node : m_model->m_nodes) {
        if (!node || !Contains(node->GetName(), "size_rubi")) continue;
        const pel::CMeshDraw* box = FindNamedMesh(m_model, node->GetName());
        // The first node with a matching name decides; if it has no mesh, later nodes are not
        // tried.
        if (!box) return;
        // Replaces the box from ApplySizeBox, so Layout then takes its height from the ruby box.
        SetTextBox(*box);
        SetLineSpacing(box->max.y() - box->min.y());
        return;
    }
}

// ApplyMarkup and SetRubyText only add lists to the font, so the runs of an earlier text have to
// be cleared before a new one is processed.
void CAdvUILabel::ClearMarkupRuns()
{
    if (!m_font) return;
    m_font->ClearColourRuns();
    m_font->ClearRubyLists();
}

// Has to run before SetRubyText: that call needs the ranges appended here, and the run positions
// already allow for the brackets it will remove. The ranges themselves still refer to the text
// with its brackets.
void CAdvUILabel::ApplyMarkup(std::u16string& text, std::vector<MarkupRange>* ranges)
{
    if (!m_markupEnabled) return;
    // The scan ends at a zero character; what follows it is kept.
    const std::size_t zero = text.find(u'\0');
    std::u16string tail;
    if (zero != std::u16string::npos) {
        tail = text.substr(zero);
        text.resize(zero);
    }
    MarkupScan scan(*this, text);
    scan.Scan();
    text += tail;
    if (m_font) m_font->AddColourRunList(std::move(scan.m_runs));
    if (ranges) ranges->insert(ranges->end(), scan.m_ranges.begin(), scan.m_ranges.end());
}

// Turns "[AB[cd]]e" into "ABcde" and records base 0 to 2 and reading 2 to 4, ends exclusive. The
// ranges must be in ascending order, as ApplyMarkup produces them, and on return they match the
// converted text.
void CAdvUILabel::SetRubyText(std::u16string& text, std::vector<MarkupRange>& ranges)
{
    std::vector<RubyGroup> groups;
    if (m_markupEnabled && IsRubyLanguage()) {
        // Characters taken out by the groups converted so far.
        int removed = 0;
        // Index of the first range that does not lie wholly before i.
        std::size_t next = 0;
        // Ranges are moved to the text as it is now once reached.
        auto shift = [&](MarkupRange& r) {
            r.first -= removed;
            r.last -= removed;
        };
        std::size_t i = 0;
        // Tells whether ranges[next] is already in the coordinates of the shortened text, so that
        // it is not shifted twice.
        bool nextShifted = false;
        while (i < text.size() && text[i] != 0) {
            while (next < ranges.size()) {
                if (!nextShifted) {
                    shift(ranges[next]);
                    nextShifted = true;
                }
                // An empty range such as {5, 4} is passed as soon as i reaches 5, so it hides no
                // character.
                if (ranges[next].last >= int(i)) break;
                ++next;
                nextShifted = false;
            }
            // Inside inserted text every character is stepped over, brackets included.
            if (next < ranges.size() && ranges[next].first <= int(i)) {
                ++i;
                continue;
            }
            if (text[i] != u'[') {
                ++i;
                continue;
            }
            const std::size_t second = text.find(u'[', i + 1);
            const std::size_t close = second == std::u16string::npos ? second : text.find(u']', second + 1);
            // Brackets of inserted text are no markup: a group reaching into
            // it stays as typed.
            const bool intoInserted = close != std::u16string::npos && next < ranges.size() &&
                                      ranges[next].first <= int(close + 1);
            // RubyGroup stores its positions in 16 bits, hence the upper limit. A group that fails
            // here loses nothing, and the search resumes at the next character.
            if (close == std::u16string::npos || close + 1 >= text.size() || text[close + 1] != u']' ||
                close > 0xFFFF || intoInserted) {
                ++i;
                continue;
            }
            const std::u16string base = text.substr(i + 1, second - i - 1);
            std::u16string reading = text.substr(second + 1, close - second - 1);
            int cut = kRubyMarkup;
            // With readings switched off only the base remains: "[AB[cd]]" shrinks from 8
            // characters to 2, a cut of 6, and no group is recorded.
            if (!m_rubyReadings) {
                cut += int(reading.size());
                reading.clear();
            }
            text.replace(i, close + 2 - i, base + reading);
            removed += cut;
            // A range reached already was shifted before this group.
            if (next < ranges.size() && nextShifted && ranges[next].first > int(i)) {
                // This range was shifted before the group was cut, so it needs this cut as well.
                // Ranges further on get it through `removed` when they are reached.
                ranges[next].first -= cut;
                ranges[next].last -= cut;
            }
            const std::size_t readingStart = i + base.size();
            if (!reading.empty()) {
                RubyGroup group;
                group.baseStart = uint16_t(i);
                group.baseEnd = uint16_t(readingStart);
                group.readingStart = uint16_t(readingStart);
                group.readingEnd = uint16_t(readingStart + reading.size());
                group.readingLength = uint16_t(reading.size());
                group.reading = reading;
                groups.push_back(std::move(group));
            }
            i = readingStart + reading.size();
        }
        // Ranges the loop did not reach still have their old positions and get the whole shift
        // now.
        for (std::size_t r = next; r < ranges.size(); ++r) {
            if (r == next && nextShifted) continue;
            shift(ranges[r]);
        }
    }
    // A list is added in every case, an empty one when markup or ruby is off.
    if (m_font) m_font->AddRubyList(std::move(groups));
}

void CAdvUILabel::GetTextEndMatrix(Eigen::Matrix4f& out) const
{
    out = m_fontNode ? m_fontNode->m_world : Eigen::Matrix4f::Identity();
    // Uses the width measured by the last Update, so it is out of date while the label is dirty.
    // The width is added along world x, without the node's own scale or rotation.
    out(0, 3) += m_measured[2];
}

void CAdvUILabel::SetHitNode(int nodeIndex)
{
    // A negative index or a missing model clears the hit node, and GetNode then falls back to the
    // font node.
    m_hitNode = (m_model && nodeIndex >= 0) ? m_model->GetNode(std::size_t(nodeIndex)) : nullptr;
}

void CAdvUILabel::SetAnchorNode(pel::geom::Transform* node)
{
    m_anchorNode = node;
    // Before the font node exists only the pointer is kept, and Rebuild attaches the node to it
    // later. A null anchor detaches an existing font node from its parent.
    if (m_fontNode != nullptr) {
        if (node != nullptr) {
            pel::geom::AddGuestNode(node, m_fontNode, this);
        } else if (pel::geom::Transform* parent = m_fontNode->GetParent()) {
            pel::geom::RemoveChildNode(parent, m_fontNode);
        }
    }
    MarkDirtyLabel();
}

void FilterFontText(CAdvBitmapFont* font, std::u16string_view text, std::u16string& out, int maxLength)
{
    // A negative length counts as 0, which also keeps the cast to size_t below from turning it
    // into a huge limit.
    const int limit = std::max(maxLength, 0);
    if (font != nullptr && font->Params().Usable()) {
        font->CollectDrawable(text, out, limit);
        return;
    }
    out.assign(text.substr(0, pel::FittedNameLength(text, static_cast<std::size_t>(limit))));
}

void CAdvUILabel::SetSubstitution(int index, std::u16string text)
{
    if (index >= 0 && index < kSubstitutionCount) m_substitutions[std::size_t(index)] = std::move(text);
}

const std::u16string& CAdvUILabel::GetSubstitution(int index) const
{
    return index >= 0 && index < kSubstitutionCount ? m_substitutions[std::size_t(index)] : kNoText;
}

void CAdvUILabel::Update()
{
    // Set up as an engine label: its font lays the text out.
    if (!m_font) {
        pel::CUILabel::Update();
        return;
    }
    if (m_labelFlags & kLabelDirty) {
        CAdvBitmapFont& font = *m_font;
        font.SetTextScale(m_textScaleX, m_textScaleY);
        font.Clear();
        // The runs are kept between layouts, so they are rewound to apply from the first character
        // again.
        font.RewindColourRuns();
        const float y = font.m_rubyOn ? font.m_lineSpacing : 0.0f;
        const pel::TextRect r = font.AddTextWide(
            0.0f, y, m_text.c_str(), pel::Color4f{m_colour[0], m_colour[1], m_colour[2], m_colour[3]});
        m_measured[0] = r.x;
        m_measured[1] = r.y;
        m_measured[2] = r.width;
        m_measured[3] = r.height;
        // Needs the sizes the font has just measured, so it has to follow AddTextWide.
        Layout(font.m_measuredWidth, font.m_measuredHeight);
    }
    m_labelFlags &= ~kLabelDirty;
}

void CAdvUILabel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_advFontNode) m_advFontNode->Draw(context, camera.m_viewProjection);
}

pel::geom::Transform* CAdvUILabel::GetNode() const
{
    return m_hitNode ? static_cast<pel::geom::Transform*>(m_hitNode) : m_fontNode;
}

// With a hit node the argument is ignored and the result refers to m_hitMatrix, which the next
// call overwrites. Without one the caller's own matrix is returned.
const Eigen::Matrix4f& CAdvUILabel::TransformPoint(const Eigen::Matrix4f& matrix)
{
    if (!m_hitNode) return matrix;
    m_hitMatrix = m_hitNode->m_world;
    return m_hitMatrix;
}

bool CAdvUILabel::IsClipEnabled() const { return m_fontNode && m_fontNode->m_clipEnabled != 0; }

void CAdvUILabel::SetClipEnabled(bool on)
{
    if (m_fontNode) m_fontNode->m_clipEnabled = on ? 1 : 0;
    MarkDirtyLabel();
}

void CAdvUILabel::SetRect(float x, float y, float width, float height)
{
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    // The node's y axis runs the other way: a rectangle at y 20 with height 30 becomes a clip
    // rectangle starting at -50. Layout aligns against this copy, not against m_rect.
    if (m_fontNode) m_fontNode->SetClipRect(x, -y - height, width, height);
    MarkDirtyLabel();
}

void CAdvUILabel::SetLineSpacing(float spacing)
{
    // Does not mark the label dirty, so a new spacing shows at the next layout; SetRuby marks the
    // label itself after calling ApplyRubySize.
    if (pel::CBitmapFont* font = DrawnFont()) font->m_lineSpacing = spacing;
}

float CAdvUILabel::GetLineHeight() const
{
    const pel::CBitmapFont* font = DrawnFont();
    return font ? font->m_lineHeight + font->m_lineSpacing : 0.0f;
}

// The label's own font goes first; the node's font serves labels set up without one.
pel::CBitmapFont* CAdvUILabel::DrawnFont() const
{
    if (m_font) return m_font.get();
    return m_fontNode ? m_fontNode->m_font : nullptr;
}

void CAdvUILabel::DetachFromModel()
{
    pel::CUILabel::DetachFromModel();
    // The hit node belongs to the model being left and must not be used after that.
    m_hitNode = nullptr;
}

void CAdvUILabel::Rebuild()
{
    if (!m_model) return;
    auto node = std::make_unique<CAdvFontNode>();
    node->m_model = m_model;
    if (m_anchorNode) pel::geom::AddGuestNode(m_anchorNode, node.get(), this);
    node->StoreTranslation();
    node->m_translation = Eigen::Vector3f(0.0f, 0.0f, 1.0f);
    node->UpdateWorldMatrix(pel::currentUICamera, 0);
    if (m_font) node->SetFont(m_font.get());
    // Releases the previous node, so the raw pointers below have to be set again straight away.
    // The new node is complete by then.
    m_ownedAdvFontNode = std::move(node);
    m_advFontNode = m_ownedAdvFontNode.get();
    m_ownsFontNode = true;
    m_fontNode = m_advFontNode;
    m_node = m_advFontNode;
    MarkDirtyLabel();
}

void CAdvUILabel::Layout(float width, float height)
{
    if (!m_fontNode) return;
    const float* r = m_fontNode->m_clipRect;
    // Without a flag the text is centred on 0: a width of 80 starts at -40. In a rectangle from
    // -100 with width 200, kAlignRight starts it at 20. Left wins if both flags are set.
    float x = -width / 2.0f;
    if (m_labelFlags & kAlignLeft) {
        x = r[0];
    } else if (m_labelFlags & kAlignRight) {
        x = r[0] + r[2] - width;
    }
    const float h = m_textBox[3] - m_textBox[1];
    // By default the text moves by half of what it exceeds the box: height 60 over a box of 20
    // gives 20.
    float d = (height - h) / 2.0f;
    // With a rectangle 100 high and a box of 20, this gives 40 and kAlignTop gives -40.
    if (m_labelFlags & kAlignCentreV) {
        d = (r[3] - h) / 2.0f;
    } else if (m_labelFlags & kAlignTop) {
        d = -(r[3] - h) / 2.0f;
    }
    const pel::CBitmapFont* font = m_fontNode->m_font;
    const float margin = font ? (font->m_margin[3] - font->m_margin[1]) * 0.005f : 0.02f;
    m_fontNode->m_translation.x() = x;
    // The ratio applies to the margin and half the box only, not to d: margin 0.02, box 20 and
    // ratio 0.5 give 5.01 plus d.
    m_fontNode->m_translation.y() = (margin + h / 2.0f) * m_sizeRatio + d;
    // GetTextEndMatrix reads the world matrix, so it has to follow the new translation at once.
    m_fontNode->UpdateWorldMatrix(pel::currentUICamera, 0);
}
