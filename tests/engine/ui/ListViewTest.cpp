/*
 * Checks a list that keeps views just for the rows near the viewport and hands them on as it
 * scrolls. The model Rows supplies heights and views, counts how often views are made and bound,
 * and announces its changes; the fixture puts a ListView on a scroll rect whose content is laid
 * out by a real vertical group. Tests scroll or change the model, then compare the list's window
 * and its computed row tops with what the layout produced. Changes to the window show at once,
 * positions after a frame. The last test puts a filter model over Rows and follows the
 * announcements through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FilterListModel.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::ListChange;
using Engine::ListView;
using Engine::RectTransform;

namespace {

// Rows of given heights; a view is named after the row it shows last. Rows in
// `own` keep a view of their own, which hides itself when its row has no height.
class Rows final : public Engine::ListModel {
public:
    // Further vectors start empty, so without more setup each row uses a shared view.
    explicit Rows(std::vector<float> rowHeights) : heights(std::move(rowHeights)) {}

    std::vector<float> heights;
    std::vector<bool> own;
    // References that turn false once their object is destroyed, which tests use to see whether a
    // parked view is gone.
    std::vector<Engine::Ref<GameObject>> ownViews;
    bool alike = false;  // says so: every row is as high as the first
    // Counts views of both sorts, as OwnView also goes through MakeView.
    int made = 0;
    int binds = 0;

    std::size_t Count() const override { return heights.size(); }
    float Height(std::size_t index) const override { return heights[index]; }
    bool HeightsAlike() const override { return alike; }
    GameObject& MakeView(int /*kind*/, Engine::Transform& parent) override {
        ++made;
        // The name "view" lasts until the first Bind, so ShownViews passes over a view that has
        // not been bound yet.
        GameObject& view = parent.gameObject().CreateChild<RectTransform>("view");
        view.AddComponent<Engine::LayoutElement>();
        return view;
    }
    void Bind(std::size_t index, GameObject& view) override {
        ++binds;
        view.SetName("row " + std::to_string(index));
        // The content's group controls heights, so the preferred height is what gives the view its
        // size.
        view.GetComponent<Engine::LayoutElement>()->SetPreferredHeight(heights[index]);
    }
    // Returns null for a row that uses a shared view, including rows past the end of `own`. A view
    // is made and bound on the first request and handed back unchanged afterwards, apart from its
    // active switch.
    GameObject* OwnView(std::size_t index, Engine::Transform& parent) override {
        if (index >= own.size() || !own[index]) return nullptr;
        // Grows just as far as the highest row asked for, so the size of ownViews tells a test
        // which rows have been reached.
        if (ownViews.size() <= index) ownViews.resize(index + 1);
        if (!ownViews[index]) {
            ownViews[index] = &MakeView(0, parent);
            Bind(index, *ownViews[index]);
        }
        // Set on every call, because a test may write to heights directly. An inactive view takes
        // no spacing in the group either.
        ownViews[index]->SetActive(heights[index] > 0);
        return ownViews[index].Get();
    }
    // Updates an own view here, since OwnView does not bind it a second time. The new height is
    // stored before the announcement, so that a listener that reads it back gets the new value.
    void Resize(std::size_t index, float height) {
        heights[index] = height;
        if (index < ownViews.size() && ownViews[index]) {
            ownViews[index]->GetComponent<Engine::LayoutElement>()->SetPreferredHeight(height);
            ownViews[index]->SetActive(height > 0);
        }
        AnnounceResized(index, 1);
    }
    void Append(float height, std::size_t count = 1) {
        heights.insert(heights.end(), count, height);
        // The first new index is worked out after the insertion: one row added to five gives 6 - 1
        // = 5.
        AnnounceInserted(heights.size() - count, count);
    }
    void Replace(std::vector<float> value) {
        heights = std::move(value);
        AnnounceReset();
    }
};

