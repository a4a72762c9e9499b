// The shelf screen's store rules: only goods, one item at a time.
#include "rules/scenes/viewer/shelfviewer.h"

#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

namespace {

StoreViewerBody::Rules ShelfRules()
{
    StoreViewerBody::Rules rules;
    rules.kind = HeldObject::kGoods;
    rules.rightTitle = ViewerShelf::Implement::kRightTitle;
    rules.notice = ViewerShelf::Implement::kNoticeText;
    // The hands' wrapping is asked about only when they change places with
    // a stack.
    rules.askForWrappedHands = false;
    rules.keepSpecialStacks = true;
    rules.mergeOntoLargeStacks = false;
    return rules;
}

} // namespace

ViewerShelf::Implement::Implement(FarmMainData* game)
    : StoreViewerBody(game, game->farm.house.GetShelf(), ShelfRules())
{
}

} // namespace FARMMAIN
