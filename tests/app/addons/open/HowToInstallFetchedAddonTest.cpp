/*
 * Checks how a fetched add-on file is sorted into a kind of install instruction, by comparing
 * KindOfFile with a table of file names and expected kinds. Real zip archives are first written
 * into a temporary folder, because the entries inside a pack count as well as its name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zip.h>

#include "app/addons/open/HowToInstallFetchedAddon.h"
#include "support/TestHost.h"

using Addons::HowToInstallFetchedAddon;
using UI::UIStates::InstructionType;

namespace {

void WriteArchive(const std::filesystem::path& file, const std::vector<std::string>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    static const char kBody[] = "{}";
    for (const auto& name : entries) {
        // libzip reads a source only when the archive is closed, so the body must outlive this
        // loop: it is static, and the final 0 tells the library not to free it. The size leaves
        // out the terminating zero, giving 2 bytes.
        zip_source_t* source = zip_source_buffer(archive, kBody, sizeof kBody - 1, 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(HowToInstallFetchedAddonTest, TheKindComesFromTheNameAndASkinListInsideAPack) {
    Testing::TemporaryFolder folder;
    const auto& dir = folder.path();
    WriteArchive(dir / "knight_skins.mcpack", {"manifest.json", "skins.json", "knight.png"});
    WriteArchive(dir / "pastel.McPack", {"manifest.json", "textures/stone.png"});
    WriteArchive(dir / "castle.mcaddon", {"manifest.json", "skins.json"});
    std::ofstream(dir / "broken.mcpack") << "not an archive";
    struct Case {
        const char* file;
        InstructionType kind;
    };
    // A skins.json turns a pack into Mcskins but leaves castle.mcaddon an Mcaddon. The case of the
    // extension is ignored, an unreadable or missing pack still counts as Mcpack, and .txt falls
    // to Mcaddon.
    for (const Case& c : std::vector<Case>{{"knight_skins.mcpack", InstructionType::Mcskins},
                                           {"pastel.McPack", InstructionType::Mcpack},
                                           {"castle.mcaddon", InstructionType::Mcaddon},
                                           {"sky.mcworld", InstructionType::Mcworld},
                                           {"broken.mcpack", InstructionType::Mcpack},
                                           {"gone.mcpack", InstructionType::Mcpack},
                                           {"readme.txt", InstructionType::Mcaddon}}) {
        EXPECT_EQ(HowToInstallFetchedAddon::KindOfFile(dir / c.file), c.kind) << c.file;
    }
}

}  // namespace
