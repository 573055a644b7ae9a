// The downloaded and update badges of list cards and of the add-on page: what the
// manifest says, followed as it changes, for the record a card holds now and never
// for a card or page that is gone.

#include <gtest/gtest.h>

#include "../page/AddonScene.h"
#include "app/addons/AddonBadge.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/localization/NowLanguage.h"
#include "engine/platform/Sha256.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/FaultServer.h"

using namespace AddonPagesTesting;
using Addons::AddonBadge;
using Addons::AddonsListCardData;
using Addons::AddonsListPage;
using Badge = AddonManifest::Badge;
using nlohmann::json;

namespace {

// The manifest entry in Store and the Sha256 of a catalogue record both come from here, so a badge
// can tell a current copy from an outdated one by comparing two strings of the same form.
std::string DigestOf(const std::string& text) {
    Engine::Sha256 digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

// The bytes run from 'a' to 'w' and start over: index 22 gives 'w', index 23 gives 'a' again. The
// same size gives the same text, so a digest worked out beforehand fits what the server sends.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 23);
    return body;
}

// A record fetched from `url`, so the file name given to Record plays no part in its badge. An
// empty `sha256` leaves the key out altogether, which is how the tests get a record that states no
// digest.
json Served(const std::string& name, const std::string& url, const std::string& sha256) {
    json record = Record(name, 1, 0, "", "unused.mcaddon");
    record["IsLoadFromServer"] = true;
    record["ServerPathToMod"] = url;
    if (!sha256.empty()) record["Sha256"] = sha256;
    return record;
}

// What a badge shows: "" when hidden, else its text.
std::string Shown(const AddonBadge& badge) {
    if (!badge.pill->activeSelf()) return "";
    return badge.label->GetComponent<Engine::Text>()->text();
}

// The list page must be on top when this is called, and at() throws if no card has that index. The
// reference is to the card's own badge, so it can be held while other pages cover the list.
const AddonBadge& CardBadge(AddonScene& scene, std::size_t index) {
    return *scene.Top<AddonsListPage>().CardsInUse().at(index)->badge;
}

// `scene` stays null until a test builds it, because the catalogue needs addresses that only the
// running server can give. Store reads the scene's data folder, so it can be called only after
// that.
class AddonBadgeTest : public ::testing::Test {
protected:
    // A stored copy of `body` under `file`, known to come from `url`.
    void Store(const std::string& file, const std::string& body, const std::string& url) {
        const fs::path folder = scene->DataFolder();
        fs::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the manifest hears of it.
        std::ofstream(folder / file, std::ios::binary) << body;
        // ForFolder gives the manifest the badges listen to, so this call also changes cards
        // already on screen.
        AddonManifest::ForFolder(folder)->Record({file, body.size(), DigestOf(body), url, 1});
    }

