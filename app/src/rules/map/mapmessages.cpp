// Queues a message for the field to show once the running script has ended.
#include "rules/map/mapmessages.h"

#include "rules/map/farmmainmapmanager.h"

namespace FARMMAIN::MAP {

namespace {
constexpr int32_t kMessageQueue = 1;
} // namespace

void ShowMessage(const MessageRequest* list, int32_t count)
{
    if (list == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Looked up for each: a message may end the manager's life.
        auto* manager = dynamic_cast<FarmMainMapManager*>(MapManager::GetInstance());
        if (manager == nullptr) {
            return;
        }
        manager->ShowMessage({list[i].number, list[i].argument}, kMessageQueue);
    }
}

} // namespace FARMMAIN::MAP
