/*
 * Loads JSON into a test host's scene through SceneLoader and checks the objects, components and
 * error messages that come out. The fixture registers a probe component and prepares an assets
 * folder; a test then passes text to LoadText or writes files and calls LoadFile. The probe
 * records what it saw in Awake, which shows whether fields and references were set first. The JSON
 * reader tests further down need no scene: they call SceneLoader's static parse functions and
 * compare the result with nlohmann's parser or with an expected message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// A component with one field of each kind a scene file sets, and what it saw when
// it woke, to show that loading completes before anything awakes.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    int count = 0;
    float waitingTimeout = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Probe> peer;
    ActionList onDone;
    AnimationCurve curve;
    // Counts calls made through action lists: Poke adds 1 and Add adds its argument, so the total
    // shows which of them ran.
    int pokes = 0;
    // Starts at -1, not at count's default of 0, so a probe that never woke can be told from one
    // that woke before its fields were set.
    int countAtAwake = -1;
    bool peerAtAwake = false;

    void Poke() { ++pokes; }
    void Add(int amount) { pokes += amount; }

    // The strings are the keys and method names the JSON texts below use, so renaming one here
    // breaks those texts. The fields that record results are left out, since a scene has no
    // business setting them.
    static void Describe(TypeBuilder<Probe>& type) {
        type.Field("count", &Probe::count);
        type.Field("waitingTimeout", &Probe::waitingTimeout);
        type.Field("label", &Probe::label);
        type.Field("target", &Probe::target);
        type.Field("peer", &Probe::peer);
        type.Field("onDone", &Probe::onDone);
        type.Field("curve", &Probe::curve);
        type.Method("Poke", &Probe::Poke);
        type.Method("Add", &Probe::Add);
    }

protected:
    // Copies the state at this moment; checking count and peer after loading could not show
    // whether they were set before or after waking.
    void Awake() override {
        countAtAwake = count;
        peerAtAwake = static_cast<bool>(peer);
    }
};
ENGINE_DEFINE_COMPONENT(Probe)

class SceneLoaderTest : public ::testing::Test {
protected:
    // Runs anew for each test, because gtest builds a fresh fixture every time. The types must be
    // registered before a loader meets their names in a text.
    SceneLoaderTest() {
        RegisterEngineComponents(registry);
        registry.Register<Probe>();
        assets = host.dataFolder() / "assets";
        // Makes the assets folder and its pictures subfolder in one call; copy_file below does not
        // create folders.
        std::filesystem::create_directories(assets / "pictures");
        std::filesystem::copy_file(std::filesystem::path(AC_SOURCE_DIR) / "assets/pictures/ui/knob.png",
                                   assets / "pictures/knob.png");
    }

    // The path is relative to the assets folder, and writing the same name again replaces the
    // earlier text. The stream is a temporary, closed at the end of its statement, so the text is
    // on disk before a loader opens the file.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((assets / relative).parent_path());
        std::ofstream(assets / relative) << text;
    }

    // Builds a new loader for each call, while the scene and the registry are shared by the calls
    // of one test. The text never touches the disk: "scene.json" is the name that error messages
    // give it.
    void LoadText(const std::string& text) {
        SceneLoader loader(host.scene(), assets, registry);
        loader.LoadText("scene.json", text);
    }

    // Turns a refusal into a string to compare. "(loaded)" matches none of the expected messages,
    // so a text that is wrongly accepted fails its case. Exceptions of another type pass through
    // and fail the test.
    std::string ErrorOf(const std::string& text) {
        try {
            LoadText(text);
        } catch (const SceneLoadException& e) {
            return e.what();
        }
        return "(loaded)";
    }

    Testing::TestHost host;
    ComponentRegistry registry;
    std::filesystem::path assets;
};

TEST_F(SceneLoaderTest, BuildsTreesWithFieldsReferencesAndCalls) {
    // Panel refers to Canvas/Hidden and Canvas/Other, which stand after it in the text. The paths
    // can therefore be resolved only once the later objects exist, not while Panel itself is being
    // read.
    LoadText(R"({
      "objects": [
        {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas", "sortingOrder": 2}],
         "children": [
           {"name": "Panel",
            "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                     "anchoredPosition": [0, -100], "sizeDelta": [-40, 200]},
            "components": [
              {"type": "Probe", "count": 3, "waitingTimeout": 2.5, "label": "Привет, ação",
               "target": "Canvas/Hidden", "peer": "Canvas/Other",
               "onDone": [{"target": "Canvas/Other", "method": "Poke"},
                          {"target": "Canvas/Other", "method": "Add", "arg": 10}],
               "curve": [[0, 0, 0, 2], [1, 1, 0, 0]]},
              {"type": "Image", "sprite": "pictures/knob.png", "color": "#FF000080"}]},
           {"name": "Hidden", "active": false},
           {"name": "Other", "components": [{"type": "Probe", "enabled": false, "curve": "OutQuad"}]}
         ]}
      ]})");
    GameObject* panel = host.scene().Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    auto* probe = panel->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->waitingTimeout, 2.5f);
    EXPECT_EQ(probe->label, "Привет, ação");
    EXPECT_EQ(probe->target.Get(), host.scene().Find("Canvas/Hidden"));
    EXPECT_FALSE(host.scene().Find("Canvas/Hidden")->activeSelf());
    auto* other = host.scene().Find("Canvas/Other")->GetComponent<Probe>();
    EXPECT_EQ(probe->peer.Get(), other);
    EXPECT_FALSE(other->enabled());
    // Everything was set before the first Awake.
    EXPECT_EQ(probe->countAtAwake, 3);
    // Canvas/Other comes later in the text than this probe, so a set peer here means references
    // were resolved before Awake, not just plain values.
    EXPECT_TRUE(probe->peerAtAwake);
    probe->onDone.Invoke();
    // Poke adds 1 and Add adds its "arg" of 10, giving 11. The target component is disabled, and
    // the calls still reach it.
    EXPECT_EQ(other->pokes, 11);
    // Easing curves: keys with tangents, or a named easing.
    EXPECT_EQ(probe->curve.length(), 2);
    EXPECT_FLOAT_EQ(probe->curve.Evaluate(1), 1);
    // OutQuad is 1 - (1 - t)^2, so at 0.5 it gives 1 - 0.25 = 0.75. A linear curve would give 0.5.
    EXPECT_NEAR(other->curve.Evaluate(0.5f), 0.75f, 1e-4);

    EXPECT_EQ(host.scene().Find("Canvas")->layer(), 5);
    // The "rect" key on Panel gives it a RectTransform; the values below are the ones written in
    // the text.
    auto* rect = panel->GetTransform<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -100));
    EXPECT_EQ(rect->sizeDelta(), Vector2(-40, 200));
    auto* image = panel->GetComponent<Image>();
    ASSERT_NE(image->sprite(), nullptr);
    // Reading the width shows that the sprite path was resolved under the assets folder and the
    // copied picture was decoded.
    EXPECT_EQ(image->sprite()->texture()->width(), 96);
    // The fourth pair of "#FF000080" is alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(image->color().a, 128.0f / 255.0f, 1e-6);
}

TEST_F(SceneLoaderTest, TemplatesAreKeptAsideCopiedWithOverridesAndInstantiable) {
    // Paths inside the template start at its own name: "Card/Title" is the child and "Card" the
    // root. Both must be redirected when a copy has another name or parent.
    Write("templates/card.json", R"({"templates": [
      {"name": "Card", "components": [{"type": "Probe", "count": 1, "peer": "Card/Title"}],
       "children": [{"name": "Title", "components": [{"type": "Text", "text": "Card"}, {"type": "Probe"}]},
                    {"name": "getButton", "components": [{"type": "Image"}, {"type": "Button",
                       "onClick": [{"target": "Card", "method": "Poke"}]}]}]}]})");
    // The first use renames the copy and overrides parts of it: the Probe and the Title child
    // match what the template has, while Badge matches nothing and is added. The second use gives
    // no name, so it keeps the name Card.
    Write("scene.json", R"({"include": ["templates/card.json"], "objects": [
      {"name": "List", "children": [
        {"template": "Card", "name": "Castle", "components": [{"type": "Probe", "count": 7}],
         "children": [{"name": "Title", "components": [{"type": "Text", "text": "Castle"}]},
                      {"name": "Badge", "components": [{"type": "Text", "text": "new"}]}]},
        {"template": "Card", "active": false}]}]})");
    SceneLoader loader(host.scene(), assets, registry);
    loader.LoadFile("scene.json");

    GameObject* card = host.scene().FindTemplate("Card");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->activeInHierarchy());
    // The template is reachable through FindTemplate but not through Find, so a path lookup cannot
    // hit it by accident.
    EXPECT_EQ(host.scene().Find("Card"), nullptr);

    GameObject* castle = host.scene().Find("List/Castle");
    ASSERT_NE(castle, nullptr);
    // One Probe, not two: naming a component type the template already has changes that component
    // and does not add another.
    EXPECT_EQ(castle->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(castle->GetComponent<Probe>()->count, 7);
    EXPECT_EQ(castle->Find("Title")->GetComponent<Text>()->text(), "Castle");
    EXPECT_EQ(castle->Find("Badge")->GetComponent<Text>()->text(), "new");
    // References inside the template point into the copy.
    EXPECT_EQ(castle->GetComponent<Probe>()->peer.Get(), castle->Find("Title")->GetComponent<Probe>());
    // The template's onClick targets "Card". In this copy the call must land on Castle's probe, so
    // its count rises to 1 while the template's stays 0.
    castle->Find("getButton")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(castle->GetComponent<Probe>()->pokes, 1);
    EXPECT_EQ(card->GetComponent<Probe>()->pokes, 0);

    // The first copy was renamed to Castle, so this path can mean only the second one.
    GameObject* second = host.scene().Find("List/Card");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->Find("Title")->GetComponent<Text>()->text(), "Card");

    // The same description serves Instantiate.
    GameObject& copy = host.scene().Instantiate(*card, host.scene().Find("List"));
    // The copy is checked through the returned reference, since List now has more than one child
    // made from Card and a path might find the other.
    EXPECT_EQ(copy.GetComponent<Probe>()->peer.Get(), copy.Find("Title")->GetComponent<Probe>());
    // 1 is the template's count, already in place when the copy woke; -1 would mean that Awake had
    // not run, 0 that it ran too early.
    EXPECT_EQ(copy.GetComponent<Probe>()->countAtAwake, 1);
}

TEST_F(SceneLoaderTest, RefusesBadFilesNamingFilePathAndProblem) {
    struct Case {
        const char* json;
        // Part of the expected message. It is searched for anywhere in the error, because some
        // cases leave out the file and path in front.
        const char* message;
    };
    // Positions in the paths count from zero: in the first case /objects/3/components/1 is the
    // second Probe of the fourth object, D.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"},
             {"name": "D", "components": [{"type": "Probe"}, {"type": "Probe", "waitingTimeout": "soon"}]}]})",
         "scene.json: /objects/3/components/1/waitingTimeout: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
         "scene.json: /objects/0/components/0/count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Imag"}]}]})",
         "scene.json: /objects/0/components/0/type: unknown component type \"Imag\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "colour": "#FFFFFF"}]}]})",
         "scene.json: /objects/0/components/0/colour: component type Image has no field \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onDone": [{"target": "A", "method": "Jump"}]}]}]})",
         "scene.json: /objects/0/components/0/onDone/0: no component of \"A\" has a method \"Jump\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Missing"}]}]})",
         "scene.json: /objects/0/components/0/target: no object at path \"A/Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "pictures/none.png"}]}]})",
         "scene.json: /objects/0/components/0/sprite: missing asset \"pictures/none.png\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "../outside.png"}]}]})",
         "scene.json: /objects/0/components/0/sprite: asset path \"../outside.png\": the path must not leave its "
         "folder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "/etc/passwd"}]}]})",
         "asset path \"/etc/passwd\": the path must be relative"},
        {R"({"objects": [{"name": "A", "children": [{"nmae": "B"}]}]})",
         "scene.json: /objects/0/children/0/nmae: unknown key"},
        {R"({"objects": [{"components": []}]})", "scene.json: /objects/0: expected an object with a \"name\""},
        {R"({"objects": [{"name": "A", "layer": 40}]})",
         "scene.json: /objects/0/layer: expected an integer from 0 to 31"},
        {R"({"objects": [{"template": "Nowhere"}]})", "scene.json: /objects/0/template: no template named \"Nowhere\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"}]}]})",
         "the transform is set with \"rect\" or \"transform\""},
        {R"({"include": ["templates/none.json"]})", "scene.json: /include/0: missing file \"templates/none.json\""},
        {R"({"objects": {"name": "A"}})", "scene.json: /objects: expected an array"},
        {R"({"objects": [{"name": "A",}]})", "scene.json: parse error at line 1, column"},
    };
    // The cases share one scene, so an object left behind by one of them would also fail those
    // after it. In the first case A, B and C are valid and come before the error in D, yet none of
    // them may remain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string error = ErrorOf(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused file places nothing.
        EXPECT_TRUE(host.scene().RootObjects().empty());
    }
}

// One loader serves all the loads here, so it also has to work again after a load that was
// refused.
TEST_F(SceneLoaderTest, IncludesNameTheirOwnFileInErrorsAndCyclesAreRefused) {
    Write("templates/bad.json", R"({"templates": [{"name": "T", "components": [{"type": "Probe", "label": 3}]}]})");
    Write("scene.json", R"({"include": ["templates/bad.json"], "objects": []})");
    SceneLoader loader(host.scene(), assets, registry);
    try {
        loader.LoadFile("scene.json");
        // FAIL leaves the test at once, unlike ADD_FAILURE, so nothing below runs on a scene that
        // should not have loaded.
        FAIL() << "loaded";
    } catch (const SceneLoadException& e) {
        EXPECT_STREQ(e.what(), "templates/bad.json: /templates/0/components/0/label: expected a string");
    }
    // Two files including the same templates read them once.
    Write("templates/shared.json", R"({"templates": [{"name": "Shared"}]})");
    Write("left.json", R"({"include": ["templates/shared.json"]})");
    // shared.json is reached twice, through left.json and directly. The object here uses a
    // template that no file but the shared one defines.
    Write("both.json", R"({"include": ["left.json", "templates/shared.json"], "objects": [{"template": "Shared"}]})");
    loader.LoadFile("both.json");
    EXPECT_NE(host.scene().Find("Shared"), nullptr);

    Write("a.json", R"({"include": ["b.json"]})");
    Write("b.json", R"({"include": ["a.json"]})");
    // a.json includes b.json, which includes a.json again; the loader must notice this and throw,
    // not recurse without end.
    EXPECT_THROW(loader.LoadFile("a.json"), SceneLoadException);
    EXPECT_THROW(loader.LoadFile("missing.json"), SceneLoadException);
}

}  // namespace

namespace {

// The JSON reader under every configuration file: repeated keys are refused at their
// path, and a long list can be taken element by element.
TEST(JsonTextTest, RefusesRepeatedKeysAndStreamsTheElementsOfOneList) {
    using Engine::SceneLoader;
    // Gives the message of a refusal, or "<accepted>", so that both outcomes can be compared as
    // plain strings.
    auto refusal = [](const std::string& text) {
        try {
            SceneLoader::ParseJsonText(text, "f.json");
        } catch (const Engine::SceneLoadException& e) {
            return std::string(e.what());
        }
        return std::string("<accepted>");
    };
    EXPECT_EQ(refusal(R"({"a": 1, "a": 2})"), "f.json: /a: the key is given twice");
    // The key b appears once in each of two sibling objects, which is allowed; d appears twice in
    // one object. The path keeps the list index, 1 for the second element.
    EXPECT_EQ(refusal(R"({"a": [{"b": 1}, {"b": 1, "c": {"d": 0, "d": 1}}]})"),
              "f.json: /a/1/c/d: the key is given twice");
    EXPECT_EQ(refusal(R"({"a": {"b": 1}, "c": {"b": 2}})"), "<accepted>") << "keys are per object";
    EXPECT_NE(refusal(R"({"a": [1, 2)").find("f.json: parse error"), std::string::npos);

    // Each element is stored as text during the callback, so the record does not depend on what
    // becomes of the value afterwards.
    std::vector<std::pair<std::size_t, std::string>> seen;
    // The list holds objects, a number and an array, with further lists nested inside, to show
    // that only its direct elements are handed over. A second "addons" sits inside "after", where
    // it must be left alone.
    const nlohmann::json top = SceneLoader::ParseJsonTextStreaming(
        R"({"Version": 3, "addons": [{"n": [1, [2]]}, 7, [8, 9], {"m": {}}], "after": {"addons": [1]}})", "f.json",
        "addons", [&](std::size_t index, nlohmann::json& value) { seen.emplace_back(index, value.dump()); });
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{
                        {0, R"({"n":[1,[2]]})"}, {1, "7"}, {2, "[8,9]"}, {3, R"({"m":{}})"}}));
    // The streamed key stays in the result as an empty list. nlohmann sorts object keys when it
    // dumps them, and here that order happens to be the order of the text.
    EXPECT_EQ(top.dump(), R"({"Version":3,"addons":[],"after":{"addons":[1]}})") << "only the top-level list streams";

    // A repeated key inside a streamed element is refused at its full path.
    try {
        // The first element is valid, so the error must carry index 1 although the elements are
        // handed over one by one.
        SceneLoader::ParseJsonTextStreaming(R"({"addons": [{}, {"x": 1, "x": 2}]})", "f.json", "addons",
                                            [](std::size_t, nlohmann::json&) {});
        ADD_FAILURE() << "accepted";
    } catch (const Engine::SceneLoadException& e) {
        EXPECT_STREQ(e.what(), "f.json: /addons/1/x: the key is given twice");
    }
}

// After the top-level value only whitespace may follow; a NUL byte ends nothing.
TEST(JsonTextTest, RefusesTextAfterTheTopLevelValue) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal. Without it a string would end at its
    // first NUL, and the first text would shrink to a valid {"a":1}.
    const std::vector<std::string> refused = {
        "{\"a\":1}\0{\"b\":2}"s, "{\"a\":1}\0"s, "{\"a\":1} {\"b\":2}"s, "[1] x"s, "{\"a\":1}\n\0\n"s, "1 2"s,
    };
    for (const std::string& text : refused) {
        EXPECT_THROW(Engine::SceneLoader::ParseJsonText(text, "f.json"), Engine::SceneLoadException)
            << nlohmann::json(text).dump();
        // The streaming reader must refuse the same texts, including those without the key it
        // streams.
        EXPECT_THROW(
            Engine::SceneLoader::ParseJsonTextStreaming(text, "f.json", "addons", [](std::size_t, nlohmann::json&) {}),
            Engine::SceneLoadException)
            << nlohmann::json(text).dump();
    }
    try {
        Engine::SceneLoader::ParseJsonText("{\"a\":1}\n  \0{\"b\":2}"s, "f.json");
    } catch (const Engine::SceneLoadException& e) {
        EXPECT_STREQ(e.what(), "f.json: parse error at line 2, column 3: a NUL byte, which JSON does not allow");
    }
    // Spaces, tabs, carriage returns and newlines around the value are accepted and do not change
    // the result.
    for (const std::string& text : {" {\"a\":1} \r\n\t "s, "[1]\n"s}) {
        EXPECT_EQ(Engine::SceneLoader::ParseJsonText(text, "f.json"), nlohmann::json::parse(text));
    }
}

// The value with the kind of every number written out: nlohmann's own comparison
// takes 0 and 0u for equal, which a check for a whole number from 0 does not.
std::string Typed(const nlohmann::json& value) {
    std::string text;
    if (value.is_object()) {
        text = "{";
        // Objects list their keys in sorted order, so two equal documents give the same string
        // whatever order their texts used.
        for (const auto& [key, member] : value.items()) text += key + ":" + Typed(member) + ",";
        return text + "}";
    }
    if (value.is_array()) {
        text = "[";
        for (const auto& element : value) text += Typed(element) + ",";
        return text + "]";
    }
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // numbers. Swapped, 0 would be marked "i" and no longer differ from a signed zero.
    if (value.is_number_unsigned()) return "u" + value.dump();
    if (value.is_number_integer()) return "i" + value.dump();
    if (value.is_number_float()) return "f" + value.dump();
    return value.dump();
}

// Texts the fast reader hands back to nlohmann, and texts it reads itself: either way
// the document is what nlohmann builds, streamed or not.
TEST(JsonTextTest, BuildsWhatNlohmannBuildsForEveryKindOfValue) {
    // Lists nested 1500 deep; Typed recurses once for each level.
    const std::string deep = std::string(1500, '[') + std::string(1500, ']');
    const std::vector<std::string> texts = {
        R"({"a": 0, "b": -1, "c": 18446744073709551615, "d": 18446744073709551616, "e": 1.5, "f": 1e-400})",
        R"({"Version": -0, "g": -0.0, "h": "x\u0000y", "i": true, "j": null, "k": [], "l": {}})",
        R"({"s": "a-0", "t": "\ud83d\ude00 \u00e9", "u": -9223372036854775808, "v": 2E+3})",
        "\xEF\xBB\xBF{\"bom\": [1, 2]}",
        R"({"deep": )" + deep + "}",
        R"({"addons": [{"n": 1}, -0, 3, {"x": [0.5]}], "Version": 7})",
    };
    for (const std::string& text : texts) {
        const nlohmann::json expected = nlohmann::json::parse(text);
        EXPECT_EQ(Typed(Engine::SceneLoader::ParseJsonText(text, "f.json")), Typed(expected)) << text;

        nlohmann::json streamed = nlohmann::json::array();
        nlohmann::json top = Engine::SceneLoader::ParseJsonTextStreaming(
            text, "f.json", "addons", [&](std::size_t, nlohmann::json& value) { streamed.push_back(value); });
        // Puts the streamed elements back so the whole document can be compared. Texts without
        // "addons" streamed nothing and are left as they are. In the last text four elements
        // return, among them -0, which must still be a signed integer.
        if (top.contains("addons") && top["addons"].empty() && !streamed.empty()) top["addons"] = streamed;
        EXPECT_EQ(Typed(top), Typed(expected)) << text;
    }
}

}  // namespace
