/*
 * Follows objects and components through their lives in a test host: hook order, destruction,
 * detaching, copying, lookup and type information. The components declared here report through
 * static pointers to a journal, which the fixture aims at its own vector. A test acts on the
 * scene, runs frames and compares the journal, often clearing it first so that only the hooks of
 * interest remain. Destroy takes effect when a frame runs, while dropping a detached tree frees it
 * at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Records every hook it hears, in order, into a shared journal.
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    // Null switches the recording off, so a Recorder may live in a test that has no journal for
    // it.
    static inline std::vector<std::string>* journal = nullptr;
    static inline std::string nextTag;  // so that Awake on AddComponent already knows its tag
    // A copy made by Instantiate also starts with whatever tag was set last, and gets the tag of
    // its source only when the described fields are copied.
    Recorder() : tag(nextTag) {}
    std::string tag;
    int configured = 0;
    int runtime = 0;
    Ref<GameObject> target;
    Ref<Recorder> peer;

    // Empty on purpose of its use: a persistent call of an ActionList needs a described method to
    // name.
    void Poke() {}
    // What is listed here is what the type information knows and what a copy carries over. The
    // field runtime is not listed, so FindField does not find it and a copy has it at 0.
    static void Describe(TypeBuilder<Recorder>& type) {
        type.Method("Poke", &Recorder::Poke);
        type.Field("tag", &Recorder::tag);
        type.Field("configured", &Recorder::configured);
        type.Field("target", &Recorder::target);
        type.Field("peer", &Recorder::peer);
    }

protected:
    void Note(const char* hook) {
        // Gives entries such as "c:Awake", so that one journal can tell several Recorders apart.
        if (journal) journal->push_back(tag + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};
ENGINE_DEFINE_COMPONENT(Recorder)

class Thrower : public Component {
    ENGINE_COMPONENT(Thrower)
public:
    int updates = 0;

protected:
    void Update() override {
        // Counted before the throw, so the number shows whether later frames still call Update.
        ++updates;
        throw std::runtime_error("boom in update");
    }
};
ENGINE_DEFINE_COMPONENT(Thrower)

// Notes what its Refs read during OnDestroy and in its destructor.
class Watcher : public Component {
    ENGINE_COMPONENT(Watcher)
public:
    static inline std::vector<std::string>* notes = nullptr;
    Ref<GameObject> object;
    Ref<Recorder> sibling;
    ~Watcher() override {
        Note("destructor");
        // Before any of the tree is freed its Refs read gone; were they still to read
        // alive here, this lookup would walk components already freed.
        if (object) object->GetComponent<Recorder>();
    }

protected:
    void Awake() override {
        // Runs when the component wakes, so a Recorder must already be on the object by then or
        // sibling stays empty. The tests add the Recorder first for this reason.
        object = &gameObject();
        sibling = GetComponent<Recorder>();
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* when) {
        // With both Refs alive this reads "OnDestroy object sibling"; with both gone it reads
        // "destructor - -".
        if (notes) notes->push_back(std::string(when) + (object ? " object" : " -") + (sibling ? " sibling" : " -"));
    }
};
ENGINE_DEFINE_COMPONENT(Watcher)

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::journal = &journal;
        Watcher::notes = &journal;
    }
    // The host is destroyed after this, as a member of the fixture, and the journal goes before it
    // because it is declared later. Hooks and destructors that run as the scene goes would write
    // into a dead vector if these pointers were still set.
    void TearDown() override {
        Recorder::journal = nullptr;
        Watcher::notes = nullptr;
    }

    Recorder& AddRecorder(GameObject& object, std::string tag) {
        // Must come before AddComponent, since the constructor reads the tag and Awake may run
        // within that call.
        Recorder::nextTag = std::move(tag);
        return object.AddComponent<Recorder>();
    }

    Testing::TestHost host;
    std::vector<std::string> journal;
};

TEST_F(ObjectModelTest, HooksRunInOrderAndOnlyWhileActive) {
    GameObject& parent = host.scene().CreateObject("Parent");
    // Made inactive before the child exists, so the child's Recorder has no active moment in which
    // to wake.
    parent.SetActive(false);
    GameObject& child = host.scene().CreateObject("Child", &parent);
    AddRecorder(child, "c");
    host.RunFrames(2);
    EXPECT_TRUE(journal.empty()) << "an inactive parent keeps Awake from running";
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    // The first frame gives Start, Update and LateUpdate; the second gives only Update and
    // LateUpdate.
    host.RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate",
                                                 "c:Update", "c:LateUpdate"}));
    journal.clear();
    // Both changes fall between two frames and still each call their hook; they do not cancel out.
    parent.SetActive(false);
    parent.SetActive(true);
    host.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:Update", "c:LateUpdate"}))
        << "Awake and Start run once only";
}

TEST_F(ObjectModelTest, DisabledComponentSkipsUpdateButObjectStaysActive) {
    GameObject& object = host.scene().CreateObject("Object");
    Recorder& r = AddRecorder(object, "r");
    // The object is active, so Awake and OnEnable have run already. Disabled before its first
    // frame, the component gets neither Start nor Update from it.
    r.SetEnabled(false);
    host.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
}

TEST_F(ObjectModelTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadGone) {
    GameObject& object = host.scene().CreateObject("Object");
    GameObject& child = host.scene().CreateObject("Child", &object);
    AddRecorder(child, "child");
    Ref<GameObject> ref = &object;
    Ref<Recorder> childRef = child.GetComponent<Recorder>();
    host.RunFrames(1);
    journal.clear();

    // The frame that follows still calls Update and LateUpdate on the child before OnDisable and
    // OnDestroy, as the journal below shows.
    host.scene().Destroy(object);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    host.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child:Update", "child:LateUpdate", "child:OnDisable", "child:OnDestroy"}));
    EXPECT_EQ(host.scene().Find("Object"), nullptr);
}

TEST_F(ObjectModelTest, RefsIntoATreeReadGoneOnceItsHooksHaveRunAndBeforeItIsFreed) {
    // Each way a tree ends: destroyed by the frame, or dropped by whoever detached it.
    for (const bool detach : {false, true}) {
        SCOPED_TRACE(detach ? "detached and dropped" : "destroyed");
        GameObject& parent = host.scene().CreateObject("Parent");
        GameObject& object = host.scene().CreateObject("Object", &parent);
        AddRecorder(object, "r");
        // Added after the Recorder, which its Awake looks up as sibling.
        object.AddComponent<Watcher>();
        host.RunFrames(1);
        journal.clear();
        if (detach) {
            // DetachChild hands over ownership, so reset frees the tree here, without a frame.
            // This way gives no OnDestroy note, but the destructor must find both Refs gone all
            // the same.
            parent.DetachChild(object).reset();
        } else {
            host.scene().Destroy(object);
            host.RunFrames(1, 0);
        }
        // Recorder and Watcher share the journal; removing the "r:" entries leaves only the notes
        // of the Watcher.
        std::erase_if(journal, [](const std::string& e) { return e.starts_with("r:"); });
        const std::vector<std::string> seen =
            detach ? std::vector<std::string>{"destructor - -"}
                   : std::vector<std::string>{"OnDestroy object sibling", "destructor - -"};
        EXPECT_EQ(journal, seen);
        // Clears the scene for the second round, which creates objects of the same names.
        host.scene().Destroy(parent);
        host.RunFrames(1, 0);
    }
}

// Stands outside the fixture because the host must end within the test. The inner block destroys
// it while notes can still be written, and Recorder::journal is null, so only the Watcher reports.
TEST(ObjectModelTeardownTest, RefsReadGoneWhenTheSceneGoes) {
    std::vector<std::string> notes;
    Watcher::notes = &notes;
    {
        Testing::TestHost host;
        GameObject& object = host.scene().CreateObject("Object");
        object.AddComponent<Recorder>();
        object.AddComponent<Watcher>();
        host.RunFrames(1);
    }
    Watcher::notes = nullptr;
    EXPECT_EQ(notes, (std::vector<std::string>{"OnDestroy object sibling", "destructor - -"}));
}

TEST_F(ObjectModelTest, DetachedTreeLeavesTheFrameAndComesBackWhenAttached) {
    GameObject& parent = host.scene().CreateObject("Parent");
    GameObject& child = host.scene().CreateObject("Child", &parent);
    AddRecorder(child, "c");
    host.RunFrames(1);
    // The count to compare with: detaching the child takes off 2, its transform and its Recorder,
    // and attaching it again restores the full number.
    const std::size_t live = host.scene().liveComponentCount();
    journal.clear();

    std::unique_ptr<GameObject> owned = parent.DetachChild(child);
    EXPECT_EQ(host.scene().liveComponentCount(), live - 2) << "its transform and recorder leave the update list";
    // Nothing but the OnDisable caused by detaching is heard; the frame itself no longer reaches
    // the child.
    host.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable"}));

    journal.clear();
    // Ownership returns to the tree and owned is left empty, so the child is reached through the
    // returned reference from here on.
    GameObject& back = parent.AttachChild(std::move(owned), -1);
    host.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnEnable", "c:Update", "c:LateUpdate"})) << "no second Awake";
    EXPECT_EQ(host.scene().liveComponentCount(), live);

    // Dropped once detached: the frame must not reach the freed components.
    parent.DetachChild(back).reset();
    EXPECT_EQ(host.scene().liveComponentCount(), live - 2);
    host.RunFrames(2);

    // Moving within the scene keeps the components in the update list.
    GameObject& moved = host.scene().CreateObject("Moved", &parent);
    AddRecorder(moved, "m");
    GameObject& other = host.scene().CreateObject("Other");
    AddRecorder(other, "o");
    host.RunFrames(1);
    journal.clear();
    // The move disables and enables the component but keeps its place: "m" was added before "o"
    // and is still updated first, although it now sits below the object of "o".
    moved.transform().SetParent(&other.transform());
    host.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"m:OnDisable", "m:OnEnable", "m:Update", "o:Update", "m:LateUpdate",
                                                 "o:LateUpdate"}));
}

TEST_F(ObjectModelTest, InstantiateOfAComponentPendingDestructionIsAnArgumentError) {
    GameObject& object = host.scene().CreateObject("Object");
    Recorder& recorder = AddRecorder(object, "r");
    // No frame runs after this, so the Recorder still exists but is marked for destruction, and
    // that alone must make Instantiate refuse it.
    host.scene().Destroy(recorder);
    EXPECT_THROW(host.scene().Instantiate(Ref<Recorder>(&recorder)), ArgumentException);
    Recorder& copy = host.scene().Instantiate(Ref<Recorder>(&AddRecorder(object, "s")));
    // Copying a component gives it an object of its own rather than a second place on the source
    // object.
    EXPECT_NE(&copy.gameObject(), &object);
}

TEST_F(ObjectModelTest, CopyNeverRetargetsAReferenceToADeadObject) {
    // The address of a dead target may be reused by an object of the copied tree;
    // the map of that copy must not be consulted for it.
    GameObject& gone = host.scene().CreateObject("Gone");
    Recorder& goneRecorder = AddRecorder(gone, "gone");
    Ref<GameObject> toGone = &gone;
    ActionList calls;
    // The call holds a reference to its target too, so it is tested alongside the plain Ref.
    calls.AddPersistentCall(&goneRecorder, "Poke");
    host.scene().Destroy(gone);
    host.RunFrames(1);
    ASSERT_FALSE(toGone);

    auto tpl = GameObject::CreateDetached("Tpl");
    Recorder& inTree = AddRecorder(*tpl, "tree");
    // Filled by hand with the raw targets of the dead references as keys. A copy that looked them
    // up would be led to live objects of the new tree, which is the mistake the test is there to
    // catch.
    CloneMap map;
    map.Add(toGone.rawTarget(), tpl.get());                           // as if the address came back
    map.Add(calls.persistentCalls()[0].target.rawTarget(), &inTree);  // the same for the component
    Ref<GameObject> copied;
    FieldTraits<Ref<GameObject>>::Copy(toGone, copied, map);
    EXPECT_FALSE(copied);
    ActionList copiedCalls;
    copiedCalls.CopyFrom(calls, map);
    // The call itself survives the copy; only its target reads gone.
    ASSERT_EQ(copiedCalls.PersistentCallCount(), 1u);
    EXPECT_FALSE(copiedCalls.persistentCalls()[0].target);
}

TEST_F(ObjectModelTest, InstantiateCopiesConfiguredFieldsAndRepointsInnerReferences) {
    // A detached tree is not part of the scene, so adding components to it and running frames
    // calls no hooks.
    auto tpl = GameObject::CreateDetached("Card");
    GameObject& title = tpl->CreateChild("Title");
    Recorder& root = AddRecorder(*tpl, "root");
    Recorder& inner = AddRecorder(title, "inner");
    GameObject& outside = host.scene().CreateObject("Outside");
    root.configured = 7;
    root.runtime = 99;
    root.target = &title;     // inside the template: re-pointed
    root.peer = &inner;       // inside the template: re-pointed
    inner.target = &outside;  // outside: kept
    host.RunFrames(1);
    EXPECT_TRUE(journal.empty()) << "templates never wake";

    GameObject& list = host.scene().CreateObject("List");
    GameObject& copy = host.scene().Instantiate(*tpl, &list);
    auto* copiedRoot = copy.GetComponent<Recorder>();
    // The path is looked up from the copy, so this is the copied title and not the one in the
    // template.
    auto* copiedTitle = copy.Find("Title");
    ASSERT_NE(copiedRoot, nullptr);
    ASSERT_NE(copiedTitle, nullptr);
    EXPECT_EQ(copiedRoot->configured, 7);
    EXPECT_EQ(copiedRoot->runtime, 0) << "run-time fields start fresh";
    EXPECT_EQ(copiedRoot->target.Get(), copiedTitle);
    EXPECT_EQ(copiedRoot->peer.Get(), copiedTitle->GetComponent<Recorder>());
    EXPECT_EQ(copiedTitle->GetComponent<Recorder>()->target.Get(), &outside);
    EXPECT_EQ(copy.transform().parent(), &list.transform());
    // The tag set last was "inner", and each new Recorder starts with it. That the first entry
    // reads "root:Awake" shows that the copied tag was in place before Awake ran.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:Awake", "root:OnEnable", "inner:Awake", "inner:OnEnable"}))
        << "Awake runs after every field is copied";
}

TEST_F(ObjectModelTest, InstantiateOfAMissingOrDestroyedTemplateIsAnArgumentError) {
    // A Ref that was never set; the second half of the test covers one whose target has been
    // destroyed. Both must give the same error.
    Ref<GameObject> none;
    EXPECT_THROW(host.scene().Instantiate(none), ArgumentException);
    // The scene takes ownership of the template, and Destroy then works on it as it does on an
    // object of the scene.
    GameObject& tpl = host.scene().AddTemplate(GameObject::CreateDetached("Template"));
    Ref<GameObject> ref = &tpl;
    host.scene().Destroy(tpl);
    host.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_THROW(host.scene().Instantiate(ref), ArgumentException);
}

TEST_F(ObjectModelTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    GameObject& object = host.scene().CreateObject("Bad");
    // Added before the Recorder, so "after:Update" shows that the exception does not keep later
    // components from their turn. The count of 2 shows that the thrower itself is still called in
    // the next frame.
    auto& thrower = object.AddComponent<Thrower>();
    AddRecorder(object, "after");
    host.RunFrames(2);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_TRUE(host.log().Contains(LogLevel::Exception, "boom in update"));
    EXPECT_TRUE(host.log().Contains("Thrower.Update of \"Bad\""));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "after:Update"), journal.end());
}

TEST_F(ObjectModelTest, ComponentLookupAndHierarchy) {
    GameObject& a = host.scene().CreateObject("A");
    GameObject& b = a.CreateChild("B");
    GameObject& c = b.CreateChild("C");
    AddRecorder(c, "c");
    // The Recorder sits two levels below A, so the search must go deeper than direct children.
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), c.GetComponent<Recorder>());
    // An inactive object is passed over by the search unless true is given, as in the last of
    // these lookups.
    c.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(a.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(host.scene().Find("A/B/C"), &c);
    EXPECT_EQ(c.Path(), "A/B/C");
    // A has a single child, so index 5 lies beyond the end.
    EXPECT_THROW(a.transform().GetChild(5), IndexOutOfRangeException);
    EXPECT_THROW(a.SetLayer(32), ArgumentOutOfRangeException);

    GameObject& d = host.scene().CreateObject("D");
    c.transform().SetParent(&d.transform());
    EXPECT_EQ(host.scene().Find("D/C"), &c);
    // C is a child of D by now, so putting D under C would close a loop in the tree.
    EXPECT_THROW(d.transform().SetParent(&c.transform()), ArgumentException);
}

TEST_F(ObjectModelTest, RegistryNamesUnknownTypesAndFields) {
    ComponentRegistry registry;
    registry.Register<Recorder>();
    // Compares addresses: the registry must hand out the one type description, not a copy.
    EXPECT_EQ(&registry.Get("Recorder"), &TypeInfoOf<Recorder>());
    try {
        registry.Get("Nope");
        // Reached only if the lookup returns, which would mean that an unknown name was accepted.
        FAIL();
    } catch (const KeyNotFoundException& e) {
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos);
    }
    EXPECT_NE(TypeInfoOf<Recorder>().FindField("configured"), nullptr);
    EXPECT_EQ(TypeInfoOf<Recorder>().FindField("runtime"), nullptr);
}

}  // namespace
