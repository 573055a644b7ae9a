/*
 * Checks that the texture cache shares one load among holders without owning the texture, using a
 * counting loader in place of real files.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/ui/TextureCache.h"

namespace {

TEST(TextureCacheTest, HoldersShareATextureThatGoesWithTheLastOfThem) {
    int loads = 0;
    // Counts only after the missing-file check, so a failed load leaves the count alone.
    Engine::Texture::SetLoader([&](const std::string& file) {
        if (file == "missing") throw Engine::FileNotFoundException("no picture at missing");
        ++loads;
        return std::make_shared<Engine::Texture>(4, 3, file);
    });
    {
        auto first = Engine::TextureCache::Get("a.png");
        auto second = Engine::TextureCache::Get("a.png");
        EXPECT_EQ(first, second);
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(Engine::TextureCache::IsHeld("a.png"));
        // A weak pointer sees the texture go without being a holder itself.
        std::weak_ptr<Engine::Texture> watch = first;
        first.reset();
        EXPECT_TRUE(Engine::TextureCache::IsHeld("a.png")) << "the second holder still has it";
        second.reset();
        EXPECT_TRUE(watch.expired()) << "the cache keeps nothing alive";
        EXPECT_FALSE(Engine::TextureCache::IsHeld("a.png"));
    }
    EXPECT_EQ(Engine::TextureCache::Get("a.png")->source(), "a.png");
    EXPECT_EQ(loads, 2) << "loaded again once let go";

    // Many files come and go without the cache growing with them.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(Engine::TextureCache::Get(std::to_string(i)));
    // Each texture in the loop was a temporary, released at the end of its own statement.
    EXPECT_EQ(Engine::TextureCache::HeldCount(), 0u);

    EXPECT_THROW(Engine::TextureCache::Get("missing"), Engine::FileNotFoundException);
    EXPECT_FALSE(Engine::TextureCache::IsHeld("missing"));
    // The loader is static and refers to the local loads, so it has to be removed before this test
    // returns.
    Engine::Texture::SetLoader({});
}

}  // namespace
