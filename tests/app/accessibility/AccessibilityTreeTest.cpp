// The accessibility tree and the keyboard focus over the bundled pages: what a
// screen reader is told (roles, names, states, order) and where Tab, the arrows
// and Enter go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/addons/page/AddonScene.h"
#include "app/localization/NowLanguage.h"
#include "engine/automation/SceneQuery.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/AccessibleLabel.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Input.h"

namespace {

using AddonPagesTesting::AddonScene;
using Engine::AccessibilityTree;
using Engine::AccessibleNode;
using Engine::AccessibleRole;
namespace State = Engine::AccessibleState;

// The nodes of the top page (the last page or dialogue of the tree).
std::vector<const AccessibleNode*> TopPageNodes() {
    // Returns the nodes that carry the top page's index, in tree order, the page or dialogue
    // itself first. The last match wins: with pages at indices 1 and 9, top ends as 9. If the tree
    // holds no page or dialogue, top stays -1 and only nodes with -1 as their page come back.
    const auto& nodes = AccessibilityTree::Current().nodes();
    int top = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].role == AccessibleRole::Page || nodes[i].role == AccessibleRole::Dialog) top = static_cast<int>(i);
    // The pointers lead into the tree's own node list, so they are for reading at once, before a
    // key, a tap or a language change makes the tree build its nodes again.
    std::vector<const AccessibleNode*> out;
    for (const auto& n : nodes)
        if (n.page == top) out.push_back(&n);
    return out;
}

// Looks through the whole tree, lower pages included, and gives the first node with this role and
// exactly this name, or null. A test that must know which page a node is on uses TopPageNodes
// instead.
const AccessibleNode* FindNode(AccessibleRole role, const std::string& name) {
    for (const auto& n : AccessibilityTree::Current().nodes())
        if (n.role == role && n.name == name) return &n;
    return nullptr;
}

// Goes from the navigator's focused object to its node and gives the name a screen reader would
// get. A negative index becomes "(none)", so a lost focus shows up as a failed comparison and not
// as a read outside the list.
std::string FocusedName() {
    auto* nav = Engine::FocusNavigator::Current();
    AccessibilityTree& tree = AccessibilityTree::Current();
    const int at = tree.IndexOf(nav ? nav->focused() : nullptr);
    return at < 0 ? std::string("(none)") : tree.nodes()[static_cast<std::size_t>(at)].name;
}

// Plays one whole key stroke over two frames. Shift goes down before the key and comes up after
// it, so the frame that sees the key also sees Shift held.
void PressKey(AddonScene& scene, Engine::KeyCode key, bool shift = false) {
    if (shift) Engine::Input::PushKeyDown(Engine::KeyCode::Shift);
    Engine::Input::PushKeyDown(key);
    // The press needs a frame of its own: with both events pushed before a single frame, the key
    // would be down and up again by the time the scene looked.
    scene.host.RunFrames(1);
    Engine::Input::PushKeyUp(key);
    if (shift) Engine::Input::PushKeyUp(Engine::KeyCode::Shift);
    // Takes in the release, so that the next PressKey starts with no key held.
    scene.host.RunFrames(1);
}

TEST(AccessibilityTreeTest, TheMainMenuReadsAsAPageOfNamedControlsInSceneOrder) {
    AddonScene scene;
    const auto page = TopPageNodes();
    // An assertion that ends the test, because front() below may not be called on an empty list.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front()->role, AccessibleRole::Page);
    EXPECT_EQ(page.front()->name, "Addon Catalogue");
    std::vector<std::string> controls;
    for (const auto* n : page)
        if (n->IsActionable()) controls.push_back(std::string(AccessibilityTree::RoleName(n->role)) + " " + n->name);
    // The tree keeps scene order; the keyboard reads top to bottom.
    EXPECT_EQ(controls, (std::vector<std::string>{"button Add-ons", "button My add-ons", "button How to install",
                                                  "button Privacy policy", "button English", "toggle Sound on",
                                                  "button Text size"}));
    // The same controls as the navigator orders them. English is fifth in the scene but stands
    // first here, so the two lists must not be merged into one expectation.
    std::vector<std::string> order;
    AccessibilityTree& tree = AccessibilityTree::Current();
    for (Engine::GameObject* o : Engine::FocusNavigator::Current()->FocusOrder())
        order.push_back(tree.nodes()[static_cast<std::size_t>(tree.IndexOf(o))].name);
    EXPECT_EQ(order, (std::vector<std::string>{"English", "Add-ons", "My add-ons", "How to install", "Privacy policy",
                                               "Sound on", "Text size"}));
    const AccessibleNode* sound = FindNode(AccessibleRole::Toggle, "Sound on");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->Has(State::kFocusable));
    EXPECT_TRUE(sound->Has(State::kCheckable));
    EXPECT_EQ(AccessibilityTree::Current().nodes().front().role, AccessibleRole::Application);
    // Bounds are what shows, in canvas units.
    const AccessibleNode* addons = FindNode(AccessibleRole::Button, "Add-ons");
    ASSERT_NE(addons, nullptr);
    EXPECT_GT(addons->bounds.width, 100);
    EXPECT_GT(addons->bounds.yMin(), 0);
}

