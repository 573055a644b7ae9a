/*
 * Checks how a screen point becomes a collider hit, and how colliders and rigid bodies get their
 * settings from scene text. The fixture gives each raycast test a camera and a canvas in a new
 * host; elements are placed in screen coordinates, and a query is reduced to the name of the
 * object hit, so the expectations read as names. The scene test has a host of its own: it loads an
 * object through the component registry and then copies it, to see that the settings travel with
 * the copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the coordinates used by the tests: on a 1080 by 1920 screen the centre is {540,
        // 960}.
        Screen::SetSize(1080, 1920);
        camera = &host.scene().CreateObject("Camera").AddComponent<Camera>();
        camera->transform().localPosition = {0, 0, -10};
        canvas = &host.scene().CreateObject<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // An interface element of the given size centred on a screen point.
    GameObject& Element(const std::string& name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
        GameObject& object = host.scene().CreateObject<RectTransform>(name, parent ? parent : canvas);
        auto* rt = object.GetTransform<RectTransform>();
        // With both anchors on one corner the size delta is the whole size and the position counts
        // from that corner, so the arguments are plain screen coordinates: {540, 300} with size
        // {400, 100} covers x 340 to 740 and y 250 to 350.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        // One unit deep, so the near face lies half a unit in front of the element's z.
        object.AddComponent<BoxCollider>().size = {size.x, size.y, 1};
        return object;
    }

    std::string HitAt(Vector2 point, std::uint32_t mask = Physics::AllLayers) {
        auto hit = Physics::Raycast(*camera, point, mask);
        return hit ? hit->collider->gameObject().name() : "(nothing)";
    }

    // The pointers below refer to objects created in this host's scene; the fixture must not
    // delete them.
    Testing::TestHost host;
    Camera* camera = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(RaycastTest, AScreenPointHitsTheEnabledColliderOfTheElementUnderIt) {
    GameObject& button = Element("CallToAction", {540, 300}, {400, 100});
    Element("Headline", {540, 600}, {400, 100});
    EXPECT_EQ(HitAt({540, 300}), "CallToAction");
    EXPECT_EQ(HitAt({739, 349}), "CallToAction") << "inside, near a corner";
    EXPECT_EQ(HitAt({540, 600}), "Headline");
    // Falls in the gap: the lower element ends at y 350 and the upper one begins at 550.
    EXPECT_EQ(HitAt({540, 450}), "(nothing)");

    // Moved since the last physics step: the query sees it where it is now.
    button.GetTransform<RectTransform>()->SetAnchoredPosition({540, 1000});
    EXPECT_EQ(HitAt({540, 300}), "(nothing)");
    EXPECT_EQ(HitAt({540, 1000}), "CallToAction");

    button.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(HitAt({540, 1000}), "(nothing)");
    // Enabled again first, so that the next miss can only come from the inactive object.
    button.GetComponent<BoxCollider>()->SetEnabled(true);
    button.SetActive(false);
    EXPECT_EQ(HitAt({540, 1000}), "(nothing)");
}

TEST_F(RaycastTest, TheNearestFaceWinsThenTheHigherCanvasThenTheNewerCollider) {
    GameObject& back = Element("Back", {540, 960}, {500, 500});
    // Puts the near face at z 4.5, against -0.5 for Front, with the camera looking from -10. At x
    // 700 Front, which ends at 640, no longer covers Back, which reaches 790.
    back.GetTransform<RectTransform>()->localPosition.z = 5;
    Element("Front", {540, 960}, {200, 200});
    EXPECT_EQ(HitAt({540, 960}), "Front");
    EXPECT_EQ(HitAt({700, 960}), "Back");

    GameObject& dialogCanvas = host.scene().CreateObject<RectTransform>("DialogCanvas");
    dialogCanvas.AddComponent<Canvas>().SetSortingOrder(5);
    Element("Dialog", {540, 960}, {200, 200}, &dialogCanvas);
    EXPECT_EQ(HitAt({540, 960}), "Dialog") << "same depth, drawn above";
    // Newer than Dialog but on the lower canvas, so it must not win: age decides only between
    // colliders equal in depth and canvas order, as Latest and Dialog are.
    Element("Later", {540, 960}, {200, 200});
    EXPECT_EQ(HitAt({540, 960}), "Dialog");
    Element("Latest", {540, 960}, {200, 200}, &dialogCanvas);
    EXPECT_EQ(HitAt({540, 960}), "Latest");

    std::vector<std::string> all;
    for (const RaycastHit& hit : Physics::RaycastAll({540, 960})) all.push_back(hit.collider->gameObject().name());
    EXPECT_EQ(all, (std::vector<std::string>{"Latest", "Dialog", "Later", "Front", "Back"}));
}

TEST_F(RaycastTest, LayerMasksAndWorldCollidersThroughTheCamera) {
    GameObject& ad = Element("Ad", {540, 960}, {200, 200});
    ad.SetLayer(8);
    EXPECT_EQ(HitAt({540, 960}, Physics::LayerBit(8)), "Ad");
    // The complement keeps every layer except 8, so the same point now misses.
    EXPECT_EQ(HitAt({540, 960}, ~Physics::LayerBit(8)), "(nothing)");

    // A collider outside any canvas is met at the camera's world point: the screen
    // centre maps to the camera's x and y.
    GameObject& world = host.scene().CreateObject("World");
    world.transform().localPosition = {0, 0, 20};
    world.AddComponent<BoxCollider>().size = {10, 10, 1};
    EXPECT_EQ(HitAt({100, 100}), "(nothing)");
    // Ad's near face at -0.5 would be met before the world box at 19.5.
    ad.SetActive(false);
    auto hit = Physics::Raycast(*camera, {542, 958});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "World");
    // From the camera at z -10 to the near face at 20 - 0.5 = 19.5 makes 29.5.
    EXPECT_FLOAT_EQ(hit->distance, 29.5f);
    world.transform().localPosition = {0, 0, -20};  // behind the camera
    EXPECT_EQ(HitAt({540, 960}), "(nothing)");
}

TEST(PhysicsSceneTest, CollidersAndRigidBodiesAreConfiguredFromScenesAndCopied) {
    Testing::TestHost host;
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    SceneLoader loader(host.scene(), host.dataFolder(), registry);
    loader.LoadText("scene.json", R"({"objects": [
        {"name": "Guard", "layer": 9, "components": [
          {"type": "BoxCollider", "center": [1, 2, 3], "size": [40, 20, 2], "isTrigger": true, "enabled": false},
          {"type": "Rigidbody", "constraints": 126, "useGravity": false}]}]})");
    GameObject* guard = host.scene().Find("Guard");
    ASSERT_NE(guard, nullptr);
    GameObject& copy = host.scene().Instantiate(*guard);
    // A setting that loads but is not copied passes for the first object and fails for the second.
    for (GameObject* object : {guard, &copy}) {
        auto* box = object->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->center, (Vector3{1, 2, 3}));
        EXPECT_EQ(box->size, (Vector3{40, 20, 2}));
        EXPECT_TRUE(box->isTrigger);
        EXPECT_FALSE(box->enabled());
        auto* body = object->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        // The 126 in the scene text is 2 + 4 + 8 + 16 + 32 + 64 and must equal the named value.
        EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
        EXPECT_FALSE(body->useGravity);
    }
    // Covers the copy too: had it lost the disabled state, it would be counted here.
    EXPECT_EQ(host.physics().ColliderCount(), 0u) << "disabled colliders stay out";

    try {
        loader.LoadText("bad.json",
                        R"({"objects": [{"name": "B", "components": [{"type": "BoxCollider", "size": "big"}]}]})");
        ADD_FAILURE() << "a bad size loaded";
    } catch (const SceneLoadException& e) {
        EXPECT_NE(std::string(e.what()).find("size"), std::string::npos) << e.what();
    }
}

}  // namespace
