/*
 * Checks that UI components can be created by name, filled from JSON and copied from a template,
 * and that pictures yield their pixel size. A small load context plays the scene loader: it looks
 * up a field's description, notes the field's name on a path and lets the description read the
 * value, calling back for assets or to report an error. Files are written under the host's data
 * folder, so each test prepares the pictures it reads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::RectTransform;

namespace {

// What a scene loader offers field descriptions: asset files under a folder,
// loaded once; failures carry the JSON path.
class FakeLoadContext : public Engine::LoadContext {
public:
    explicit FakeLoadContext(std::filesystem::path assets) : _assets(std::move(assets)) {}

    // Fail puts the current path in front, while FailAt takes the path from its caller. Neither
    // returns, so callers need no value to hand back afterwards.
    [[noreturn]] void Fail(const std::string& expected) const override {
        throw std::runtime_error(CurrentPath() + ": expected " + expected);
    }
    [[noreturn]] void FailAt(const std::string& path, const std::string& message) const override {
        throw std::runtime_error(path + ": " + message);
    }
    // Starts at "$" and adds a dot and a name per level, so a failure in the alignment field reads
    // "$.alignment".
    std::string CurrentPath() const override {
        std::string p = "$";
        for (const auto& s : _path) p += "." + s;
        return p;
    }
    void PushPath(std::string segment) override { _path.push_back(std::move(segment)); }
    void PopPath() override { _path.pop_back(); }
    // Runs at once instead of queuing: the components are already built when their fields load.
    void ResolveLater(std::function<void()> fixup) override { fixup(); }
    GameObject* FindObject(const std::string&) const override { return nullptr; }
    std::string AssetFile(const std::string& relativePath) const override { return (_assets / relativePath).string(); }
    // Entries are untyped, so a key must stand for one kind of asset: a sprite and its texture
    // from the same file need different keys. A load may call back in here for another asset,
    // which is why nothing found before it is used after it. If it throws, no entry is stored, as
    // the right side of the assignment runs first.
    std::shared_ptr<void> GetOrLoadAsset(const std::string& key,
                                         const std::function<std::shared_ptr<void>()>& load) override {
        auto it = _cache.find(key);
        if (it != _cache.end()) return it->second;
        ++loads;
        return _cache[key] = load();
    }

    // Loads one field of a component from JSON.
    void LoadField(Engine::Component& c, const std::string& name, const nlohmann::json& value) {
        const Engine::FieldInfo* field = c.GetTypeInfo().FindField(name);
        if (!field) throw std::runtime_error("no field " + name);
        // Has to exist before load runs, and lasts until it is done, so that errors raised inside
        // carry the field's name.
        Engine::LoadContext::PathScope scope(*this, name);
        field->load(value, c, *this);
    }

    int loads = 0;

private:
    std::filesystem::path _assets;
    std::vector<std::string> _path;
    std::map<std::string, std::shared_ptr<void>> _cache;
};

// Writes only the header, enough for a reader that wants the size; there is no pixel data and the
// last bytes stay zero. Width starts at byte 16 and height at byte 20, highest byte first: 640
// becomes 0, 0, 2, 128.
void WritePngHeader(const std::filesystem::path& file, std::uint32_t w, std::uint32_t h) {
    std::filesystem::create_directories(file.parent_path());
    unsigned char bytes[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class UiConfigurationTest : public ::testing::Test {
protected:
    Testing::TestHost host;
    // Order matters: assets needs host, and context is built from assets.
    std::filesystem::path assets = host.dataFolder() / "assets";
    FakeLoadContext context{assets};
};

TEST_F(UiConfigurationTest, EveryUiComponentIsRegisteredByName) {
    Engine::ComponentRegistry registry;
    Engine::RegisterUiComponents(registry);
    for (const char* name : {"RectTransform", "Canvas", "CanvasGroup", "Camera", "Image", "Text", "Button", "Toggle",
                             "Slider", "Dropdown", "ScrollRect", "RectMask2D", "LayoutElement", "VerticalLayoutGroup",
                             "HorizontalLayoutGroup", "ContentSizeFitter"}) {
        const Engine::TypeInfo* info = registry.Find(name);
        // Stops the test on a missing name, because info is dereferenced next.
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->create) << name;
    }
    EXPECT_NE(registry.Get("Text").FindField("color"), nullptr) << "fields of the base graphic";
    EXPECT_NE(registry.Get("RectTransform").FindField("localScale"), nullptr);
}

TEST_F(UiConfigurationTest, FieldsLoadByNameOrNumberAndRefuseBadValues) {
    GameObject& o = host.CreateUiObject(host.CreateCanvas("Canvas"), "Label", {0, 0, 100, 100});
    auto& text = o.AddComponent<Engine::Text>();
    context.LoadField(text, "alignment", "MiddleRight");
    EXPECT_EQ(text.alignment(), Engine::TextAnchor::MiddleRight);
    // A number is taken as the enumerator's value, so 0 is UpperLeft.
    context.LoadField(text, "alignment", 0);
    EXPECT_EQ(text.alignment(), Engine::TextAnchor::UpperLeft);
    context.LoadField(text, "color", "#FF000080");
    EXPECT_FLOAT_EQ(text.color().r, 1);
    try {
        context.LoadField(text, "alignment", "Sideways");
        // Reached only if the bad name was accepted; without it the test would pass when nothing
        // is thrown.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("$.alignment: expected one of \"UpperLeft\""), std::string::npos);
    }
    auto& group = o.AddComponent<Engine::VerticalLayoutGroup>();
    // The sides left out come out as 0. RectOffset and the array form below both go left, right,
    // top, bottom, hence {4, 0, 2, 0}.
    context.LoadField(group, "padding", nlohmann::json{{"left", 4}, {"top", 2}});
    EXPECT_EQ(group.padding(), (Engine::RectOffset{4, 0, 2, 0}));
    context.LoadField(group, "padding", nlohmann::json::array({1, 2, 3, 4}));
    EXPECT_EQ(group.padding(), (Engine::RectOffset{1, 2, 3, 4}));
    EXPECT_THROW(context.LoadField(group, "padding", "wide"), std::runtime_error);
    auto& fitter = o.AddComponent<Engine::ContentSizeFitter>();
    context.LoadField(fitter, "verticalFit", "PreferredSize");
    EXPECT_EQ(fitter.verticalFit(), Engine::ContentSizeFitter::FitMode::PreferredSize);
}

TEST_F(UiConfigurationTest, SpritesLoadOncePerFileWithTheirPixelSize) {
    WritePngHeader(assets / "pictures/castle.png", 640, 360);
    GameObject& canvas = host.CreateCanvas("Canvas");
    auto& a = host.CreateUiObject(canvas, "A", {0, 0, 1, 1}).AddComponent<Engine::Image>();
    auto& b = host.CreateUiObject(canvas, "B", {0, 0, 1, 1}).AddComponent<Engine::Image>();
    context.LoadField(a, "sprite", "pictures/castle.png");
    context.LoadField(b, "sprite", "pictures/castle.png");
    ASSERT_TRUE(a.sprite());
    EXPECT_EQ(a.sprite(), b.sprite());
    // Checked before the third load, which asks for a further sprite. The second image added
    // nothing to the count, since both of its assets came from the cache.
    EXPECT_EQ(context.loads, 2) << "one texture and one sprite";
    EXPECT_EQ(a.sprite()->rect(), (Engine::Rect{0, 0, 640, 360}));
    EXPECT_EQ(a.preferredWidth(), 640);
    // The object form cuts a part out of a picture: a new sprite of 64 by 32 over the texture that
    // b still uses.
    context.LoadField(a, "sprite", nlohmann::json{{"texture", "pictures/castle.png"}, {"rect", {0, 0, 64, 32}}});
    EXPECT_EQ(a.sprite()->rect().width, 64);
    EXPECT_EQ(a.sprite()->texture(), b.sprite()->texture());
    // JSON null clears the field instead of being refused as a bad value.
    context.LoadField(a, "sprite", nullptr);
    EXPECT_FALSE(a.sprite());
    try {
        context.LoadField(a, "sprite", "pictures/missing.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("$.sprite: expected a picture that can be read"), std::string::npos);
    }
}

TEST_F(UiConfigurationTest, TextureHeadersGiveTheSizeAndUnknownFilesAPlaceholder) {
    // Unequal sides would show up a swap of width and height. This call also creates the assets
    // folder, which the plain streams below do not do for themselves.
    WritePngHeader(assets / "a.png", 3, 7);
    auto png = Engine::Texture::Load((assets / "a.png").string());
    EXPECT_EQ(png->width(), 3);
    EXPECT_EQ(png->height(), 7);
    // A JPEG: start of image, an APP0 segment, then a baseline frame of 300 x 200.
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00,
                                  0x0B, 0x08, 0x00, 0xC8, 0x01, 0x2C, 0x01, 0x01, 0x11, 0x00};
    std::ofstream(assets / "b.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg), sizeof jpeg);
    auto jpg = Engine::Texture::Load((assets / "b.jpg").string());
    EXPECT_EQ(jpg->width(), 300);
    EXPECT_EQ(jpg->height(), 200);
    // A file that exists in an unknown format gives a placeholder 1 wide and a log entry; a file
    // that does not exist throws.
    std::ofstream(assets / "c.bmp") << "BM not supported";
    auto other = Engine::Texture::Load((assets / "c.bmp").string());
    EXPECT_EQ(other->width(), 1);
    EXPECT_TRUE(host.log().Contains("placeholder"));
    EXPECT_THROW(Engine::Texture::Load((assets / "none.png").string()), Engine::FileNotFoundException);
    // The front end's loader replaces the header reader.
    Engine::Texture::SetLoader([](const std::string& file) { return std::make_shared<Engine::Texture>(9, 9, file); });
    EXPECT_EQ(Engine::Texture::Load("anything")->width(), 9);
    // The loader is shared by the whole process, so it is cleared to give later tests the header
    // reader again.
    Engine::Texture::SetLoader(nullptr);
}

TEST_F(UiConfigurationTest, InstantiateCopiesConfiguredFieldsAndRepointsReferences) {
    // The template stays outside the scene; only its copy is placed under the canvas.
    auto tpl = GameObject::CreateDetached<RectTransform>("List");
    auto& scroll = tpl->AddComponent<Engine::ScrollRect>();
    GameObject& content = tpl->CreateChild<RectTransform>("Content");
    content.GetTransform<RectTransform>()->SetSizeDelta({0, 900});
    scroll.content = content.GetTransform<RectTransform>();
    scroll.horizontal = false;
    scroll.movementType = Engine::ScrollRect::MovementType::Clamped;
    auto& button = tpl->AddComponent<Engine::Button>();
    button.SetInteractable(false);
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& copy = host.scene().Instantiate(*tpl, &canvas);
    auto* copied = copy.GetComponent<Engine::ScrollRect>();
    ASSERT_NE(copied, nullptr);
    // Copying the reference as it stands would leave the new list scrolling the template's
    // content. It must point to the child of the same name inside the copy.
    EXPECT_EQ(copied->content.Get(), copy.Find("Content")->GetTransform<RectTransform>());
    EXPECT_FALSE(copied->horizontal);
    EXPECT_EQ(copied->movementType, Engine::ScrollRect::MovementType::Clamped);
    EXPECT_EQ(copy.Find("Content")->GetTransform<RectTransform>()->sizeDelta().y, 900);
    EXPECT_FALSE(copy.GetComponent<Engine::Button>()->interactable());
}

}  // namespace
