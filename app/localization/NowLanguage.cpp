/*
 * Holds the current interface language for the running host, picks it at construction and passes
 * changes on. Instance builds the object on first use and again once the host's generation differs
 * from the remembered one. The constructor sends its choice through SetLanguage, the same path
 * later changes take, so the first choice is stored as well.
 */
#include "app/localization/NowLanguage.h"

#include <algorithm>
#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"

namespace Language {
namespace {

struct InstanceSlot {
    std::uint64_t hostGeneration = 0;
    std::unique_ptr<NowLanguage> instance;
};

InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

}  // namespace

NowLanguage& NowLanguage::Instance() {
    InstanceSlot& slot = Slot();
    const std::uint64_t generation = Engine::Host::Current().generation();
    if (!slot.instance || slot.hostGeneration != generation) {
        // A new host is a new run of the application (tests make one each).
        slot.hostGeneration = generation;
        // Replacing the instance destroys the old one together with its event, so a reference from
        // Instance must not be kept from one host to the next.
        slot.instance.reset(new NowLanguage());
    }
    return *slot.instance;
}

NowLanguage::NowLanguage()
    : _possibleLanguages{Localization::LanguageCode::English, Localization::LanguageCode::Russian,
                         Localization::LanguageCode::Indonesian, Localization::LanguageCode::Portuguese,
                         Localization::LanguageCode::Spanish} {
    auto& host = Engine::Host::Current();
    Localization::LanguageCode choice = Localization::LanguageCode::English;
    // A stored code outside the possible languages ends in English; the system language is asked
    // only when nothing is stored.
    if (auto stored = host.settings().Find(LANGKEY)) {
        const auto code = static_cast<Localization::LanguageCode>(*stored);
        if (IsPossible(code)) choice = code;
    } else {
        const auto system = static_cast<Localization::LanguageCode>(host.application().systemLanguage());
        if (IsPossible(system)) choice = system;
    }
    SetLanguage(choice);  // _language starts at 0, so this always stores the choice
}

bool NowLanguage::IsPossible(Localization::LanguageCode code) const {
    return std::find(_possibleLanguages.begin(), _possibleLanguages.end(), code) != _possibleLanguages.end();
}

void NowLanguage::SetLanguage(Localization::LanguageCode value) {
    if (value == _language) return;
    // Set before the event is raised, so a handler that calls GetLanguage already sees the new
    // value, and one that sets the same value again returns at the test above.
    _language = value;
    try {
        Engine::Host::Current().settings().SetInt(LANGKEY, static_cast<int>(value));
    } catch (const Engine::Exception& e) {
        // A read-only or full data folder: the choice holds for this run.
        Engine::Log::Warning("the language cannot be saved, it holds for this run only: {}", e.what());
    }
    _onLanguageChange.Raise(value);
}

}  // namespace Language
