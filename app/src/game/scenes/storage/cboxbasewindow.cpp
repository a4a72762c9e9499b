// The containers' paged item grid: 8 x 3 cells a page, title, page label and arrows.
#include "game/scenes/storage/cboxbasewindow.h"

#include <cstdio>

#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "ui/scene/cruibaseobj.h"
#include "ui/scene/cruibasescene.h"

// Runs a paged item grid on top of the plain cell grid. Build loads the frame and row layouts,
// hangs the rows on the frame and adds the labels, and has to run before the arrows can be bound,
// since they sit on frame nodes. NextPage and PreviousPage both go through TurnPage, which changes
// the label at once and leaves the cells to oneShot, run by Update. Cursor and held positions are
// kept twice, within the page and across pages.
std::unique_ptr<pel::CUIModel> LoadBoxLayout(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(name) : pel::zem::Bytes{};
    return image.empty() ? nullptr : std::make_unique<pel::CUIModel>(image);
}

pel::CBone* BoxLayoutNode(pel::CUIModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void CBoxBaseWindow::CBoxArrowBtn::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    if (CRUIBaseScene* scene = GetScene()) scene->OnTouchEvent(event, parameter);
}

CBoxBaseWindow::CBoxBaseWindow(uint8_t gridIndex) : CItemSelectWindowBase(gridIndex) { Reset(); }

CBoxBaseWindow::CBoxBaseWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CItemSelectWindowBase(partnerGrid, gridIndex)
{
    Reset();
}

void CBoxBaseWindow::Reset()
{
    SetGridSize(kColumns, kRows);
    itemStackLimit = kStackCap;
    toolStackLimit = kStackCap;
}

CBoxBaseWindow::~CBoxBaseWindow()
{
    prevArrow.reset();
    nextArrow.reset();
    // The labels sit on the frame, which the base releases.
    uiManager.reset();
    // The manager holds bare pointers to both labels, put there by MakeLabel, so it goes before
    // them.
    titleLabel.reset();
    pageLabel.reset();
}

// The caller owns the label; the manager keeps a bare pointer to it, so the label has to outlive
// its place there.
std::unique_ptr<CAdvUILabel> CBoxBaseWindow::MakeLabel(const char* node)
{
    auto label = std::make_unique<CAdvUILabel>();
    label->Setup(frameModel.get(), node, false, kLabelSize, false);
    const pel::Color4f colour = ColorFromRGBA8(kTextColour);
    label->SetColor(colour.r, colour.g, colour.b, colour.a);
    CRUIBaseObj::SetEdgeColor(label.get(), colour);
    label->SetAlign(pel::CUILabel::kAlignLeft);
    label->SetVisible(true);
    uiManager->AddControl(label.get());
    return label;
}

void CBoxBaseWindow::Build()
{
    // 1.
    for (std::unique_ptr<pel::CUIModel>& rowModel : rowModels) rowModel = LoadBoxLayout(kRowLayout);
    frameModel = LoadBoxLayout(kFrameLayout);
    frameNode = BoxLayoutNode(frameModel.get(), 0);
    pel::SetNodeVisible(frameNode, false);
    if (frameNode != nullptr) frameNode->m_translation.y() += kRootLift;
    for (int r = 0; r < kRows; ++r) {
        pel::CBone* anchor = BoxLayoutNode(frameModel.get(), 2 + r);
        pel::CBone* rowRoot = BoxLayoutNode(rowModels[static_cast<size_t>(r)].get(), 0);
        if (anchor != nullptr && rowRoot != nullptr) pel::geom::AddChildNode(anchor, rowRoot);
    }
    // 2.
    CreateCells({"pos_item_01", "pos_item_02", "pos_item_03", "pos_item_04", "pos_item_05", "pos_item_06",
                 "pos_item_07", "pos_item_08"});
    Refill();
    // 3.
    if (titleLabel == nullptr) titleLabel = MakeLabel("pos_txt_DEF_list");
    if (pageLabel == nullptr) pageLabel = MakeLabel("pos_txt_DEF_page");
    // On a first Build, Refill ran before the labels existed, so a page text it set reached no
    // label; the text is written again here.
    SetPageLabel();
    // 4.
    oneShot = nullptr;
    if (frameModel != nullptr) frameModel->UpdateTransforms(nullptr, true);
}

void CBoxBaseWindow::Update(float seconds)
{
    CItemSelectWindowBase::Update(seconds);
    if (oneShot) oneShot();
}

void CBoxBaseWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    CItemSelectWindowBase::Draw(context, camera);
}

// The cell index counts within the page, the absolute one across pages: row 1, column 2 on page 2,
// with 8 columns and 24 cells, gives 10 and 58.
void CBoxBaseWindow::StoreCursorIndex()
{
    cursorIndex = columns * row + column;
    absoluteCursorIndex = static_cast<uint32_t>(cursorIndex + cellCount * page);
}

