/*
 * Keeps one linear move for each camera parameter: Move records it, Step advances its frame count
 * and Get interpolates on each read.
 */
#include "game/field/cfieldcamera.h"

void CFieldCamera::Move(int param, float value, int32_t frames)
{
    Track& t = m_tracks[param];
    // Read before the fields below are overwritten, so a move started midway goes on from the
    // current value.
    t.from = Get(param);
    t.to = value;
    t.frames = frames > 0 ? frames : 0;
    t.done = 0;
}

float CFieldCamera::Get(int param) const
{
    const Track& t = m_tracks[param];
    // Also keeps a frame count of 0 out of the division below.
    if (t.done >= t.frames) {
        return t.to;
    }
    return t.from + (t.to - t.from) * static_cast<float>(t.done) / static_cast<float>(t.frames);
}

void CFieldCamera::Step()
{
    for (Track& t : m_tracks) {
        if (t.done < t.frames) {
            ++t.done;
        }
    }
}

bool CFieldCamera::IsAtRest() const
{
    for (const Track& t : m_tracks) {
        if (t.done < t.frames) {
            return false;
        }
    }
    return true;
}
