#pragma once

#include <cstdint>

namespace FARMMAIN::MAP {

// One message the field shows once the running script has ended: a script
// number and its argument.
struct MessageRequest {
    int32_t number = 0;
    int32_t argument = 0;
};

// Hands each request, in order, to the running map manager's message
// queue 1; nothing while no map manager runs. A null list or a count below
// 1 asks for nothing.
void ShowMessage(const MessageRequest* list, int32_t count);

} // namespace FARMMAIN::MAP
