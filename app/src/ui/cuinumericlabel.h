#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/cuicontrol.h"

// A number shown by picking digit cells of an atlas (16 across, digit d in
// cell d) on a row of digit nodes, with optional thousands separators.

namespace pel {

class CBone;
class CMaterial;

class CUINumericLabel : public CUIControl {
public:
    // 18 digits keep the capacity inside a 64-bit count.
    static constexpr size_t kMaxDigits = 18;

    explicit CUINumericLabel(CModel* model) { m_model = model; }

    void OnVisibleChanged() override;

    void BindDigitsByName(std::string_view name);
    // The node, then the nodes named after it with "0", "00", ... appended.
    void BindDigitsFrom(CBone* node);
    // The model's nodes of those indices, ones digit first.
    void BindDigitsByIndex(CModel* model, const int* indices, int count);
    void AddSeparator(CBone* node);
    void AddSeparatorByName(std::string_view name);
    void SetValue(int64_t value);
    void SetRange(int64_t minimum, int64_t maximum);
    void SetShowAllDigits(bool on);
    void SetMinDigits(bool on, int count);

    std::vector<CMaterial*> m_digitMaterials;
    std::vector<CBone*> m_digitNodes;
    std::vector<CBone*> m_separatorNodes;
    int64_t m_value = 0;
    int64_t m_minimum = 0;
    int64_t m_maximum = 9999999;
    int64_t m_capacity = 9999999;
    uint8_t m_showAllDigits = 0;
    uint8_t m_useMinDigits = 0;
    int m_minDigits = 0;

private:
    void StartDigits();
    bool AppendDigit(CBone* node);
    void EndDigits();
};

} // namespace pel
