// The game model's motion player: starting, blending and advancing its animation tracks.
#include <algorithm>
#include <optional>
#include <utility>

#include "geom/mathkit.h"
#include "render/model/canimation.h"
#include "render/model/cappmodel.h"

namespace {

// A negative index becomes huge and misses, as the starting operations
// require.
pel::CAnimation* AnimationOf(const pel::CModel& model, int32_t index)
{
    // The cast turns -1 into 4294967295, past the end of the animation list, so callers here test
    // the result for null instead of checking the index first.
    return model.GetAnimation(static_cast<uint32_t>(index));
}

// Steps one track by seconds × frames per second × speed, then brings it back into range. With a
// last frame of 30, a track at 28 stepping 5 reaches 33: a looping one goes on at 3, the other
// stays at 30.
void Advance(MotionTrack& t, const pel::AnimFrameRange& r, float seconds, bool bounded)
{
    // Bounded by the last frame itself, not by the length of the range.
    const float step = bounded ? std::min(seconds * r.fps * t.speed, r.last) : seconds * r.fps * t.speed;
    t.frame += step;
    // One subtraction is enough for a bounded step: neither the old frame nor the step exceeds the
    // last frame, so the remainder can't either.
    if (t.frame > r.last) t.frame = t.loop ? t.frame - r.last : r.last;
    // Reached when a negative speed plays backwards: with a range of 0 to 30, a looping track at
    // -2 goes on at 28.
    if (t.frame < r.first) t.frame = t.loop ? r.last + t.frame : r.first;
}

} // namespace

void CAppModel::PlayMotionEx(int32_t index, bool loop, float blendSeconds)
{
    const float rate = blendSeconds > 0.0f ? 1.0f / blendSeconds : 1.0f;
    // Tested before any track is touched, so an unknown index leaves the current motion running.
    if (!AnimationOf(*this, index)) return;
    if (blendSeconds <= 0.0f) {
        motionTracks.clear();
    } else {
        // Tracks already fading from an earlier blend take the new rate too. With a blend of 0.5
        // seconds the rate is 2 per second, so a weight of 1 is gone after half a second.
        for (MotionTrack& t : motionTracks) {
            t.weightRate = -rate;
            t.active = false;
        }
    }
    // Appending keeps the list oldest first, which the search for the first active track and the
    // reverse walk in UpdateMotionWithLayer rely on.
    motionTracks.push_back({index, 0.0f, 1.0f, rate, MotionTrack::kStartWeight, loop, true});
}

void CAppModel::AddMotionTrack(int32_t index)
{
    if (!AnimationOf(*this, index)) return;
    motionTracks.push_back({index, 0.0f, 1.0f, 1.0f, MotionTrack::kStartWeight, true, true});
}

bool CAppModel::IsMotionPlaying(int32_t index) const
{
    for (const MotionTrack& t : motionTracks) {
        if (t.animIndex != index || t.loop) continue;
        const pel::CAnimation* anim = AnimationOf(*this, index);
        // Advance holds a finished track exactly on its last frame, so the strict comparison turns
        // false there.
        return anim && t.frame < pel::FrameRangeOf(*anim).last;
    }
    return false;
}

bool CAppModel::IsMotionLooping(int32_t index) const
{
    return std::any_of(motionTracks.begin(), motionTracks.end(),
                       [index](const MotionTrack& t) { return t.animIndex == index && t.loop; });
}

MotionTrack* CAppModel::FirstActiveTrack()
{
    return const_cast<MotionTrack*>(std::as_const(*this).FirstActiveTrack());
}

const MotionTrack* CAppModel::FirstActiveTrack() const
{
    // After a blended start the older tracks are inactive, so this finds the new one; after
    // AddMotionTrack it still finds the earlier active track. The pointer is into the vector and
    // goes stale once tracks are added or removed.
    const auto it = std::find_if(motionTracks.begin(), motionTracks.end(), [](const MotionTrack& t) { return t.active; });
    return it == motionTracks.end() ? nullptr : &*it;
}

void CAppModel::SetMotionSpeed(float speed)
{
    if (MotionTrack* t = FirstActiveTrack()) t->speed = speed;
}

