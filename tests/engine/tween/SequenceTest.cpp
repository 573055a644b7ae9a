/*
 * Steps tweens and sequences through fixed frames of 1/60 s and compares the animated floats and
 * the callback log with values worked out by hand. The fixture's Tween helper binds a local float
 * to a tween through a getter and a setter, and host.RunFrames moves the clock on. The first frame
 * after a test starts has zero length, so the tests count it apart: N frames of progress need N +
 * 1 frames run. Callbacks write to locals captured by reference, which must stay alive for as long
 * as frames are run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "support/TestHost.h"

using Engine::Sequence;
using Engine::Tweens::To;

namespace {

class TweenSequenceTest : public ::testing::Test {
protected:
    // The lambdas hold a reference to value, so the variable must outlive the last frame in which
    // the tween can still play. The end is passed by value, but the start is read through the
    // getter later, when the tween begins.
    std::shared_ptr<Engine::Tweener<float>> Tween(float& value, float end, float duration) {
        return To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }
    Testing::TestHost host;  // frames of 1/60 s
};

TEST_F(TweenSequenceTest, PlaysByItselfFromTheNextTweenUpdateAndCompletesIntoKill) {
    float x = 0;
    float y = 10;
    std::vector<std::string> log;
    auto seq = Sequence::Create();
    seq->Append(Tween(x, 60, 1.0f));
    // Inserted at time 0, this tween runs beside the appended one. It ends first, so the
    // sequence's length stays at 1.0 s.
    seq->Insert(0, Tween(y, 0, 0.5f));
    seq->OnComplete([&] { log.push_back("complete"); });
    seq->OnKill([&] { log.push_back("kill"); });
    EXPECT_TRUE(seq->IsPlaying()) << "a new sequence counts as playing at once";
    EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
    host.RunFrames(1);  // the first frame has no length
    host.RunFrames(15);
    // 15 frames are 0.25 s: x has covered a quarter of 0..60, which is 15, and y half of the way
    // from 10 to 0, which is 5.
    EXPECT_NEAR(x, 15, 1e-3);
    EXPECT_NEAR(y, 5, 1e-3);
    // This makes 65 frames of progress, about 1.08 s, so the sequence has passed its end and
    // killed itself.
    host.RunFrames(50);
    EXPECT_FLOAT_EQ(x, 60);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FALSE(seq->IsPlaying());
    seq->Kill();  // killing a dead sequence does nothing
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenSequenceTest, KillCutsShortWhereItIsAndStillRunsOnKill) {
    float x = 0;
    int kills = 0;
    int completes = 0;
    auto seq = Sequence::Create();
    seq->Append(Tween(x, 100, 1.0f));
    seq->OnKill([&] { ++kills; });
    seq->OnComplete([&] { ++completes; });
    // One frame without length and 30 real ones take the sequence to half of its second, so it is
    // killed in mid-flight with x near 50.
    host.RunFrames(31);
    const float atKill = x;
    seq->Kill();
    host.RunFrames(60);
    EXPECT_FLOAT_EQ(x, atKill);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    auto other = Sequence::Create();
    other->Append(Tween(x, -5, 1.0f));
    // No frame has run for this sequence yet. The jump to the end therefore happens inside Kill
    // itself and not at the next update.
    other->Kill(true);
    EXPECT_FLOAT_EQ(x, -5) << "kill with complete jumps to the end";
}

TEST_F(TweenSequenceTest, AnEmptySequenceKilledAtOnceOrAtItsFirstUpdate) {
    int kills = 0;
    auto dead = Sequence::Create();
    dead->OnKill([&] { ++kills; });
    dead->Kill(true);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(dead->IsPlaying());
    auto empty = Sequence::Create();
    empty->OnKill([&] { ++kills; });
    // With no tweens the duration is zero, so even a frame without length reaches the end and
    // kills the sequence.
    host.RunFrames(1);
    EXPECT_EQ(kills, 2);
}

TEST_F(TweenSequenceTest, AppendedTweensRunOneAfterAnotherAndReadTheirStartWhenReached) {
    float x = 0;
    auto seq = Sequence::Create();
    seq->Append(Tween(x, 10, 0.5f));
    seq->Append(Tween(x, 20, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
    host.RunFrames(1);
    host.RunFrames(30);
    EXPECT_NEAR(x, 10, 1e-3);
    host.RunFrames(15);
    // 0.25 s into a tween of 0.5 s from 10 to 20 gives 15. If the start had been read at Append,
    // when x was 0, the value here would be 10.
    EXPECT_NEAR(x, 15, 1e-3) << "the second tween starts from 10, where the first left it";
}

TEST_F(TweenSequenceTest, TimeScaleZeroFreezesAndUnscaledTweensRunOn) {
    float scaled = 0;
    float unscaled = 0;
    // The returned pointer is dropped, yet the tween plays on, so a caller need not keep a tween
    // to keep it running.
    Tween(scaled, 1, 1.0f);
    Tween(unscaled, 1, 1.0f)->SetUpdate(true);
    // The frame without length is used up before time is frozen, so the 30 frames that follow
    // count in full for the unscaled tween.
    host.RunFrames(1);
    Engine::Time::SetTimeScale(0);
    host.RunFrames(30);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
    Engine::Time::SetTimeScale(1);
    host.RunFrames(30);
    // The frozen frames are not made up for: only the 30 frames since the scale went back to 1
    // count, which is 0.5 s of 1.0 s.
    EXPECT_NEAR(scaled, 0.5f, 1e-3);
}

TEST_F(TweenSequenceTest, EasingCurvesShapeProgress) {
    float a = 0;
    float b = 0;
    Tween(a, 1, 1.0f)->SetEase(Engine::Ease::InQuad);
    Tween(b, 1, 1.0f)->SetEase(Engine::AnimationCurve({{0, 0, 0, 0}, {2, 1, 0, 0}}));
    host.RunFrames(1);
    host.RunFrames(30);
    // At half time InQuad gives 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(a, 0.25f, 1e-3);
    // Progress 0.5 is stretched to time 1 on the curve, its midpoint between the keys at 0 and 2.
    // Both tangents are flat, so the curve is symmetric and gives 0.5 there.
    EXPECT_NEAR(b, 0.5f, 1e-3) << "a curve over 0..2 spans the whole tween";
}

TEST_F(TweenSequenceTest, ATweenDiesWithItsTargetWithoutItsCallbacks) {
    Testing::TestHost& h = host;
    auto& canvas = h.CreateCanvas("Canvas");
    auto& page = h.CreateUiObject(canvas, "Page", {0, 0, 100, 100});
    auto& rect = *page.GetTransform<Engine::RectTransform>();
    auto& group = page.AddComponent<Engine::CanvasGroup>();
    int kills = 0;
    auto move = Engine::UiTweens::AnchorPosX(rect, 500, 1.0f);
    move->OnKill([&] { ++kills; });
    auto seq = Sequence::Create();
    seq->Append(Engine::UiTweens::Fade(group, 0, 1.0f));
    int sequenceKills = 0;
    seq->OnKill([&] { ++sequenceKills; });
    // Ten frames are 0.15 s of progress, so both tweens are under way when their targets are
    // destroyed.
    h.RunFrames(10);
    h.scene().Destroy(page);
    // Runs well past the 1.0 s length, so the sequence has time to reach its own end and call its
    // OnKill.
    h.RunFrames(70);
    EXPECT_FALSE(move->IsActive());
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(sequenceKills, 1) << "a sequence goes on past a nested tween whose target went";
}

TEST_F(TweenSequenceTest, ATweenMadeInAKillCallbackPlaysFromTheNextUpdate) {
    float x = 0;
    std::shared_ptr<Engine::Tweener<float>> next;
    // 0.105 s is 6.3 frames, so the end falls inside the 7th frame of progress and not on a frame
    // boundary.
    auto first = Tween(x, 1, 0.105f);
    first->OnKill([&] { next = Tween(x, 2, 1.0f); });
    host.RunFrames(1);
    host.RunFrames(7);  // the first ends in the 7th frame
    ASSERT_TRUE(next);
    EXPECT_FLOAT_EQ(x, 1);
    host.RunFrames(30);
    // 30 full frames take the new tween halfway from 1 to 2. It neither moved in the update that
    // created it nor lost a frame to a zero-length start.
    EXPECT_NEAR(x, 1.5f, 1e-3);
}

TEST_F(TweenSequenceTest, BadTweensAreRefused) {
    float x = 0;
    auto seq = Sequence::Create();
    auto t = Tween(x, 1, 1);
    seq->Append(t);
    // The first Append took t, and a tween can belong to one sequence once only, even when it is
    // offered to the same one again.
    EXPECT_THROW(seq->Append(t), Engine::ArgumentException) << "already in a sequence";
    EXPECT_THROW(seq->Append(nullptr), Engine::ArgumentException);
    // A sequence that contained itself would have no finite duration, so it is turned down like a
    // null or a dead tween.
    EXPECT_THROW(seq->Append(seq), Engine::ArgumentException);
    auto dead = Tween(x, 1, 1);
    dead->Kill();
    EXPECT_THROW(seq->Append(dead), Engine::ArgumentException);
}

}  // namespace
