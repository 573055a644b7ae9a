#include "sdk/standin/AdsProfile.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include <sstream>
#include "engine/platform/RegularFile.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace StandIns {
namespace {

using Json = nlohmann::json;

enum class Network { A, B };

// Holds nothing but the source name, so a half-read struct is simply discarded when Fail throws.
// Types are checked before a value is converted, so that the error names the path.
class Reader {
public:
    explicit Reader(std::string source) : _source(std::move(source)) {}

    // Being noreturn, it lets a caller use a value right after its check, with no else branch. An
    // empty path is the document root.
    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const {
        throw AdsProfileException(fmt::format("{}: {}: expected {}", _source, path.empty() ? "/" : path, expected));
    }

    // Refuses unknown keys because an ignored misspelling would silently leave a default in force.
    // For example, "delay" inside /networkA/banner fails at /networkA/banner/delay, and the
    // message lists "loads" and "delayMs". An empty object passes.
    void CheckObject(const Json& value, const std::string& path, std::initializer_list<const char*> keys) const {
        if (!value.is_object()) Fail(path, "an object");
        for (const auto& [key, item] : value.items()) {
            bool known = false;
            std::string names;
            for (const char* k : keys) {
                if (key == k) known = true;
                names += names.empty() ? fmt::format("\"{}\"", k) : fmt::format(", \"{}\"", k);
            }
            if (!known) Fail(fmt::format("{}/{}", path, key), "one of the keys " + names);
        }
    }

    int Milliseconds(const Json& value, const std::string& path) const {
        // The range is tested on the wide type before narrowing to int: 2147483647 is accepted,
        // 2147483648 is refused. 100.0 is refused too, because the JSON library holds it as
        // floating point.
        if (!value.is_number_integer() || value.get<long long>() < 0 ||
            value.get<long long>() > std::numeric_limits<int>::max())
            Fail(path, "a whole number of milliseconds, 0 or more");
        return value.get<int>();
    }

    std::string Text(const Json& value, const std::string& path) const {
        if (!value.is_string()) Fail(path, "a string");
        return value.get<std::string>();
    }

    LoadOutcome Outcome(const Json& value, const std::string& path, Network network) const {
        LoadOutcome outcome;
        const char* errorShape = network == Network::A ? "\"fill\", \"nofill\" or {\"error\": CODE, \"message\": TEXT}"
                                                       : "\"fill\", \"nofill\" or {\"error\": NAME, \"message\": TEXT}";
        if (value.is_string()) {
            const auto text = value.get<std::string>();
            if (text == "fill") {
                outcome.kind = LoadOutcome::Kind::Fill;
            } else if (text == "nofill") {
                outcome.kind = LoadOutcome::Kind::NoFill;
                outcome.code = 3;
                outcome.errorName = "NO_FILL";
                outcome.message = "No fill";
            } else {
                Fail(path, errorShape);
            }
            return outcome;
        }
        // Tested before CheckObject so that an object such as {"message": "x"} is answered with
        // the full shape of an outcome. It also ensures that at("error") below finds its key.
        if (!value.is_object() || !value.contains("error")) Fail(path, errorShape);
        CheckObject(value, path, {"error", "message"});
        outcome.kind = LoadOutcome::Kind::Error;
        const Json& error = value.at("error");
        if (network == Network::A) {
            if (!error.is_number_integer()) Fail(path + "/error", "an integer error code");
            outcome.code = error.get<int>();
            // An error with the no-fill code counts as no fill: {"error": 3} gives NoFill,
            // {"error": 2} stays Error. Unlike "nofill", this form has an empty message unless one
            // is given. Network B's branch does the same by name.
            if (outcome.code == 3) outcome.kind = LoadOutcome::Kind::NoFill;
        } else {
            outcome.errorName = Text(error, path + "/error");
            if (outcome.errorName == "NO_FILL") outcome.kind = LoadOutcome::Kind::NoFill;
        }
        if (value.contains("message")) outcome.message = Text(value.at("message"), path + "/message");
        return outcome;
    }

