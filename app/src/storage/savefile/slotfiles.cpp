/*
 * Fills the play data slots at one go by driving CWinSave's polled reads from a blocking loop. One
 * read is in flight at a time: its bytes go to CPlaydataBase, and the next slot is requested once
 * this one has been settled or cancelled. A slot that fails does not stop those after it. The
 * caller's thread sleeps between polls, so with limitMs at 1000 the waiting alone can reach about
 * nine seconds.
 */
#include "storage/savefile/slotfiles.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "storage/playdata/cplaydatabase.h"
#include "storage/savefile/cwinsave.h"
#include "sys/base/log.h"

namespace pel {

std::string SaveSlotFileName(int slot)
{
    if (slot < 0 || slot >= kSaveSlotCount) {
        return {};
    }
    return "DPlaydata_" + std::to_string(slot);
}

void ReadSaveSlots(CWinSave& save, int limitMs, const char* tag)
{
    using Clock = std::chrono::steady_clock;
    for (int slot = 0; slot < kSaveSlotCount; ++slot) {
        const std::string name = SaveSlotFileName(slot);
        if (!save.RequestRead(name)) {
            // A read of someone else's is still held: it cannot be ours.
            save.CancelRead();
            if (!save.RequestRead(name)) {
                log::Line(tag, "%s could not be requested; slot left empty", name.c_str());
                save.HoldUnread(name);
                continue;
            }
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
            const int status = save.GetReadStatus();
            // Done and failed are matched on the low 16 bits, so the upper bits cannot keep a read
            // from ending. Waiting has to match the whole value.
            const int state = status & 0xFFFF;
            if (state == kSaveStatusFailed || state == kSaveStatusDone) {
                save.SettleRead(name, tag, "the slot reads as empty");
                break;
            }
            if (status == kSaveStatusReadWaiting) {
                std::vector<std::uint8_t> bytes;
                if (save.TakeReadData(bytes)) {
                    CPlaydataBase* playdata = CPlaydataBase::GetInstance();
                    if (playdata == nullptr ||
                        !playdata->UnpackSlot(slot, reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
                        save.SetReadError(kSaveErrorCorrupt);
                    }
                    // Taking the bytes does not end the read; polling goes on until it reports
                    // done or failed, so a corrupt slot passes through SettleRead too.
                    continue;
                }
            }
            // Tested after the status, so a read found finished on the last poll still counts even
            // when the limit has passed.
            if (Clock::now() >= deadline) {
                log::Line(tag, "%s not read in time; slot left empty, and it is not replaced", name.c_str());
                save.CancelRead();
                save.HoldUnread(name);
                break;
            }
        }
    }
}

} // namespace pel
