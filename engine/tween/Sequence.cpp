/*
 * Places tweens on a timeline and plays them by handing each one its local time. Append goes
 * through Insert, which adopts the tween before storing it, so a rejected tween leaves the
 * timeline unchanged. The inherited GoTo drives ApplyAt, and Kill reaches the nested tweens
 * through KillChildren.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

std::shared_ptr<Sequence> Sequence::Create() {
    auto sequence = std::make_shared<Sequence>();
    TweenManager::Current().Add(sequence);
    return sequence;
}

void Sequence::Adopt(const TweenPtr& tween) {
    if (!tween) throw ArgumentException("a sequence cannot take an empty tween");
    if (tween.get() == this) throw ArgumentException("a sequence cannot contain itself");
    if (!tween->IsActive()) throw ArgumentException("a sequence cannot take a killed tween");
    if (tween->_owner) throw ArgumentException("the tween already belongs to a sequence");
    for (const Sequence* s = _owner; s; s = s->_owner)
        if (s == tween.get()) throw ArgumentException("a sequence cannot contain one of its own parents");
    // From now on the sequence plays it; the manager drops it at its next update.
    tween->_owner = this;
}

Sequence& Sequence::Append(const TweenPtr& tween) { return Insert(_duration, tween); }

Sequence& Sequence::Insert(float atTime, const TweenPtr& tween) {
    Adopt(tween);
    const float start = std::max(atTime, 0.0f);
    _items.push_back(Item{start, tween});
    // The tween's length is read once, here, so fill a nested sequence before inserting it. In a
    // timeline of length 2, a 0.5 tween at 1 leaves 2; at 1.8 it gives 2.3.
    _duration = std::max(_duration, start + tween->DurationValue());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    _duration += std::max(seconds, 0.0f);
    return *this;
}

void Sequence::ApplyAt(float time) {
    // Index loop: a callback of a nested tween may append to this sequence.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // The copy shares ownership, so the tween stays valid if a callback makes _items
        // reallocate.
        const Item item = _items[i];
        Tween& tween = *item.tween;
        if (tween._killed || tween.TargetGone()) continue;
        if (time < item.start) continue;
        // GoTo clamps to the tween's own length, so a finished tween is set to its end value again
        // while its OnComplete is not repeated.
        tween.GoTo(time - item.start);
    }
}

void Sequence::KillChildren() {
    const auto items = _items;
    for (const auto& item : items) {
        if (item.tween->TargetGone()) {
            item.tween->_killed = true;
            continue;
        }
        item.tween->Kill(false);
    }
}

}  // namespace Engine