TEST(AccessibilityTreeTest, NamesFollowTheLanguageAndStatesFollowTheControls) {
    AddonScene scene;
    AccessibilityTree& tree = AccessibilityTree::Current();
    // Taken before anything changes; the comparison near the end shows that the language changes
    // and page changes have moved the version on.
    const auto version = tree.version();
    // This first call lets the tree catch up with any pending change, so the count read next is
    // settled. The second call must then leave that count alone.
    tree.nodes();
    const auto builds = tree.builds();
    tree.nodes();
    EXPECT_EQ(tree.builds(), builds) << "nothing changed: no rebuild";

    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Spanish);
    // Frames must run before the tree is asked, since the new texts reach the controls and their
    // names while the scene runs.
    scene.host.RunFrames(2);
    EXPECT_NE(FindNode(AccessibleRole::Button, "Complementos"), nullptr) << tree.Describe();
    // Tap looks for the text on show, so the Spanish caption is needed here.
    scene.Tap("Complementos");
    EXPECT_NE(FindNode(AccessibleRole::Button, "Atrás"), nullptr) << tree.Describe();
    scene.BackKey();
    // Back on the main menu with Spanish still set, so the English name must be gone from the
    // whole tree and not merely joined by the new one.
    EXPECT_EQ(FindNode(AccessibleRole::Button, "Add-ons"), nullptr);
    EXPECT_GT(tree.version(), version);
    // English again, because the taps that follow search for English texts.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
    scene.host.RunFrames(2);

    scene.Tap("Sound on");
    // The toggle's name tells its state, so one tap must replace "Sound on" by "Sound off".
    // Finding both would mean a stale node was left behind.
    const AccessibleNode* off = FindNode(AccessibleRole::Toggle, "Sound off");
    ASSERT_NE(off, nullptr) << tree.Describe();
    const AccessibleNode* on = FindNode(AccessibleRole::Toggle, "Sound on");
    EXPECT_EQ(on, nullptr);
    // Taps the control under its new name, which puts the sound back as the test found it.
    scene.Tap("Sound off");
}

TEST(AccessibilityTreeTest, TheListIsAScrollAreaOfItemsNamedByTheirAddons) {
    AddonScene scene;
    scene.Tap("Add-ons");
    const auto page = TopPageNodes();
    const AccessibleNode* list = nullptr;
    for (const auto* n : page)
        if (n->role == AccessibleRole::List) list = n;
    // Stops here if the page has no list, since the parent and children are read through this
    // pointer below.
    ASSERT_NE(list, nullptr) << AccessibilityTree::Current().Describe();
    const auto& nodes = AccessibilityTree::Current().nodes();
    // parent and children hold indices into nodes(), not pointers, so each step up or down goes
    // through the same list.
    EXPECT_EQ(nodes[static_cast<std::size_t>(list->parent)].role, AccessibleRole::ScrollArea);
    ASSERT_FALSE(list->children.empty());
    const AccessibleNode& first = nodes[static_cast<std::size_t>(list->children.front())];
    EXPECT_EQ(first.role, AccessibleRole::ListItem);
    EXPECT_EQ(first.name, "Castle Pack");
    EXPECT_NE(first.description.find("0.01 mb"), std::string::npos);
    EXPECT_TRUE(first.IsActionable());
    // The lower page is still in the tree, but nothing of it takes the focus.
    for (Engine::GameObject* o : Engine::FocusNavigator::Current()->FocusOrder())
        EXPECT_EQ(o->Path().find("MainMenuPage"), std::string::npos) << o->Path();
}

