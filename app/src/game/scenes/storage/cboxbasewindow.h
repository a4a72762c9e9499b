#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/talk/cadvuilabel.h"
#include "ui/items/citemselectwindowbase.h"
#include "ui/scene/cobjtouch.h"

class CRUIBaseScene;

namespace pel {
class CBone;
class CUIModel;
} // namespace pel

// The containers' layouts from the loaded archives; null for one not loaded.
std::unique_ptr<pel::CUIModel> LoadBoxLayout(const char* name);
// The node at `index`; null without a model.
pel::CBone* BoxLayoutNode(pel::CUIModel* model, int index);

// The paged item grid of the container screens: 8 x 3 cells a page on its
// frame, a title, a page label and two page arrows. Each container binds
// it to one store; the container indexes are absolute (page included).
class CBoxBaseWindow : public CItemSelectWindowBase {
public:
    static constexpr uint16_t kColumns = 8;
    static constexpr uint16_t kRows = 3;
    static constexpr uint16_t kCellsPerPage = kColumns * kRows;
    static constexpr uint16_t kStackCap = 999;
    static constexpr int32_t kPagesAtReset = 9;
    static constexpr int32_t kCurrentPage = 100;
    static constexpr int32_t kPrevPageEvent = 0x41F80000;
    static constexpr int32_t kNextPageEvent = 0x41F80001;
    static constexpr int kPrevArrowNode = 13;
    static constexpr int kNextArrowNode = 16;
    static constexpr float kRootLift = 0.74f;
    static constexpr uint32_t kTextColour = 0xff6d4227;
    static constexpr int kLabelSize = 50;
    static constexpr const char* kFrameLayout = "re_window_01.zem";
    static constexpr const char* kRowLayout = "re_item_column.zem";
    static constexpr size_t kPageLabelMax = 9;

    // Hands a tap on a page arrow to the scene.
    class CBoxArrowBtn : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    explicit CBoxBaseWindow(uint8_t gridIndex);
    CBoxBaseWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);
    ~CBoxBaseWindow() override;

    void Build() override;
    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void StoreCursorIndex() override;
    void StoreHeldIndex() override;
    void MoveCursor(int32_t direction) override;
    bool MoveCursorChecked(int32_t direction) override;
    void NextPage() override;
    void PreviousPage() override;
    void SetCellsEnabled(bool enable) override;
    void ResetCells() override;

    virtual void SortContents() {}
    virtual void Refill() {}

    // The cells' events, then the arrows' page events.
    void BindCellEvents(CRUIBaseScene* scene, int32_t base) override;
    void RememberPage(int32_t which);
    void SetTitleById(int32_t messageId);
    void SetPageLabel();
    // The cursor cell's carry mark after a page turn.
    void RefreshCarryHighlight();
    // At least one page, so that an empty store still pages over one.
    int32_t PageSpan() const { return pageCount > 0 ? pageCount : 1; }
    int32_t FirstIndexOfPage() const { return page * cellCount; }

    std::function<void()> oneShot;
    uint16_t totalCells = 0;
    uint32_t absoluteCursorIndex = 0;
    uint32_t absoluteHeldIndex = 0;
    bool pageRefreshed = false;
    bool pagingOn = false;
    std::unique_ptr<CAdvUILabel> titleLabel;
    std::unique_ptr<CAdvUILabel> pageLabel;
    std::shared_ptr<CBoxArrowBtn> prevArrow;
    std::shared_ptr<CBoxArrowBtn> nextArrow;
    int32_t rememberedPage = -1;
    std::string pageText;

protected:
    // Turns by `step` pages; whether the page changed.
    bool TurnPage(int32_t step);

private:
    void Reset();
    std::unique_ptr<CAdvUILabel> MakeLabel(const char* node);
};