// A 400-high viewport over content laid out top to bottom with 10 of padding and
// spacing: rows of 90 are 100 apart.
class UiListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& view = host.CreateUiObject(canvas, "Scroll", Engine::Rect{0, 0, 300, 400});
        GameObject& c = view.CreateChild<RectTransform>("Content");
        content = c.GetTransform<RectTransform>();
        // Anchored to the viewport's top edge with the pivot there too, so anchoredPosition().y is
        // the scroll offset: it is 0 at the top and grows as the content moves up.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        auto& group = c.AddComponent<Engine::VerticalLayoutGroup>();
        // Left, right, top and bottom, so the first row starts 10 below the content's top.
        // Expected positions therefore read 10 + ItemTop.
        group.SetPadding({0, 0, 10, 10});
        group.SetSpacing(10);
        group.SetChildControlWidth(true);
        group.SetChildControlHeight(true);
        group.SetChildForceExpandWidth(true);
        group.SetChildForceExpandHeight(false);
        c.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
        scroll = &view.AddComponent<Engine::ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        // Lets the content stand past either end, which the window test needs for its offsets of
        // -300 and beyond the last row.
        scroll->movementType = Engine::ScrollRect::MovementType::Unrestricted;
        list = &view.AddComponent<ListView>();
    }
    // Hands the model back so that the test can change it while the list listens to it.
    std::shared_ptr<Rows> Show(std::vector<float> heights, bool alike = false) {
        auto rows = std::make_shared<Rows>(std::move(heights));
        rows->alike = alike;
        list->SetModel(rows);
        host.RunFrames(1);
        return rows;
    }
    void ScrollTo(float y) {
        // Stops leftover movement first, which could otherwise shift the offset again during the
        // frame.
        scroll->StopMovement();
        content->SetAnchoredPosition({0, y});
        host.RunFrames(1);
    }
    // The rows of the window, and the views in use in the content's order.
    std::vector<std::size_t> Indices() const {
        std::vector<std::size_t> indices;
        for (const ListView::Placed& placed : list->Window()) indices.push_back(placed.index);
        return indices;
    }
    std::vector<std::string> ShownViews() const {
        std::vector<std::string> names;
        const Engine::Transform& parent = content->transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            const GameObject& child = parent.GetChild(i).gameObject();
            // Picks the bound views by their name prefix, which leaves out spacers and other
            // helper objects; inactive children are left out as well.
            if (child.activeSelf() && child.name().rfind("row ", 0) == 0) names.push_back(child.name());
        }
        return names;
    }
    // Where the view of row `index` is, below the content's top, after the layout.
    float LaidTop(std::size_t index) const {
        for (const ListView::Placed& placed : list->Window()) {
            if (placed.index != index) continue;
            auto* rect = placed.view->GetTransform<RectTransform>();
            return -(rect->anchoredPosition().y + rect->rect().height * (1 - rect->pivot().y));
        }
        ADD_FAILURE() << "row " << index << " has no view";
        return 0;
    }
    // The end is left out: Range(0, 5) is 0 to 4.
    static std::vector<std::size_t> Range(std::size_t first, std::size_t end) {
        std::vector<std::size_t> range;
        for (std::size_t i = first; i < end; ++i) range.push_back(i);
        return range;
    }

    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    RectTransform* content = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    ListView* list = nullptr;
};