TEST(AccessibilityTreeTest, TabGoesInReadingOrderAndWrapsShiftTabGoesBack) {
    AddonScene scene;
    // No control is shown as focused yet, so this first Tab brings up the first control instead of
    // stepping past it to the second.
    PressKey(scene, Engine::KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "English") << "the first key shows the first control";
    EXPECT_TRUE(Engine::FocusNavigator::Current()->ringVisible());
    PressKey(scene, Engine::KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Add-ons");
    const int at = AccessibilityTree::Current().IndexOf(Engine::FocusNavigator::Current()->focused());
    EXPECT_TRUE(AccessibilityTree::Current().nodes()[static_cast<std::size_t>(at)].Has(State::kFocused));
    // Two steps back from "Add-ons": the first reaches "English", the second passes the start of
    // the order and lands on "Text size".
    PressKey(scene, Engine::KeyCode::Tab, true);
    PressKey(scene, Engine::KeyCode::Tab, true);
    EXPECT_EQ(FocusedName(), "Text size") << "Shift+Tab wraps to the last control";
    // Arrows move by position and stop at the edge, unlike Tab, which wraps. From the last control
    // Down must leave the focus where it is.
    PressKey(scene, Engine::KeyCode::DownArrow);
    EXPECT_EQ(FocusedName(), "Text size") << "nothing below the last control";
    PressKey(scene, Engine::KeyCode::UpArrow);
    EXPECT_EQ(FocusedName(), "Sound on");
    // A touch hides the ring and keeps the focus.
    scene.host.Tap({5, 5});
    EXPECT_FALSE(Engine::FocusNavigator::Current()->ringVisible());
    EXPECT_EQ(FocusedName(), "Sound on");
}

TEST(AccessibilityTreeTest, EnterOpensAPageThatFocusesItsFirstControlAndBackRestoresTheFocus) {
    AddonScene scene;
    PressKey(scene, Engine::KeyCode::Tab);
    PressKey(scene, Engine::KeyCode::Tab);
    ASSERT_EQ(FocusedName(), "Add-ons");
    PressKey(scene, Engine::KeyCode::Return);
    // Gives the page change time to finish, so that the stack and the focus are read on the opened
    // page.
    scene.host.Advance(0.6);
    EXPECT_EQ(scene.Stack(), (std::vector<std::string>{"MainMenuPage", "AddonsListPage"}));
    EXPECT_NE(Engine::FocusNavigator::Current()->focused(), nullptr);
    EXPECT_EQ(FocusedName(), "Back") << "the back arrow's name comes from configuration";
    // Down the page to the first card, then along the list past what shows.
    for (int i = 0; i < 3 && FocusedName() != "Castle Pack"; ++i) PressKey(scene, Engine::KeyCode::DownArrow);
    // The loop above allows three presses at most and leaves early once the card is reached. This
    // check catches the case where three were not enough.
    ASSERT_EQ(FocusedName(), "Castle Pack");
    PressKey(scene, Engine::KeyCode::DownArrow);
    EXPECT_EQ(FocusedName(), "Friendly Dragons");
    for (int i = 0; i < 5; ++i) PressKey(scene, Engine::KeyCode::DownArrow);
    // Extra frames let the list and the ring settle after the last key, before the ring's
    // rectangle is measured.
    scene.host.RunFrames(2);
    EXPECT_NE(FocusedName(), "Friendly Dragons");
    const auto ring = Engine::FocusNavigator::Current()->ringRect();
    // ringRect is optional and empty when there is no ring to measure, so it is checked before the
    // height is read.
    ASSERT_TRUE(ring.has_value());
    EXPECT_GT(ring->height, 100) << "the focused card shows whole";

    scene.BackKey();
    EXPECT_EQ(FocusedName(), "Add-ons") << "the page below gets its focus back";
}

}  // namespace

