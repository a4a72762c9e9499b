// Numbers shown as digit cells of an atlas on a row of nodes, with thousands separators.
#include "ui/cuinumericlabel.h"

#include <algorithm>
#include <string>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/model/cmodel.h"

namespace pel {

namespace {

// Digit d starts at U offset d / 16 in the atlas: 7 gives 0.4375.
constexpr float kCellWidth = 0.0625f;

CMaterial* FirstMaterialOf(const CBone* node)
{
    return node && !node->m_meshes.empty() && node->m_meshes.front() ? node->m_meshes.front()->m_material : nullptr;
}

} // namespace

// StartDigits, AppendDigit and EndDigits run in that order: meanwhile m_capacity is a power of
// ten, not yet a limit. Separators are left as they are.
void CUINumericLabel::StartDigits()
{
    m_capacity = 1;
    m_digitNodes.clear();
    m_digitMaterials.clear();
}

// False for a null node or a full row, which is also what ends the loop in BindDigitsFrom. A node
// without a material still gets a null entry, so both vectors keep the same indices.
bool CUINumericLabel::AppendDigit(CBone* node)
{
    if (!node || m_digitNodes.size() >= kMaxDigits) return false;
    m_digitNodes.push_back(node);
    m_digitMaterials.push_back(FirstMaterialOf(node));
    m_capacity *= 10;
    return true;
}

void CUINumericLabel::EndDigits()
{
    // Turns the power into the largest number that fits: three digits make 1000, then 999. An
    // empty row gives 0.
    m_capacity -= 1;
    SetValue(m_value);
}

void CUINumericLabel::BindDigitsByName(std::string_view name)
{
    BindDigitsFrom(m_model ? m_model->FindNode(name) : nullptr);
}

void CUINumericLabel::BindDigitsFrom(CBone* node)
{
    StartDigits();
    std::string name = node ? node->GetName() : std::string();
    while (AppendDigit(node)) {
        name += '0';
        node = m_model ? m_model->FindNode(name) : nullptr;
    }
    EndDigits();
}

void CUINumericLabel::BindDigitsByIndex(CModel* model, const int* indices, int count)
{
    StartDigits();
    for (int i = 0; model && indices && i < count; ++i) {
        if (indices[i] < 0 || !AppendDigit(model->GetNode(size_t(indices[i])))) break;
    }
    EndDigits();
}

void CUINumericLabel::AddSeparator(CBone* node)
{
    if (node) m_separatorNodes.push_back(node);
}

void CUINumericLabel::AddSeparatorByName(std::string_view name)
{
    AddSeparator(m_model ? m_model->FindNode(name) : nullptr);
}

void CUINumericLabel::SetValue(int64_t value)
{
    // Stored before the visibility test, so a hidden label shows its latest value once
    // OnVisibleChanged calls back here. The unclamped value is kept, and a later SetRange can
    // bring it back.
    m_value = value;
    if (!IsVisible()) return;
    // The cells have no minus sign: a negative value shows 0.
    int64_t n = std::min(std::clamp(value, m_minimum, std::max(m_minimum, m_maximum)), m_capacity);
    n = std::max<int64_t>(n, 0);
    size_t significant = 0;
    for (CMaterial* m : m_digitMaterials) {
        if (m) m->SetParameter("UTrans", float(n % 10) * kCellWidth);
        // Tested before the division, so inner zeros count: 305 passes as 305, 30 and 3, three
        // significant digits.
        if (n > 0) ++significant;
        n /= 10;
    }
    // Zero has no significant digit but still needs one cell.
    significant = std::max<size_t>(significant, 1);

    if (m_showAllDigits) {
        for (CBone* d : m_digitNodes) SetNodeVisible(d, true);
        for (CBone* s : m_separatorNodes) SetNodeVisible(s, true);
        return;
    }
    size_t shown = m_digitNodes.empty() ? 0 : significant;
    // Cells above the number were already set to 0, so 42 with a minimum of 4 reads 0042.
    if (m_useMinDigits) shown = std::max(shown, size_t(std::max(m_minDigits, 0)));
    for (size_t i = 0; i < m_digitNodes.size(); ++i) SetNodeVisible(m_digitNodes[i], i < shown);
    // One separator for each full group of three below the leading digit: 3 digits give 0, 4 give
    // 1, 7 give 2.
    const size_t separators = shown > 0 ? (shown - 1) / 3 : 0;
    for (size_t i = 0; i < m_separatorNodes.size(); ++i) SetNodeVisible(m_separatorNodes[i], i < separators);
}

void CUINumericLabel::SetRange(int64_t minimum, int64_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    SetValue(m_value);
}

void CUINumericLabel::SetShowAllDigits(bool on)
{
    m_showAllDigits = on;
    SetValue(m_value);
}

void CUINumericLabel::SetMinDigits(bool on, int count)
{
    m_useMinDigits = on;
    m_minDigits = count;
    SetValue(m_value);
}

void CUINumericLabel::OnVisibleChanged()
{
    const bool visible = IsVisible();
    if (auto* bone = dynamic_cast<CBone*>(m_node)) SetNodeVisible(bone, visible);
    if (visible) {
        // SetValue decides which cells appear, so leading zeros stay hidden.
        SetValue(m_value);
        return;
    }
    for (CBone* d : m_digitNodes) SetNodeVisible(d, false);
    for (CBone* s : m_separatorNodes) SetNodeVisible(s, false);
}

} // namespace pel