    // Declared before `scene`, so it is destroyed after it and outlives any load the scene still
    // has running.
    Testing::FaultServer server;
    std::unique_ptr<AddonScene> scene;
};

// One stored copy is measured against five records: same digest, other digest, no digest, same
// file name at another address, and an address never fetched.
TEST_F(AddonBadgeTest, CardsShowWhatIsStoredInTheCurrentLanguage) {
    const std::string url = server.Url("/castle.mcaddon");
    scene = std::make_unique<AddonScene>(
        json{{"addons",
              {Served("Same", url, DigestOf("old")), Served("Newer", url, DigestOf("new")),
               Served("No digest", url, ""), Served("Elsewhere", server.Url("/other/castle.mcaddon"), ""),
               Served("Never", server.Url("/tower.mcaddon"), "")}}});
    // The copy holds "old". "Same" states the digest of "old" and counts as downloaded, while
    // "Newer" states that of "new" from the same address and so has an update.
    Store("castle.mcaddon", "old", url);
    scene->Tap("Add-ons");
    EXPECT_EQ(Shown(CardBadge(*scene, 0)), "Downloaded");
    EXPECT_EQ(Shown(CardBadge(*scene, 1)), "Update");
    EXPECT_EQ(CardBadge(*scene, 1).background->color(), CardBadge(*scene, 1).updateColor);
    EXPECT_EQ(Shown(CardBadge(*scene, 2)), "Downloaded") << "a record without a digest trusts the address";
    EXPECT_EQ(Shown(CardBadge(*scene, 3)), "") << "the same file name from another address is not this copy";
    EXPECT_EQ(Shown(CardBadge(*scene, 4)), "");
    EXPECT_TRUE(scene->Shows("Update"));

    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene->host.RunFrames(1);
    EXPECT_EQ(Shown(CardBadge(*scene, 0)), "Загружено");
    EXPECT_EQ(Shown(CardBadge(*scene, 1)), "Обновление");
    // Set back because the steps below look for the English texts.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);

    scene->Tap("Newer");
    EXPECT_EQ(Shown(*scene->Top<Addons::AddonPage>().badge), "Update") << "the add-on page shows the same";
}

TEST_F(AddonBadgeTest, AFetchThatCompletesUpdatesTheCardOnScreenAndThePage) {
    const std::string body = Body(40 * 1024);
    // The record states the digest of this very body, so the finished fetch must turn "Update"
    // into "Downloaded". The stored "an older castle" has another digest.
    server.Serve("/castle.mcaddon", {.body = body});
    const std::string url = server.Url("/castle.mcaddon");
    scene = std::make_unique<AddonScene>(json{{"addons", {Served("Castle", url, DigestOf(body))}}});
    Store("castle.mcaddon", "an older castle", url);
    scene->Tap("Add-ons");
    // Held across the opening of the add-on page: the list stays alive underneath, and its card
    // must change without being filled again.
    const AddonBadge& card = CardBadge(*scene, 0);
    EXPECT_EQ(Shown(card), "Update");

    scene->Tap("Castle");
    auto& page = scene->Top<Addons::AddonPage>();
    EXPECT_EQ(Shown(*page.badge), "Update");
    scene->Tap("Get add-on");
    ASSERT_EQ(scene->RunUntilLoadEnd(), LoadResult::Success);
    EXPECT_EQ(Shown(*page.badge), "Downloaded");
    EXPECT_EQ(Shown(card), "Downloaded") << "the card under the pages heard the fetch";

    // The copy deleted outside the application: gone at the next start.
    scene->BackKey();
    scene->BackKey();
    fs::remove(scene->DataFolder() / "castle.mcaddon");
    // A manifest built anew from the folder, not the shared one of ForFolder, stands for the next
    // start; an entry whose file is gone is not found in it.
    AddonManifest manifest(scene->DataFolder());
    EXPECT_EQ(manifest.Find("castle.mcaddon"), nullptr);
}

TEST_F(AddonBadgeTest, AReusedCardFollowsItsNewRecordAndADestroyedOneIsNeverCalled) {
    const std::string a = server.Url("/a.mcaddon");
    const std::string b = server.Url("/b.mcaddon");
    scene = std::make_unique<AddonScene>(json{{"addons", {Served("A", a, ""), Served("B", b, "")}}});
    Store("a.mcaddon", "a", a);
    scene->Tap("Add-ons");
    AddonsListPage& list = scene->Top<AddonsListPage>();
    // A plain pointer, kept to prove later that the same object was reused. It may be followed
    // only until the frame that frees the card.
    AddonsListCardData* first = list.CardsInUse()[0].Get();
    EXPECT_EQ(Shown(*first->badge), "Downloaded");

    // The same card object filled with B: A's copy changing says nothing to it.
    scene->TapNamed("backButton");
    auto& records =
        scene->host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>()->AddonsPageData;
    // Swapped while the list is closed, so that the first card is filled with B on return. Without
    // the swap it would get A again and prove nothing about reuse.
    std::swap(records[0], records[1]);
    scene->Tap("Add-ons");
    ASSERT_EQ(list.CardsInUse()[0].Get(), first);
    EXPECT_EQ(Shown(*first->badge), "");
    Store("a.mcaddon", "a again", a);
    EXPECT_EQ(Shown(*first->badge), "");
    EXPECT_EQ(Shown(*list.CardsInUse()[1]->badge), "Downloaded");
    Store("b.mcaddon", "b", b);
    EXPECT_EQ(Shown(*first->badge), "Downloaded");

    // Destroyed: from the moment it is marked, and after it is freed.
    auto manifest = AddonManifest::ForFolder(scene->DataFolder());
    // Counted before Destroy, so that the check after the frame shows exactly one subscription
    // dropped with the card.
    const std::size_t listeners = manifest->OnChange.SubscriberCount();
    // Destroy only marks the object. Its memory remains until RunFrames below, which is why
    // `first` can still be read in between.
    scene->host.scene().Destroy(first->gameObject());
    // A card still listening would hide its pill on this, so a pill left active shows that the
    // call was not made.
    AddonManifest::ForFolder(scene->DataFolder())->Forget("b.mcaddon");
    EXPECT_TRUE(first->badge->pill->activeSelf()) << "a card marked for destruction is not called";
    Store("b.mcaddon", "b again", b);
    scene->host.RunFrames(1);
    EXPECT_EQ(manifest->OnChange.SubscriberCount(), listeners - 1);
    Store("a.mcaddon", "a once more", a);  // under ASan, a call into the freed card would show here
    EXPECT_EQ(Shown(*list.CardsInUse()[1]->badge), "Downloaded");
}

}  // namespace

namespace {

// The bound is one step of the last decimal written: "0.00" has two decimals and gives "< 0.01".
// Text that is no plain number, such as "0.0.0" or "<1", is kept and only gets the unit.
TEST(AddonsListCardSizeTest, ASizeWrittenAsZeroShowsAsLessThanTheRecordsPrecision) {
    struct Case {
        const char* written;
        const char* shown;
    } cases[] = {
        {"2.5", "2.5 mb"},
        {"0.01", "0.01 mb"},
        {"0.0", "< 0.1 mb"},
        {"0.00", "< 0.01 mb"},
        {"0", "< 1 mb"},
        {"10", "10 mb"},
        {"", " mb"},
        {"0.0.0", "0.0.0 mb"},
        // A size with a unit of its own is not given a second one.
        {"12.5 MB", "12.5 MB"},
        {"300 KB", "300 KB"},
        {"<1", "<1 mb"},
    };
    for (const Case& c : cases) EXPECT_EQ(Addons::AddonsListCardData::ShownFileSize(c.written), c.shown) << c.written;
}

}  // namespace