void CAppModel::SetMotionSpeedOf(int32_t index, float speed)
{
    for (MotionTrack& t : motionTracks) {
        if (t.animIndex == index) t.speed = speed;
    }
}

void CAppModel::SetMotionFrame(float frame)
{
    if (MotionTrack* t = FirstActiveTrack()) t->frame = frame;
}

float CAppModel::GetMotionFrame() const
{
    const MotionTrack* t = FirstActiveTrack();
    return t ? t->frame : 0.0f;
}

float CAppModel::GetMotionFrameOf(int32_t index) const
{
    // The oldest track of the index answers, whether or not it is active.
    for (const MotionTrack& t : motionTracks) {
        if (t.animIndex == index) return t.frame;
    }
    return 0.0f;
}

float CAppModel::GetMotionProgress() const
{
    const MotionTrack* t = FirstActiveTrack();
    const pel::CAnimation* anim = t ? AnimationOf(*this, t->animIndex) : nullptr;
    if (!anim) return 0.0f;
    const float last = pel::FrameRangeOf(*anim).last;
    // A one-frame animation has no progress to report, not a division by 0.
    return last != 0.0f ? t->frame / last : 0.0f;
}

float CAppModel::GetMotionLastFrame(int32_t index) const
{
    const pel::CAnimation* anim = AnimationOf(*this, index);
    return anim ? pel::FrameRangeOf(*anim).last : 0.0f;
}

float CAppModel::GetMotionProgressOf(int32_t index, float missing) const
{
    const float last = GetMotionLastFrame(index);
    // A listed animation that has a length but no track gives 0, not `missing`.
    return last > 0.0f ? GetMotionFrameOf(index) / last : missing;
}

int32_t CAppModel::GetMotionIndex() const { return motionTracks.empty() ? -1 : motionTracks.back().animIndex; }

MotionTrack* CAppModel::GetLastMotionTrack() { return motionTracks.empty() ? nullptr : &motionTracks.back(); }

void CAppModel::UpdateMotion(float seconds) { UpdateMotionWithLayer(seconds, -1, true); }

void CAppModel::UpdateMotionWithLayer(float seconds, int32_t keptLayer, bool boundedStep)
{
    const auto isLayer = [keptLayer](const MotionTrack& t) { return keptLayer >= 0 && t.animIndex == keptLayer; };
    if (motionTracks.empty() || m_animations.empty()) return;
    for (MotionTrack& t : motionTracks) {
        // A track whose animation isn't found keeps its frame, but its weight still moves, so it
        // can fade out and be dropped.
        if (const pel::CAnimation* anim = AnimationOf(*this, t.animIndex)) {
            Advance(t, pel::FrameRangeOf(*anim), seconds, boundedStep);
        }
        // Only capped above: a fading track goes to zero or below and is pruned.
        t.weight = std::min(1.0f, t.weight + seconds * t.weightRate);
    }

    float sum = 0.0f;
    size_t kept = 0;
    // Compacts the list in place and keeps its order. An active track stays even at a weight of
    // zero or below; only an inactive one that has faded out is dropped.
    for (size_t i = 0; i < motionTracks.size(); ++i) {
        const MotionTrack& t = motionTracks[i];
        if (isLayer(t)) {
            // Out of the sum, and never dropped.
        } else if (t.weight > 0.0f) {
            sum += t.weight;
        } else if (!t.active) {
            continue;
        }
        if (kept != i) motionTracks[kept] = t;
        ++kept;
    }
    motionTracks.resize(kept);

    // The current motion is written whole, then each older one blended over
    // it with its eased share of the total weight.
    const float factor = sum > 0.0f ? 1.0f / sum : 1.0f;
    // Newest first, because a full-weight write coming after the blends would cover them.
    for (auto it = motionTracks.rbegin(); it != motionTracks.rend(); ++it) {
        // The sum includes the active tracks: a fading weight of 0.6 beside a current one of 1
        // gives 0.6 / 1.6 = 0.375 before easing.
        const float w = it->active || isLayer(*it) ? 1.0f : EaseInOutQuad(factor * it->weight);
        if (pel::CAnimation* anim = AnimationOf(*this, it->animIndex)) anim->Apply(it->frame, w);
    }
}
