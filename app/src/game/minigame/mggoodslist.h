#pragma once

#include <functional>

class CMgObj_zakka_window_01;
class CRUISortBase;
class CShopBaseScene;

// What the pad asked of a minigame shop's goods list this frame.
enum class MgListKey { kNone, kDecide, kCancel };

// One frame of the minigame shops' goods list: the decide key first (the
// list then stays as it is), else the cursor over `sorter` (its sound and
// `refresh` when it moved), the rows' highlight and the cancel key with its
// sound. Either of `sorter` and `frame` may be missing.
MgListKey StepMgGoodsList(CShopBaseScene& scene, CRUISortBase* sorter, CMgObj_zakka_window_01* frame,
                          const std::function<void()>& refresh);
