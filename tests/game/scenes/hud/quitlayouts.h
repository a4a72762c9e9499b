#pragma once

// The quit question's two layouts as small test content.

#include "zem/uilayout.h"

namespace quittest {

using pel::uilayout::Layout;

// "zakka_window_05.zem": the frame (node 0) with three parts and the
// question's text node (node 4), and the window's animation unless
// `animated` is false (the window then opens and closes at once).
inline Layout QuitWindowLayout(bool animated = true)
{
    Layout l;
    const int all = l.AddNode("zakka_all");
    for (const char* name : {"zakka_frame", "zakka_back", "zakka_line", "pos_txt_question"}) {
        l.AddMesh(l.AddNode(name, all), {0, 0, 0}, {1, 1, 0});
    }
    if (animated) l.AddAnimation("zakka_window", 0, 60, 0);
    return l;
}

// "diary_base.zem": the button (node 0, its tap area), a part, the two
// highlight nodes 2 and 3 and the answer's text node 4.
inline Layout AnswerLayout()
{
    Layout l;
    const int all = l.AddNode("diary_all");
    l.AddMesh(all, {0, 0, 0}, {1, 1, 0});
    for (const char* name : {"diary_plate", "diary_hi_a", "diary_hi_b", "pos_txt_answer"}) {
        l.AddMesh(l.AddNode(name, all), {0, 0, 0}, {1, 1, 0});
    }
    l.AddAnimation("diary", 0, 60, 0);
    return l;
}

} // namespace quittest
