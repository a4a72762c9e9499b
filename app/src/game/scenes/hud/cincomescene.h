#pragma once

// The income report shown after a day change: task 3000 of the scene
// factory. Until the report is built nothing registers the id, so asking
// for the task creates nothing and its waiters go on at once.
class CIncomeScene {
public:
    static constexpr int kTaskId = 3000;
    static constexpr int kPriority = 100;
};