void CBoxBaseWindow::StoreHeldIndex()
{
    heldIndex = columns * row + column;
    absoluteHeldIndex = static_cast<uint32_t>(heldIndex + cellCount * page);
}

void CBoxBaseWindow::MoveCursor(int32_t direction) { CItemSelectWindowBase::MoveCursor(direction); }

// True means that the cursor ran off the left or right edge and stayed in its column, which the
// caller can use to change grids. Up and down wrap to the opposite row and turn the page instead.
bool CBoxBaseWindow::MoveCursorChecked(int32_t direction)
{
    switch (direction) {
    case kUp:
        if (row > 0) break;
        // The row is set before the turn, because TurnPage works out the stored index from it.
        row = rows - 1;
        PreviousPage();
        return false;
    case kDown:
        if (row < rows - 1) break;
        row = 0;
        NextPage();
        return false;
    case kRight:
        if (column < columns - 1) break;
        PlaySePageChange();
        column = columns - 1;
        return true;
    case kLeft:
        if (column > 0) break;
        PlaySePageChange();
        column = 0;
        return true;
    case kWheelUp:
        PreviousPage();
        return false;
    case kWheelDown:
        NextPage();
        return false;
    default:
        return false;
    }
    MoveCursor(direction);
    return false;
}

bool CBoxBaseWindow::TurnPage(int32_t step)
{
    if (!pagingOn) {
        PlaySeCursorMove();
        return false;
    }
    PlaySePageChange();
    const int32_t span = PageSpan();
    const int32_t before = page;
    // The second remainder keeps a step back from page 0 positive: with 3 pages, -1 % 3 is -1,
    // plus 3 is 2, the last page. A single page gives itself, so nothing counts as turned.
    page = ((page + step) % span + span) % span;
    const bool turned = page != before;
    if (turned) {
        SetPageLabel();
        pageRefreshed = false;
        // The cells are refilled by the next Update that reaches oneShot; pageRefreshed stays
        // false until then, which marks them as stale.
        oneShot = [this] {
            RefreshVisibleCells();
            pageRefreshed = true;
            oneShot = nullptr;
        };
    }
    StoreCursorIndex();
    RefreshCarryHighlight();
    return turned;
}

void CBoxBaseWindow::NextPage() { TurnPage(1); }

void CBoxBaseWindow::PreviousPage() { TurnPage(-1); }

void CBoxBaseWindow::RefreshCarryHighlight()
{
    // The mark shows only on the remembered page, since the same cell number exists on each page.
    if (CListDisp_pp_item* cell = GetCell(cursorIndex)) cell->SetHighlightNodeVisible(moving && page == rememberedPage);
}

// kCurrentPage, 100, is a marker for the page now shown, not a page number.
void CBoxBaseWindow::RememberPage(int32_t which) { rememberedPage = which == kCurrentPage ? page : which; }

void CBoxBaseWindow::BindCellEvents(CRUIBaseScene* scene, int32_t base)
{
    CItemSelectWindowBase::BindCellEvents(scene, base);
    const auto makeArrow = [&](int node, int32_t event) -> std::shared_ptr<CBoxArrowBtn> {
        SObjTouchDesc desc;
        desc.eventId = event;
        desc.touchNode = BoxLayoutNode(frameModel.get(), node);
        if (desc.touchNode == nullptr) return nullptr;
        return std::make_shared<CBoxArrowBtn>(scene, nullptr, desc);
    };
    prevArrow = makeArrow(kPrevArrowNode, kPrevPageEvent);
    nextArrow = makeArrow(kNextArrowNode, kNextPageEvent);
}

void CBoxBaseWindow::SetCellsEnabled(bool enable)
{
    CItemSelectWindowBase::SetCellsEnabled(enable);
    if (prevArrow != nullptr) prevArrow->SetTouchEnable(enable);
    if (nextArrow != nullptr) nextArrow->SetTouchEnable(enable);
}

void CBoxBaseWindow::ResetCells()
{
    CItemSelectWindowBase::ResetCells();
    page = 0;
    pageCount = 0;
    pagingOn = true;
    totalCells = static_cast<uint16_t>(cellCount * kPagesAtReset);
}

void CBoxBaseWindow::SetTitleById(int32_t messageId)
{
    if (titleLabel != nullptr) titleLabel->SetMessage(static_cast<uint32_t>(messageId));
}

void CBoxBaseWindow::SetPageLabel()
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d/%d", page + 1, PageSpan());
    // At most nine characters are kept: 1000/12345 would show as 1000/1234.
    pageText = std::string(text).substr(0, kPageLabelMax);
    if (pageLabel != nullptr) pageLabel->SetTextNarrow(pageText.c_str());
}