    // With fullScreen false, as for banners and native ads, "show" and "showMs" are refused as
    // unknown keys, so the shared reads further down find neither.
    FormatProfile Format(const Json& value, const std::string& path, Network network, bool fullScreen) const {
        FormatProfile format;
        if (fullScreen) {
            CheckObject(value, path, {"loads", "delayMs", "show", "showMs"});
        } else {
            CheckObject(value, path, {"loads", "delayMs"});
        }
        if (value.contains("loads")) {
            const Json& loads = value.at("loads");
            if (!loads.is_array()) Fail(path + "/loads", "a list of load outcomes");
            // The index goes into the path: a bad second outcome of network A's rewarded format is
            // reported at /networkA/rewarded/loads/1. An empty list is accepted and means the same
            // as no list.
            for (std::size_t i = 0; i < loads.size(); ++i)
                format.loads.push_back(Outcome(loads[i], fmt::format("{}/loads/{}", path, i), network));
        }
        if (value.contains("delayMs")) format.delayMs = Milliseconds(value.at("delayMs"), path + "/delayMs");
        if (value.contains("showMs")) format.showMs = Milliseconds(value.at("showMs"), path + "/showMs");
        if (value.contains("show")) {
            const char* kinds = network == Network::A ? "\"user\", \"close\", \"fail\", \"reward-then-close\", "
                                                        "\"close-before-reward\" or \"never\""
                                                      : "\"user\", \"close\", \"fail\", \"reward-then-close\", "
                                                        "\"close-before-reward\", \"skip\" or \"never\"";
            const Json& show = value.at("show");
            if (!show.is_string()) Fail(path + "/show", kinds);
            const auto text = show.get<std::string>();
            if (text == "user") {
                format.show = ShowKind::User;
            } else if (text == "close") {
                format.show = ShowKind::Close;
            } else if (text == "fail") {
                format.show = ShowKind::Fail;
            } else if (text == "reward-then-close") {
                format.show = ShowKind::RewardThenClose;
            } else if (text == "close-before-reward") {
                format.show = ShowKind::CloseBeforeReward;
            } else if (text == "skip" && network == Network::B) {
                // Reached for network B only; for network A "skip" falls through to the last
                // branch and fails with the list that leaves it out.
                format.show = ShowKind::Skip;
            } else if (text == "never") {
                format.show = ShowKind::Never;
            } else {
                Fail(path + "/show", kinds);
            }
        }
        return format;
    }

    // Only network B may state a failure here. A "message" without an "error" is accepted and
    // stored, but leaves error unset.
    InitializeProfile Initialize(const Json& value, const std::string& path, Network network) const {
        InitializeProfile init;
        if (network == Network::A) {
            CheckObject(value, path, {"delayMs", "never"});
        } else {
            CheckObject(value, path, {"delayMs", "never", "error", "message"});
        }
        if (value.contains("delayMs")) init.delayMs = Milliseconds(value.at("delayMs"), path + "/delayMs");
        if (value.contains("never")) {
            if (!value.at("never").is_boolean()) Fail(path + "/never", "true or false");
            init.never = value.at("never").get<bool>();
        }
        if (value.contains("error")) init.error = Text(value.at("error"), path + "/error");
        if (value.contains("message")) init.message = Text(value.at("message"), path + "/message");
        return init;
    }

    // The key check alone keeps "appOpen" and "native" out of a network B block, since the reads
    // below it are shared by both networks. No key sets nativePictures, so it stays empty after
    // parsing.
    NetworkProfile NetworkBlock(const Json& value, const std::string& path, Network network) const {
        NetworkProfile profile;
        if (network == Network::A) {
            CheckObject(value, path, {"initialize", "interstitial", "rewarded", "appOpen", "banner", "native"});
        } else {
            CheckObject(value, path, {"initialize", "interstitial", "rewarded", "banner"});
        }
        if (value.contains("initialize"))
            profile.initialize = Initialize(value.at("initialize"), path + "/initialize", network);
        if (value.contains("interstitial"))
            profile.interstitial = Format(value.at("interstitial"), path + "/interstitial", network, true);
        if (value.contains("rewarded"))
            profile.rewarded = Format(value.at("rewarded"), path + "/rewarded", network, true);
        if (value.contains("appOpen")) profile.appOpen = Format(value.at("appOpen"), path + "/appOpen", network, true);
        if (value.contains("banner")) profile.banner = Format(value.at("banner"), path + "/banner", network, false);
        if (value.contains("native")) profile.native = Format(value.at("native"), path + "/native", network, false);
        return profile;
    }

