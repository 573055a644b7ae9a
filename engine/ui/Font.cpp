/*
 * Turns a configured path into a shared Font, asked for under a key built from that path so that
 * fields naming one file can share it.
 */
#include "engine/ui/Font.h"

#include <nlohmann/json.hpp>

namespace Engine {

void FieldTraits<std::shared_ptr<Font>>::Load(const nlohmann::json& value, std::shared_ptr<Font>& target,
                                              LoadContext& context) {
    if (value.is_null()) {
        target = nullptr;
        return;
    }
    if (!value.is_string() || value.get<std::string>().empty()) context.Fail("the path of a font file or null");
    const std::string path = value.get<std::string>();
    auto asset = context.GetOrLoadAsset(
        "font:" + path, [&]() -> std::shared_ptr<void> { return std::make_shared<Font>(context.AssetFile(path)); });
    // The asset comes back untyped; the cast relies on "font:" keys holding a Font.
    target = std::static_pointer_cast<Font>(asset);
}

}  // namespace Engine
