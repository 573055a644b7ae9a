#pragma once
// What the rest of the program (links, the command line, the sources page) asks of
// the sources, once the scene is up:
//
//   Addons::RequestAddSource(url, key);   // check, the key's fingerprint to confirm, fetch, keep
//   if (!Addons::OpenAddonPage("Main", "castle.mcaddon")) showNoSuchAddon();
//
// Adding a source: a refused address or key is said at once in the message box; a
// good one is shown with its key's fingerprint in the dialogue box, and only Yes
// fetches its first catalogue, which must come and hold its signature before the
// source is kept; the message box says so meanwhile, then what came of it, in the
// current language.

#include <memory>
#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "engine/core/Task.h"

class AddonLoader;

namespace UI::UIStates {
class MessageBox;
}

namespace Addons {

class DownloadQueue;

// Starts the confirmation flow of adding a source (as --add-source does); safe to call
// at any time after the scene is up.
void RequestAddSource(const std::string& url, const std::string& key);
// Opens the page of that add-on of that source ("Main" or the name of the application's
// own catalogue for it); false when no such source or add-on.
bool OpenAddonPage(const std::string& sourceName, const std::string& fileName);

// A source to add once the scene is up (the command line's --add-source).
void RequestAddSourceAtStart(std::string url, std::string key);
// Called when the scene is loaded: starts what RequestAddSourceAtStart kept.
void StartRequestedSources();

// The sources of the data folder of the running program.
std::shared_ptr<CatalogueSourceSet> CurrentSources();
// The addresses that are sources without being in the set (the application's own).
std::vector<std::string> OwnSourceAddresses();
// The localized text that says what came of adding a source.
std::vector<Localization::LocalizedString> AddResultText(const CatalogueSourceSet::AddResult& result);

// Removes a source and ends the fetches of its add-ons' files: in the download queue
// (cancelled, its part file gone) and on the add-on page (the loader's fetch stopped).
void RemoveSource(const std::string& url, DownloadQueue* queue, ::AddonLoader* loader);
// Ends those fetches of the records' files.
void EndFetchesOf(const std::vector<AddonPageDataPtr>& records, DownloadQueue* queue, ::AddonLoader* loader);

// Shows a message in the message box (logged when the scene has none); the box shown.
UI::UIStates::MessageBox* ShowSourceMessage(const std::vector<Localization::LocalizedString>& text);

}  // namespace Addons