    ConsentProfile Consent(const Json& value, const std::string& path) const {
        ConsentProfile consent;
        CheckObject(value, path, {"update", "form", "delayMs"});
        if (value.contains("update")) {
            const Json& update = value.at("update");
            // Comparing a JSON value of another type with text gives false and does not throw, so
            // no string check is needed first. "ok" needs no action because updateError starts
            // unset.
            if (update == "ok") {
            } else if (update.is_object() && update.contains("error")) {
                CheckObject(update, path + "/update", {"error"});
                consent.updateError = Text(update.at("error"), path + "/update/error");
            } else {
                Fail(path + "/update", "\"ok\" or {\"error\": TEXT}");
            }
        }
        if (value.contains("form")) {
            const Json& form = value.at("form");
            if (form == "not-required") {
                consent.form = ConsentProfile::Form::NotRequired;
            } else if (form == "required") {
                consent.form = ConsentProfile::Form::Required;
            } else if (form.is_object() && form.contains("error")) {
                CheckObject(form, path + "/form", {"error"});
                consent.form = ConsentProfile::Form::Error;
                consent.formError = Text(form.at("error"), path + "/form/error");
            } else {
                Fail(path + "/form", "\"not-required\", \"required\" or {\"error\": TEXT}");
            }
        }
        if (value.contains("delayMs")) consent.delayMs = Milliseconds(value.at("delayMs"), path + "/delayMs");
        return consent;
    }

private:
    std::string _source;
};

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Starts as a default-built profile, which equals what Parse returns for {}.
AdsProfile& CurrentSlot() {
    static AdsProfile profile;
    return profile;
}

}  // namespace

// The empty list is handled first because size() - 1 would wrap round there. Otherwise the index
// is capped at the last entry: with ["nofill", "fill"], request 0 gives no fill, and requests 1, 2
// and later give fill.
LoadOutcome FormatProfile::OutcomeOf(std::size_t request) const {
    if (loads.empty()) {
        LoadOutcome never;
        never.kind = LoadOutcome::Kind::NoFill;
        never.code = 3;
        never.errorName = "NO_FILL";
        never.message = "No fill";
        return never;
    }
    return loads[std::min(request, loads.size() - 1)];
}

AdsProfile AdsProfile::Parse(const std::string& json, const std::string& source) {
    Json document;
    try {
        document = Engine::SceneLoader::ParseJsonText(json, source);
    } catch (const Engine::SceneLoadException& e) {
        // Rethrown as the profile's own type, so that a caller of Parse can catch bad syntax and
        // bad content alike.
        throw AdsProfileException(e.what());
    }
    Reader reader(source);
    reader.CheckObject(document, "", {"consent", "networkA", "networkB"});
    AdsProfile profile;
    if (document.contains("consent")) profile.consent = reader.Consent(document.at("consent"), "/consent");
    if (document.contains("networkA"))
        profile.networkA = reader.NetworkBlock(document.at("networkA"), "/networkA", Network::A);
    if (document.contains("networkB"))
        profile.networkB = reader.NetworkBlock(document.at("networkB"), "/networkB", Network::B);
    return profile;
}

AdsProfile AdsProfile::Load(const std::filesystem::path& file) {
    // Read as every input file is: a FIFO or a device given as the profile is refused at
    // once, not waited on nor read without end.
    std::string text;
    try {
        text = Engine::ReadRegularFile(file, Engine::FileCaps::Settings);
    } catch (const std::exception& e) {
        throw AdsProfileException(
            fmt::format("{}: cannot be read: {}", file.string(), Engine::ReasonOfReadError(e, file)));
    }
    // Called outside the try block, so a profile that was read but is malformed keeps its own
    // message instead of being reported as unreadable.
    return Parse(text, file.string());
}

const AdsProfile& AdsProfile::Current() {
    std::lock_guard lock(CurrentMutex());
    return CurrentSlot();
}

void AdsProfile::SetCurrent(AdsProfile profile) {
    std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(profile);
}

}  // namespace StandIns
