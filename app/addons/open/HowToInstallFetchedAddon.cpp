/*
 * Picks the instructions that suit the fetched file and shows them on a page from the instruction
 * pool. ShowInstructions finds the loader through the parent page, turns its ModName into a path
 * in the data folder and asks KindOfFile for the kind. Only an .mcpack is opened to decide; the
 * other kinds follow from the extension alone.
 */
#include "app/addons/open/HowToInstallFetchedAddon.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <zip.h>

#include "app/addons/AddonFileName.h"
#include "app/addons/open/OpenModPage.h"
#include "app/page_framework/BasePool.h"
#include "app/screens/instructions/ShortInstructionFiller.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

using UI::UIStates::InstructionType;

ENGINE_DEFINE_COMPONENT(HowToInstallFetchedAddon)

void HowToInstallFetchedAddon::Describe(Engine::TypeBuilder<HowToInstallFetchedAddon>& type) {
    type.Method("ShowInstructions", &HowToInstallFetchedAddon::ShowInstructions);
}

namespace {

bool HoldsSkinList(const std::filesystem::path& file) {
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY, &error);
    if (!archive) return false;
    // The flag ignores only the case of the name. Folders still count in the comparison, so
    // "Skins.json" at the root matches and "pack/skins.json" does not.
    const bool skins = zip_name_locate(archive, "skins.json", ZIP_FL_NOCASE) >= 0;
    // The archive was only read, so it is closed without writing anything back.
    zip_discard(archive);
    return skins;
}

}  // namespace

InstructionType HowToInstallFetchedAddon::KindOfFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Lower case first, so that "Pack.MCPACK" is known too. The lambda takes unsigned char because
    // std::tolower is undefined for negative values, which a plain char can give for non-ASCII
    // bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mcworld") return InstructionType::Mcworld;
    if (extension == ".mcpack") return HoldsSkinList(file) ? InstructionType::Mcskins : InstructionType::Mcpack;
    return InstructionType::Mcaddon;
}

void HowToInstallFetchedAddon::ShowInstructions() {
    auto* pool = UI::BasePool<UI::UIStates::ShortInstructionPage>::Instance;
    auto* filler = pool ? pool->gameObject().GetComponent<UI::UIStates::ShortInstructionFiller>() : nullptr;
    if (!filler) {
        Engine::Log::Error("\"{}\": there are no instruction pages to show", gameObject().Path());
        return;
    }
    // Stays Mcaddon when there is no page, no loader or no name that passes IsSafe; only a name
    // that passes is joined to the data folder's path.
    InstructionType kind = InstructionType::Mcaddon;
    OpenModPage* page = gameObject().GetComponentInParent<OpenModPage>();
    ::AddonLoader* loader = page ? page->AddonLoader.Get() : nullptr;
    if (loader && AddonFileName::IsSafe(loader->ModName))
        kind = KindOfFile(Engine::Host::Current().paths().persistentDataPath / loader->ModName);
    filler->InstructionType = kind;
    filler->ShowFilledPage();
}

}  // namespace Addons
