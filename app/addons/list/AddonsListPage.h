#pragma once
// The list of add-ons: the catalogue's records, in catalogue order, in a vertical
// scroll view. Only the records in view have a card: a window of as many cards as
// the viewport holds, plus one, moves along the records as the list scrolls, and a
// card that leaves the view at one end is given the record that comes into it at
// the other (its name, size, picture, tap and language follow go with the record).
// Two spacers above and below the window give the content its full height
// (padding + N x (card height + spacing) - spacing), so the scroll view scrolls as
// if every card were there, and a list of 100,000 records costs as much to show and
// to scroll as one of ten. Cards are made from the card template only when no
// parked card is free, and parked (inactive) when the page goes back to its pool;
// a refill hands the same card objects out in the same order.
//
// With a nativeAdCardTemplate, a native-ad card follows the add-on card number
// firstNativeAdCardAfter (3) and every nativeAdCardEvery (8) cards after that: the
// native slots. The window holds the native cards of the slots that follow its
// records, made when a slot first comes into view. A native card keeps the ad it was
// given for its whole life, so it stays with its slot: when the slot leaves the
// window the card is parked under an inactive object of the page (its own active
// switch, which tells whether it waits or shows an ad, is left alone), and it comes
// back, with its ad, when the slot is in view again. A card still waiting for its
// ad hides itself (its loading option), which leaves the list as it would be
// without it. Native cards are of their own height and show or hide as their ads
// come, so the spacers count, for every slot they stand for, the height of its card
// as it is now (a slot that has no card yet: what a waiting card takes, nothing for
// one that hides by deactivation), and follow a card that changes its height; one
// above the view moves the content by as much, so what the user sees stays put.
//
// Above the list, an optional search field and kind chips narrow the cards: as the
// user types or flips a chip the page asks its AddonSearchIndex which records match
// (case- and accent-insensitive over the name and description in the current
// language) and shows their cards, in catalogue order, with the list back at its
// top; "No add-ons found" (noAddonsFoundText) is shown when a search or a chip
// leaves no card, and emptyCatalogueText while the page was given no record. Until either is used the page shows every
// record it was given, exactly as without them, and a page that goes back to its pool forgets both.
//
//   AddonsListPage& page = filler.GetFreeWithFillData();   // AddCardData per record
//   page.ShowWithPagesController();

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace Addons {

class AddonsListPage : public UI::PooledPage<AddonsListPage, UI::UISimplePage> {
    ENGINE_COMPONENT(AddonsListPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::ScrollRect> addonsScrollRect;
    Engine::Ref<AddonsListCardData> cardTemplate;
    // The search above the list (all optional).
    Engine::Ref<Engine::InputField> searchField;
    Engine::Ref<Engine::Toggle> addonChip;
    Engine::Ref<Engine::Toggle> resourcePackChip;
    Engine::Ref<Engine::Toggle> worldChip;
    Engine::Ref<Engine::Toggle> skinChip;
    Engine::Ref<Engine::GameObject> noAddonsFoundText;
    // Shown while the page holds no record at all (an empty catalogue); may be absent.
    Engine::Ref<Engine::GameObject> emptyCatalogueText;
    Engine::Ref<Ads::NativeComponentsContainer> nativeAdCardTemplate;
    int firstNativeAdCardAfter = 3;
    int nativeAdCardEvery = 8;

    Engine::Event<> OnBackButtonClick;

    // Appends the record after the ones already listed (while a search is in use,
    // it is shown only when it matches). O(1): a card is given to it only when it
    // falls into the window.
    void AddCardData(AddonPageDataPtr addonPageData);
    // Forgets the records and parks every card in use, keeping their order for the
    // next filling.
    void ClearAddonDataCards();

    // The records the list shows (all, or those the search leaves), in order.
    std::size_t ShownCount() const { return _showAll ? _records.size() : _shownIndices.size(); }
    const AddonPageDataPtr& ShownRecord(std::size_t index) const {
        return _records[_showAll ? index : _shownIndices[index]];
    }
    // The cards of the window, top to bottom: they show the records from
    // FirstCardIndex() on.
    const std::vector<Engine::Ref<AddonsListCardData>>& CardsInUse() const { return _cardsInUse; }
    std::size_t FirstCardIndex() const { return _first; }
    // Every card object the page has made, in use or parked.
    std::size_t CardObjectCount() const { return _cardsInUse.size() + _freeCards.size(); }
    // Brings the window in line with the scroll position (the scroll view's moves
    // call it; the layout places the cards before the frame is drawn).
    void RefreshWindow();
    // The native-ad cards placed in the list now, in list order.
    std::vector<Ads::NativeComponentsContainer*> NativeCardsInUse() const;
    // Every native-ad card the page has made, in use or parked.
    std::size_t NativeCardObjectCount() const { return _nativeCards.size(); }

    // Shows the cards of the records that match the search field and the chips.
    void ApplySearch();
    bool IsSearchInUse() const;

    static void Describe(Engine::TypeBuilder<AddonsListPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;
    void LateUpdate() override;

private:
    struct Metrics {
        float pitch = 0;  // card height + spacing
        float spacing = 0;
        float paddingTop = 0;
        std::size_t window = 0;  // cards that cover the viewport
        float nativeSpan = 0;    // what a native slot without a card yet takes
    };
    Metrics Measure() const;
    Engine::GameObject& Content() const;
    AddonsListCardData& TakeCard();
    void ParkCards();
    // Puts the window at `first` (clamped); `reassign` gives every card its record anew.
    void PlaceWindow(std::size_t first, bool reassign);
    // A spacer that stands for `records` cards whose heights and spacings sum to `span`.
    void SetSpacer(Engine::Ref<Engine::GameObject>& spacer, const char* name, std::size_t records, double span,
                   bool top);
    void ShowFromTop();
    // Whether a native-ad card follows the card that shows record number `shown` (from 1).
    bool NativeCardFollows(std::size_t shown) const;
    // The native slot that follows the card of record number `shown` (from 1).
    std::size_t NativeSlotOf(std::size_t shown) const;
    // How many native slots follow the first `records` records shown.
    std::size_t NativeSlotsAmong(std::size_t records) const;
    // The height, spacing included, that native slot `slot` takes in the list now.
    double NativeSlotSpan(std::size_t slot) const;
    // Where the card of record `record` starts, below the content's top padding;
    // RecordTop(ShownCount()) is the height of the whole list (with a spacing).
    double RecordTop(std::size_t record) const;
    // The record whose card (or the native card after it) is at `offset`.
    std::size_t RecordAt(double offset) const;
    // Takes note of the native cards' heights as they are now, for RecordTop.
    void MeasureNativeSlots();
    void PlaceNativeCard(std::size_t slot);
    void ParkNativeCard(std::size_t slot);
    void HideNativeCards();
    Engine::Transform& NativeParking();
    // `keepView`: a change of height above the window moves the content with it.
    void UpdateSpacers(bool keepView);
    AddonSearchIndex::KindSet SelectedKinds() const;
    std::string Query() const;
    void ShowNoAddonsFound(bool shown);
    void ShowEmptyCatalogue(bool shown);

    // Every record the page was given; the list shows all of them or _shownIndices.
    std::vector<AddonPageDataPtr> _records;
    std::vector<std::size_t> _shownIndices;
    bool _showAll = true;
    std::size_t _first = 0;
    Metrics _metrics;
    Engine::Ref<Engine::GameObject> _topSpacer;
    Engine::Ref<Engine::GameObject> _bottomSpacer;
    // Follows _records; folded a share per frame while the page is shown.
    AddonSearchIndex _index;
    static constexpr std::size_t kRecordsFoldedPerFrame = 400;
    bool _filtered = false;
    std::vector<Engine::Subscription> _searchSubscriptions;
    // The native card of every slot that has come into view, by slot.
    std::map<std::size_t, Engine::Ref<Ads::NativeComponentsContainer>> _nativeCards;
    // The slots in the window, in list order.
    std::vector<std::size_t> _nativeSlotsInUse;
    // The slots whose card takes another height than _metrics.nativeSpan, with the
    // sum of those differences up to and including each; from MeasureNativeSlots.
    std::vector<std::pair<std::size_t, double>> _nativeDeltas;
    Engine::Ref<Engine::GameObject> _nativeParking;
    // The window's first record and where it started when the spacers were last set.
    std::size_t _keptFirst = 0;
    double _keptTop = 0;
    std::deque<Engine::Ref<AddonsListCardData>> _freeCards;
    std::vector<Engine::Ref<AddonsListCardData>> _cardsInUse;
};

}  // namespace Addons
