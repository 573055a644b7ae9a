/*
 * Checks curve evaluation against values worked out by hand, then the named easings, then loading
 * a curve from JSON. A key holds a time, a value and an incoming and outgoing tangent, and the
 * curve between two keys is a cubic Hermite segment. The loading test uses a small context that
 * turns each failure into an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/TypeBuilder.h"
#include "engine/tween/AnimationCurve.h"

using Engine::AnimationCurve;
using Engine::Ease;

namespace {

TEST(TweenAnimationCurveTest, HermiteSegmentsBetweenKeysAndHeldValuesOutside) {
    // Tangents equal to the slope make a straight line.
    AnimationCurve line({{0, 0, 2, 2}, {1, 2, 2, 2}});
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6);
    // Flat tangents: the smoothstep 3t^2 - 2t^3.
    AnimationCurve smooth = AnimationCurve::EaseInOut();
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6);
    // Before the first and after the last key the value is held.
    EXPECT_EQ(smooth.Evaluate(-1), 0);
    EXPECT_EQ(smooth.Evaluate(3), 1);
    // Keys are sorted by time whatever their order; tangents scale with the segment.
    AnimationCurve wide({{2, 1, 0, 0}, {0, 0, 0, 1}});
    // Sorted, the keys run from time 0 to 2, so time 1 is halfway. The values give 0.5; the
    // outgoing tangent 1 adds 0.125 times the segment length 2, making 0.75.
    EXPECT_NEAR(wide.Evaluate(1), 0.5f + 2 * 0.125f, 1e-6);
    EXPECT_NEAR(wide.EvaluateNormalized(0.5f), wide.Evaluate(1), 1e-6);
}

TEST(TweenAnimationCurveTest, NamedEasingsMapTheEnds) {
    // The ends are compared exactly, so an easing may not leave a rounding error at 0 or 1.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::InOutSine}) {
        EXPECT_EQ(Engine::EvaluateEase(e, 0), 0);
        EXPECT_EQ(Engine::EvaluateEase(e, 1), 1);
    }
    EXPECT_NEAR(Engine::EvaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_GT(Engine::EvaluateEase(Ease::OutBack, 0.8f), 1.0f) << "OutBack overshoots";
    EXPECT_NEAR(AnimationCurve::FromEase(Ease::InCubic).Evaluate(0.5f), 0.125f, 1e-6);
    EXPECT_EQ(Engine::EaseFromString("InOutQuad"), Ease::InOutQuad);
    EXPECT_FALSE(Engine::EaseFromString("Bouncy"));
}

// Supplies just what loading a curve needs: failures throw runtime_error, deferred work runs at
// once, and no object is ever found.
class CurveContext : public Engine::LoadContext {
public:
    [[noreturn]] void Fail(const std::string& expected) const override {
        throw std::runtime_error("expected " + expected);
    }
    [[noreturn]] void FailAt(const std::string&, const std::string& m) const override { throw std::runtime_error(m); }
    std::string CurrentPath() const override { return "$"; }
    void PushPath(std::string) override {}
    void PopPath() override {}
    void ResolveLater(std::function<void()> f) override { f(); }
    Engine::GameObject* FindObject(const std::string&) const override { return nullptr; }
    std::string AssetFile(const std::string& p) const override { return p; }
    std::shared_ptr<void> GetOrLoadAsset(const std::string&, const std::function<std::shared_ptr<void>()>& l) override {
        return l();
    }
};

TEST(TweenAnimationCurveTest, ConfigurationGivesANameOrKeys) {
    CurveContext context;
    AnimationCurve curve;
    Engine::FieldTraits<AnimationCurve>::Load("OutQuad", curve, context);
    EXPECT_EQ(curve.ease(), Ease::OutQuad);
    // Loads into the curve that already holds OutQuad, so the keys must replace the easing. A key
    // may be an object, or a list in the order time, value, in, out.
    Engine::FieldTraits<AnimationCurve>::Load(
        nlohmann::json::parse(R"([{"time": 0, "value": 0, "outTangent": 1}, [1, 1, 1, 0]])"), curve, context);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].outTangent, 1);
    EXPECT_EQ(curve.keys()[1].inTangent, 1);
    // In turn: an unknown name, no keys, a key without a time, a value that is not a number, and a
    // document that is neither name nor list.
    for (const char* bad : {R"("Bouncy")", R"([])", R"([{"value": 1}])", R"([[0, "a"]])", R"(3)"}) {
        EXPECT_THROW(Engine::FieldTraits<AnimationCurve>::Load(nlohmann::json::parse(bad), curve, context),
                     std::runtime_error)
            << bad;
    }
}

}  // namespace
