/*
 * Checks the owning holders for message windows, tasks and pool slots: what they own is released
 * once, on destruction or reassignment, and a moved-from or empty holder releases nothing.
 * Deletions are seen through a counting task, and window releases through the user counts of the
 * shared slot pools.
 */
#include <gtest/gtest.h>

#include <utility>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/holders.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/slotpool.h"

namespace {

// Counts its deletions.
class CountedTask : public cTask {
public:
    explicit CountedTask(int* deleted) : m_deleted(deleted) {}
    // The destructor writes through the pointer, so the counter must outlive the task.
    ~CountedTask() override { ++*m_deleted; }
    bool Run() override { return true; }

private:
    int* m_deleted;
};

MessageWindow* CreatedWindow()
{
    // The caller takes over the allocated handle as well as the window created in it; the holder
    // has to release both.
    auto* w = new MessageWindow;
    MessageWindow::Create(*w, 0, 31, 0, 0, nullptr, nullptr);
    return w;
}

} // namespace

TEST(HoldersTest, EmptyHoldersReleaseNothing)
{
    const int tileUsers = TileSlotPool::GetUserCount();
    {
        OwnedMessageWindow window;
        OwnedTask task;
        OwnedTileSlot tile;
        OwnedPaletteSlot palette;
        EXPECT_EQ(window.Get(), nullptr);
        EXPECT_EQ(task.Get(), nullptr);
        EXPECT_EQ(tile.GetPool(), nullptr);
        EXPECT_EQ(palette.GetPool(), nullptr);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), tileUsers);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);
}

TEST(HoldersTest, TaskHolderDeletesItsTaskOutOfItsList)
{
    int deleted = 0;
    cTaskList list;
    {
        OwnedTask holder(new CountedTask(&deleted));
        list.Add(holder.Get());
        // Two holders now leave the scope but one owns the task, so a count of 1 afterwards rules
        // out a double delete. The list is declared outside and sees the task unlink itself.
        OwnedTask moved = std::move(holder);
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(HoldersTest, TaskHolderReassignedDeletesTheOldTask)
{
    int deleted = 0;
    OwnedTask holder(new CountedTask(&deleted));
    // The count is 1, not 2: the old task is deleted, while the temporary gave its task away
    // before it was destroyed.
    holder = OwnedTask(new CountedTask(&deleted));
    EXPECT_EQ(deleted, 1);
    holder = OwnedTask();
    EXPECT_EQ(deleted, 2);
}

TEST(HoldersTest, WindowHolderDestroysTheWindowAndItsHandle)
{
    // The checks below compare with 0, so they hold only if no earlier user of the pool is left.
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        OwnedMessageWindow holder(CreatedWindow());
        EXPECT_EQ(MessageWindow::GetState(*holder.Get()), MessageWindow::kClosed);
        EXPECT_GT(TileSlotPool::GetUserCount(), 0);
        OwnedMessageWindow moved(std::move(holder));
        EXPECT_EQ(holder.Get(), nullptr);
    }
    // The window's pool references went with it; the handle's memory is
    // checked by the sanitizer build.
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);
}
