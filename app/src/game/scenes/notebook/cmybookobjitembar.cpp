// The row window of the notebook's record lists.
#include "game/scenes/notebook/cmybookobjitembar.h"

#include "game/scenes/menu/optionlook.h"

namespace {

// Provides one reusable row of a record list: three texts, an optional icon, a mark and a
// background colour. The owning list calls SetEntry to fill the row and Hide when no entry falls
// on it.
SWindowObjLabel BarLabel(int32_t node, int32_t align)
{
    SWindowObjLabel label;
    label.textNodeIndex = node;
    label.messageId = 22000006;
    label.align = align;
    label.sizeOption = 256;
    return label;
}

SWindowObjDesc BarDesc()
{
    SWindowObjDesc desc;
    // The label order gives the numbers SetEntry uses: nodes 4, 7 and 10 are labels 0, 1 and 2.
    desc.SetWithoutAnimNames(CMyBookObj_ItemBar::kModelName, 0, -1, 0.0f,
                             {BarLabel(4, 1), BarLabel(7, 2), BarLabel(10, 2)}, {}, {});
    return desc;
}

} // namespace

CMyBookObj_ItemBar::CMyBookObj_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, BarDesc())
{
}

CMyBookObj_ItemBar::~CMyBookObj_ItemBar() = default;

std::shared_ptr<CRUIBaseObj> CMyBookObj_ItemBar::CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t)
{
    return std::make_shared<CMyBookObj_ItemBar>(scene, parentWindow_);
}

void CMyBookObj_ItemBar::SetEntry(const CMyBookObj_ItemBar_Data& row)
{
    // Undoes an earlier Hide, since the same bar serves different entries as the list scrolls.
    SetItemVisible(kRowItem, true);
    SetLabelText(0, row.text0);
    SetLabelText(1, row.text1);
    SetLabelText(2, row.text2);
    if (!row.icon.empty()) {
        SetItemTexture(kIconItem, row.icon);
        SetItemVisible(kIconFrameItem, true);
    } else {
        // Without an icon the old texture stays set, so the frame item has to be hidden.
        SetItemVisible(kIconFrameItem, false);
    }
    SetItemVisible(kMarkItem, row.mark);
    SetLayoutBaseColour(m_model, row.shaded ? kShadedColour : kLightColour);
}

void CMyBookObj_ItemBar::Hide() { SetItemVisible(kRowItem, false); }