namespace {

TEST(AccessibilityTreeTest, CarouselPicturesAreNamedAfterTheAddonInTheLanguage) {
    AddonScene scene;
    scene.Tap("Add-ons");
    scene.Tap("Castle Pack");
    ASSERT_EQ(scene.Stack().back(), "AddonPage");
    AccessibilityTree& tree = AccessibilityTree::Current();
    EXPECT_NE(FindNode(AccessibleRole::Image, "Castle Pack, picture 1 of 5"), nullptr) << tree.Describe();
    // The pictures off the carousel's view are named too, for when they come in.
    std::vector<std::string> labels;
    // Collects from the label components and not from the tree's nodes, so pictures outside the
    // view are counted as well. The text ", picture " picks out the carousel's labels and works
    // only while the language is English.
    for (Engine::AccessibleLabel* label : scene.host.scene().Root().GetComponentsInChildren<Engine::AccessibleLabel>())
        if (label->label().find(", picture ") != std::string::npos) labels.push_back(label->label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Castle Pack, picture 1 of 5", "Castle Pack, picture 2 of 5",
                                                "Castle Pack, picture 3 of 5", "Castle Pack, picture 4 of 5",
                                                "Castle Pack, picture 5 of 5"}));
    // Changed while the add-on's page is open: both the add-on's name and the words around it must
    // follow without the page being opened again.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene.host.RunFrames(2);
    EXPECT_NE(FindNode(AccessibleRole::Image, "Набор «Замок», изображение 1 из 5"), nullptr) << tree.Describe();
    // Needed before the next add-on is looked up, as its card is tapped by its English name.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
    // Another add-on's page names its own pictures, however many it has.
    scene.BackKey();
    scene.host.RunFrames(2);
    scene.Tap("Friendly Dragons");
    ASSERT_EQ(scene.Stack().back(), "AddonPage");
    // Matches only the start of the name, rfind at position 0 being a prefix test, so the total
    // after "of" is left open.
    const AccessibleNode* first = nullptr;
    for (const auto& n : tree.nodes())
        if (n.role == AccessibleRole::Image && n.name.rfind("Friendly Dragons, picture 1 of ", 0) == 0) first = &n;
    EXPECT_NE(first, nullptr) << tree.Describe();
}

TEST(AccessibilityTreeTest, AMessageBoxTakesTheFocusAndGivesItBackWhenItGoes) {
    AddonScene scene;
    scene.Tap("Add-ons");
    scene.Tap("Castle Pack");
    ASSERT_EQ(scene.Stack(), (std::vector<std::string>{"MainMenuPage", "AddonsListPage", "AddonPage"}));
    Engine::GameObject* versions = Engine::SceneQuery::ControlWithText("Supported versions").object;
    ASSERT_NE(versions, nullptr);
    // Sets the focus directly instead of walking there by keys. It must succeed, because Return
    // acts on whatever has the focus.
    ASSERT_TRUE(Engine::FocusNavigator::Current()->Focus(*versions));
    PressKey(scene, Engine::KeyCode::Return);
    scene.host.Advance(0.6);
    ASSERT_EQ(scene.Stack().back(), "MessageBox");
    EXPECT_EQ(FocusedName(), "OK") << AccessibilityTree::Current().Describe();
    // A dialogue counts as a page in TopPageNodes, so this gives the box's own nodes and none of
    // the add-on page below it.
    const auto box = TopPageNodes();
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.front()->role, AccessibleRole::Dialog);
    EXPECT_NE(box.front()->name.find("Supported game versions"), std::string::npos) << box.front()->name;
    // Nothing under the box takes the focus, whichever way the keys go.
    for (Engine::KeyCode key : {Engine::KeyCode::Tab, Engine::KeyCode::UpArrow, Engine::KeyCode::LeftArrow}) {
        // OK is the only place to go: Tab comes round to it again, and the arrows find nothing
        // else, though the page below has controls of its own.
        PressKey(scene, key);
        EXPECT_EQ(FocusedName(), "OK");
    }
    // Space works the focused button just as Return did above, which closes the box.
    PressKey(scene, Engine::KeyCode::Space);
    scene.host.Advance(0.6);
    EXPECT_EQ(scene.Stack().back(), "AddonPage");
    EXPECT_EQ(FocusedName(), "Supported versions") << "the focus comes back where it was";
}

}  // namespace