TEST_F(UiListViewTest, AWindowOfViewsCoversTheViewportWhereverItIsAndMovesAlong) {
    auto rows = Show(std::vector<float>(1000, 90), true);
    // 1000 rows of 100 with spacing, less the spacing after the last one, plus the padding above
    // and below: 100010.
    EXPECT_NEAR(content->rect().height, 10 + 1000 * 100 - 10 + 10, 0.5) << "as tall as every row";
    EXPECT_EQ(Indices(), Range(0, 5)) << "400 of viewport from any offset within a row of 100";
    EXPECT_EQ(ShownViews(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));

    // An offset within a row, on a row's edge, at the end, and pulled past either end.
    struct Case {
        // The scroll offset, and the first row expected in the window. The window holds five rows
        // throughout, so near the end it starts at 995. An offset 0.001 short of row 3 counts as
        // row 3, so rounding does not pull in the row before.
        float y;
        std::size_t first;
    } cases[] = {
        {10 + 500 * 100 + 50, 500}, {10 + 640 * 100, 640}, {10 + 998 * 100, 995}, {10 + 2000 * 100, 995}, {-300, 0},
        {10 + 3 * 100 - 0.001f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        ScrollTo(c.y);
        EXPECT_EQ(Indices(), Range(c.first, c.first + 5));
        EXPECT_NEAR(LaidTop(c.first), static_cast<float>(10 + c.first * 100), 0.5) << "the spacer above is right";
        EXPECT_NEAR(content->rect().height, 10 + 1000 * 100, 0.5);
    }
    EXPECT_EQ(rows->made, 5) << "no view for a row out of sight";

    // A move by less than a window keeps the views of the rows that stay.
    ScrollTo(10 + 500 * 100);
    // The view of row 502, which becomes the first of the window after the move by two rows.
    const Engine::Ref<GameObject> third = list->Window()[2].view;
    const int binds = rows->binds;
    ScrollTo(10 + 502 * 100);
    EXPECT_EQ(list->Window()[0].view, third.Get());
    // Just rows 505 and 506 are new; 502 to 504 keep their views without another Bind.
    EXPECT_EQ(rows->binds, binds + 2);
}

TEST_F(UiListViewTest, ViewsAreGivenOutAgainInTheOrderTheyWereParked) {
    auto rows = Show(std::vector<float>(4, 90));
    std::vector<GameObject*> first;
    for (const auto& placed : list->Window()) first.push_back(placed.view.Get());
    // The window empties within the call, without a frame.
    rows->Replace({});
    EXPECT_TRUE(list->Window().empty());
    EXPECT_EQ(list->SharedViewCount(), 4u) << "parked, not destroyed";
    for (GameObject* view : first) EXPECT_FALSE(view->activeSelf());

    rows->Append(90, 3);
    std::vector<GameObject*> again;
    for (const auto& placed : list->Window()) again.push_back(placed.view.Get());
    EXPECT_EQ(again, (std::vector<GameObject*>{first[0], first[1], first[2]}));
    EXPECT_EQ(rows->made, 4);
    EXPECT_FALSE(first[3]->activeSelf());

    // A view destroyed meanwhile is replaced, parked or in the window.
    host.scene().Destroy(*first[0]);
    host.scene().FlushDestroyed();
    rows->Replace({90, 90, 90, 90});
    EXPECT_EQ(Indices(), Range(0, 4));
    for (const auto& placed : list->Window()) EXPECT_TRUE(placed.view);
    EXPECT_EQ(rows->made, 5);

    // Another model makes views of its own; the first one's go.
    const Engine::Ref<GameObject> old = list->Window()[0].view;
    // The frame that Show runs also clears away the first model's views, so the reference to one
    // of them turns false.
    auto other = Show({90, 90});
    EXPECT_EQ(other->made, 2);
    EXPECT_EQ(list->SharedViewCount(), 2u);
    EXPECT_FALSE(old);
}

// Rows of other heights, and rows of no height, which take no spacing either.
TEST_F(UiListViewTest, RowsOfTheirOwnHeightsAreWhereTheLayoutPutsThem) {
    std::vector<float> heights(200, 90);
    heights[1] = 0;
    heights[4] = 300;
    heights[150] = 0;
    heights[151] = 40;
    auto rows = std::make_shared<Rows>(heights);
    rows->own.assign(200, false);
    // Rows without height get views of their own, because these switch themselves off and so take
    // no spacing in the group.
    rows->own[1] = rows->own[150] = true;
    list->SetModel(rows);
    host.RunFrames(1);
    // Of 200 rows, 196 take 100 each, row 4 takes 310, row 151 takes 50 and two take nothing:
    // 19960, plus 10 of padding at each end.
    const double total = 10 + 196.0 * 100 + 310 + 50 + 10;
    // The index one past the last row is allowed and gives the sum of the rows with a spacing
    // after each, not counting the padding.
    EXPECT_DOUBLE_EQ(list->ItemTop(200), total - 20);
    EXPECT_NEAR(content->rect().height, total - 10, 0.5);
    EXPECT_EQ(Indices(), Range(0, 5)) << "row 4, 300 high, starts within the reach";
    // Row 1 is left out because its view is inactive and the group doesn't place it.
    for (const std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_NEAR(LaidTop(i), 10 + list->ItemTop(i), 0.5) << i;

    // Puts row 149 at the top, with the empty row 150 and the low row 151 following: their tops
    // are 15010, 15110 and again 15110.
    ScrollTo(static_cast<float>(10 + list->ItemTop(149)) + 20);
    EXPECT_EQ(Indices().front(), 149u);
    for (const std::size_t i : Indices())
        if (rows->heights[i] > 0) {
            EXPECT_NEAR(LaidTop(i), 10 + list->ItemTop(i), 0.5) << i;
        }
}

TEST_F(UiListViewTest, ARowAboveTheWindowThatChangesItsHeightMovesTheContentByAsMuch) {
    auto rows = Show(std::vector<float>(100, 90));
    // Stops 30 into row 50, so that a shift of the content is noticed even within a row.
    ScrollTo(10 + 50 * 100 + 30);
    const float top = LaidTop(50);
    const float y = content->anchoredPosition().y;

    rows->Resize(10, 290);
    host.RunFrames(1);
    // Row 10 grew from 90 to 290, and the offset follows by the same 200.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, y + 200);
    EXPECT_EQ(Indices().front(), 50u) << "the same rows in view";
    EXPECT_NEAR(LaidTop(50) - content->anchoredPosition().y, top - y, 0.5) << "where they were on screen";

    // To no height: the row leaves the list with its spacing.
    rows->Resize(10, 0);
    host.RunFrames(1);
    // The row loses its 290 and its spacing of 10, so the offset falls by 300, to 100 less than at
    // the start.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, y - 100);
    EXPECT_NEAR(LaidTop(50) - content->anchoredPosition().y, top - y, 0.5);

    // A row in view or below it leaves the content where it is.
    const float now = content->anchoredPosition().y;
    rows->Resize(51, 190);
    rows->Resize(90, 190);
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, now);
    EXPECT_NEAR(LaidTop(52), 10 + list->ItemTop(52), 0.5);
}

TEST_F(UiListViewTest, OwnViewsAreParkedWithTheirStateAndComeBackWithTheirRows) {
    auto rows = std::make_shared<Rows>(std::vector<float>(100, 90));
    rows->own.assign(100, false);
    rows->own[2] = rows->own[60] = true;
    list->SetModel(rows);
    host.RunFrames(1);
    const Engine::Ref<GameObject> second = rows->ownViews.at(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(rows->ownViews.size(), 3u) << "made only when its row comes into view";
    // Of the five rows in the window, row 2 brings its own view.
    EXPECT_EQ(list->SharedViewCount(), 4u);

    second->SetActive(false);  // its own state, as an ad card that waits
    // Written without an announcement, to agree with the switched-off view. With 90 left in place,
    // OwnView would switch it on again on the way back.
    rows->heights[2] = 0;
    ScrollTo(10 + 50 * 100);
    EXPECT_FALSE(second->activeInHierarchy());
    EXPECT_FALSE(second->activeSelf()) << "the list leaves its own switch alone";
    // Parking moves the view out of the content, so the layout no longer counts it.
    EXPECT_NE(second->transform().parent(), &content->transform());
    // Brings rows 58 to 62 into the window, and with them the own view of row 60.
    ScrollTo(10 + 58 * 100);
    EXPECT_TRUE(rows->ownViews.at(60));

    ScrollTo(0);
    EXPECT_EQ(second->transform().parent(), &content->transform());
    EXPECT_EQ(list->Window()[2].view, second.Get());
    EXPECT_EQ(rows->ownViews.size(), 61u) << "no view made again";

    // Parked views go with the list's object.
    const Engine::Ref<GameObject> sixty = rows->ownViews.at(60);
    host.scene().Destroy(list->gameObject());
    host.scene().FlushDestroyed();
    // Row 60 was out of the window and its view parked outside the content, and still it is
    // destroyed along with the list.
    EXPECT_FALSE(sixty);
    EXPECT_EQ(rows->onChanged.SubscriberCount(), 0u) << "the list heard its model until it went";
    rows->Append(90);  // nobody hears it
}

TEST_F(UiListViewTest, AppendedRowsGetViewsWhileTheWindowHasRoomAndAResetShowsTheTop) {
    auto rows = Show({});
    rows->Append(90, 2);
    // Checked without a frame: the announcement alone extends the window.
    EXPECT_EQ(Indices(), Range(0, 2));
    for (int i = 0; i < 998; ++i) rows->Append(90);
    EXPECT_EQ(Indices(), Range(0, 5));
    // Of the 1000 rows appended one call at a time, just the five that found room were bound.
    EXPECT_EQ(rows->binds, 5);
    host.RunFrames(1);
    EXPECT_NEAR(content->rect().height, 10 + 1000 * 100, 0.5);

    ScrollTo(10 + 700 * 100);
    rows->Replace(std::vector<float>(20, 40));
    // A reset returns to the top at once, from an offset of 70010.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    EXPECT_EQ(Indices(), Range(0, 9)) << "400 from the top of rows 50 apart, and what the first one's end adds";
    host.RunFrames(1);
    EXPECT_NEAR(LaidTop(3), 10 + 150, 0.5);
}

TEST_F(UiListViewTest, AViewportThatChangesItsSizeChangesTheWindow) {
    Show(std::vector<float>(100, 90));
    ASSERT_EQ(Indices().size(), 5u);
    Testing::RectOf(list->gameObject()).SetSizeDelta({300, 800});
    host.RunFrames(1);
    // 800 of viewport over rows of 100 needs eight, and one more for an offset within a row.
    EXPECT_EQ(Indices(), Range(0, 9));
}

TEST(UiFilterListModelTest, ShowsTheRowsItIsGivenAndFollowsItsSource) {
    Testing::TestHost host;
    auto rows = std::make_shared<Rows>(std::vector<float>{10, 20, 30, 40, 50});
    Engine::FilterListModel filter(rows);
    std::vector<std::string> heard;
    const Engine::Subscription subscription = filter.onChanged.Listen([&](const ListChange& change) {
        // Indexed by the numeric value of the kind, so the order has to match the enumeration.
        const char* kinds[] = {"reset", "inserted", "resized"};
        heard.push_back(std::string(kinds[static_cast<int>(change.kind)]) + " " + std::to_string(change.first) + "+" +
                        std::to_string(change.count));
    });
    rows->Append(60);
    EXPECT_EQ(heard, (std::vector<std::string>{"inserted 5+1"})) << "all shown: as the source says";

    filter.SetRows({1, 3, 5});
    EXPECT_EQ(filter.Count(), 3u);
    EXPECT_EQ(filter.Height(1), 40);
    EXPECT_EQ(filter.SourceRow(2), 5u);
    // Source row 3 is item 1 of the filter, so it is heard as "resized 1+1"; indices are passed on
    // in the filter's own numbering.
    rows->Resize(3, 45);
    rows->Resize(2, 35);  // not shown
    EXPECT_EQ(heard, (std::vector<std::string>{"inserted 5+1", "reset 0+0", "resized 1+1"}));
    // The source has six rows, so 9 is out of range, and SetRows takes ascending rows only. The
    // third list breaks both rules.
    EXPECT_THROW(filter.SetRows({1, 9}), Engine::ArgumentException);
    EXPECT_THROW(filter.SetRows({3, 1}), Engine::ArgumentException);
    EXPECT_THROW(filter.SetRows({9, 1}), Engine::ArgumentException);

    // Rows inserted under a filter: this one shows them all again.
    rows->Append(70);
    EXPECT_TRUE(filter.ShowsAll());
    EXPECT_EQ(filter.Count(), 7u);
    EXPECT_EQ(heard.back(), "reset 0+0");

    // Rows in an order of their own (a sort): resizes still reach the shown item.
    filter.SetOrderedRows({5, 0, 3});
    EXPECT_EQ(filter.SourceRow(0), 5u);
    EXPECT_EQ(filter.Height(1), 10);
    heard.clear();
    rows->Resize(0, 15);
    rows->Resize(1, 25);  // not shown
    EXPECT_EQ(heard, (std::vector<std::string>{"resized 1+1"}));
    EXPECT_THROW(filter.SetOrderedRows({3, 3}), Engine::ArgumentException);
    EXPECT_THROW(filter.SetOrderedRows({2, 9}), Engine::ArgumentException);
}

}  // namespace
