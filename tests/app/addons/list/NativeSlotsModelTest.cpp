/*
 * Checks how NativeSlotsModel mixes slots for native cards into the rows of another list model.
 * The source rows have heights that name them, so a height taken from the wrong row is noticed at
 * once. For each case the items are read one by one, and their heights are then compared with
 * those that Heights() gives in runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../page/AddonScene.h"
#include "app/addons/list/NativeSlotsModel.h"

using AddonPagesTesting::AddonScene;

namespace {

// Records of heights 1, 2, 3, ...
class NumberedRecords final : public Engine::ListModel {
public:
    explicit NumberedRecords(std::size_t count) : _count(count) {}
    std::size_t Count() const override { return _count; }
    // The height tells which row was asked: row 4 gives 5, and no other row does.
    float Height(std::size_t index) const override { return static_cast<float>(index + 1); }
    // The test reads only counts, kinds and heights, so a request for a view means the model did
    // more than it was asked.
    Engine::GameObject& MakeView(int, Engine::Transform&) override {
        throw Engine::InvalidOperationException("not shown");
    }
    void Bind(std::size_t, Engine::GameObject&) override {}

private:
    std::size_t _count;
};

// Which items are slots ("S") and which records ("r" and the record), for slots
// after record firstAfter and every `every` after it.
TEST(NativeSlotsModelTest, SlotsFollowTheirRecordsAndHeightsComeAlikeOneByOneOrInRuns) {
    AddonScene scene;
    const Engine::Ref<Ads::NativeComponentsContainer> native =
        scene.host.scene().FindTemplate("NativeAdListCard")->GetComponent<Ads::NativeComponentsContainer>();
    // An empty template gives a model without slots, so the cases below would fail for the wrong
    // reason.
    ASSERT_TRUE(native);
    // firstAfter counts records from 1, the items name them from 0: {3, 8, 12} puts slots after r2
    // and r10. An `every` of 0 gives one slot only, a firstAfter of 0 or less gives none, and a
    // slot may also follow the last record.
    struct Case {
        int firstAfter;
        int every;
        std::size_t records;
        std::string items;
    } cases[] = {
        {3, 8, 12, "r0 r1 r2 S r3 r4 r5 r6 r7 r8 r9 r10 S r11"},
        {3, 8, 2, "r0 r1"},
        {3, 0, 5, "r0 r1 r2 S r3 r4"},
        {1, 1, 3, "r0 S r1 S r2 S"},
        {0, 8, 4, "r0 r1 r2 r3"},
        {-2, 8, 3, "r0 r1 r2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Addons::NativeSlotsModel slots(std::make_shared<NumberedRecords>(c.records), native, c.firstAfter, c.every);
        std::string items;
        std::vector<float> one;
        for (std::size_t i = 0; i < slots.Count(); ++i) {
            items +=
                (i > 0 ? " " : "") + (slots.IsSlot(i) ? std::string("S") : "r" + std::to_string(slots.SourceRow(i)));
            one.push_back(slots.Height(i));
            if (!slots.IsSlot(i)) {
                EXPECT_EQ(one.back(), static_cast<float>(slots.SourceRow(i) + 1));
            }
        }
        EXPECT_EQ(items, c.items);
        // Every range at once gives what the items give one by one.
        for (std::size_t first = 0; first < one.size(); ++first) {
            // Each run starts at `first` and goes to the end, so runs begin on records as well as
            // on slots. Heights() writes straight into the buffer, which must have its full size
            // beforehand.
            std::vector<float> run(one.size() - first);
            slots.Heights(first, run.size(), run.data());
            EXPECT_EQ(run, std::vector<float>(one.begin() + static_cast<std::ptrdiff_t>(first), one.end())) << first;
        }
    }
    // No template, no slots.
    Addons::NativeSlotsModel none(std::make_shared<NumberedRecords>(5), {}, 3, 8);
    // With a template, 3 and 8 would add one slot to these five records and give 6.
    EXPECT_EQ(none.Count(), 5u);
}

}  // namespace
