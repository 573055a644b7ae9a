/*
 * Fills a pooled page from one catalogue record and carries the user from its action button to the
 * open-addon page. SetData comes first: it sets the texts, pictures, badge and button handlers,
 * then hands the record to the shared loader as its current request. A press on the action button
 * runs the ad step, directly or after a question, and ends in RewardAction, which shows an
 * OpenModPage and starts the loader. Picture and description elements stay in two lists that grow
 * on demand; between records they are deactivated and reused.
 */
#include "app/addons/page/AddonPage.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/addons/myaddons/MyAddonsTexts.h"
#include "app/addons/sources/RecordOrigins.h"
#include "app/addons/sources/SourceTexts.h"
#include "app/localization/LabelLocalization.h"
#include "app/localization/NowLanguage.h"

#include "app/addons/open/OpenModPage.h"
#include "app/ads/AdsController.h"
#include "app/localization/LabelLocalization.h"
#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "app/page_framework/BasePool.h"
#include "app/screens/ScrollContentReset.h"
#include "app/screens/dialogs/DialogueBox.h"
#include "app/screens/dialogs/MessageBox.h"
#include "app/ui_utils/InAppReview.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/AccessibleLabel.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonPage)

namespace {

// The pool of a page type the add-on page opens, or an error naming what is missing.
template <class T>
UI::BasePool<T>& RequirePool(const char* typeName) {
    // Instance is null while the scene has no pool of this type, so it is checked at each use and
    // the error names the page type that is missing.
    if (UI::BasePool<T>* pool = UI::BasePool<T>::Instance) return *pool;
    throw Engine::InvalidOperationException(std::string("the scene has no pool of ") + typeName + " pages");
}

// The object under which a scroll view's elements go.
Engine::GameObject& ContentOf(Engine::ScrollRect* scrollRect, const Engine::Component& page, const char* field) {
    // A missing scroll view and one without a content object end in the same error, which names
    // the page and the field. Callers can therefore use the returned reference unchecked.
    if (!scrollRect || !scrollRect->content) {
        throw Engine::InvalidOperationException("add-on page \"" + page.gameObject().Path() + "\": " + field +
                                                " has no content to put elements in");
    }
    return scrollRect->content->gameObject();
}

}  // namespace

// AddonLoader is not among the described fields, since the page's creator assigns it in code.
void AddonPage::Describe(Engine::TypeBuilder<AddonPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &AddonPage::backButton);
    type.Field("rewardButton", &AddonPage::rewardButton);
    type.Field("supportedVersionsButton", &AddonPage::supportedVersionsButton);
    type.Field("imageTemplate", &AddonPage::imageTemplate);
    type.Field("imagesScrollRect", &AddonPage::imagesScrollRect);
    type.Field("descriptionTemplate", &AddonPage::descriptionTemplate);
    type.Field("descriptionScrollRect", &AddonPage::descriptionScrollRect);
    type.Field("badge", &AddonPage::badge);
    type.Field("titleText", &AddonPage::titleText);
    type.Field("sourceText", &AddonPage::sourceText);
    type.Field("watchRewardAdTextLocalizations", &AddonPage::watchRewardAdTextLocalizations);
    type.Field("supportVersionsTextLocalizations", &AddonPage::supportVersionsTextLocalizations);
    type.Field("pictureLabelLocalizations", &AddonPage::pictureLabelLocalizations);
}

// Both lists start empty, so the first SetData makes its elements from the templates. A missing
// carousel is only logged here; SetImages throws for it later, through ContentOf.
void AddonPage::WireButtons() {
    _images.clear();
    _descriptions.clear();
    if (imagesScrollRect) {
        imagesScrollRect->Initialize();
    } else {
        Engine::Log::Error("add-on page \"{}\" has no carousel (field imagesScrollRect)", gameObject().Path());
    }
    WireCloseButton(backButton, OnBackButtonClick);
    WireButton(rewardButton, OnRewardButtonClick);
    WireButton(supportedVersionsButton, OnSupportedVersionsButtonClick);
}

// Elements are hidden by ClearData but stay in their lists, ready for the next record.
void AddonPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(descriptionScrollRect.Get());
    // A page that was never filled has no carousel pages to go back to.
    if (imagesScrollRect && imagesScrollRect->PageCount() > 0) imagesScrollRect->SetPage(0);
    ClearData();
}

// The reward and versions handlers belong to one record, as SetData connects them anew; dropping
// them here lets the next record start without the former one's.
void AddonPage::ClearEvents() {
    OnBackButtonClick.Clear();
    OnRewardButtonClick.Clear();
    OnSupportedVersionsButtonClick.Clear();
}

::AddonLoader* AddonPage::RequireLoader() const {
    // Logs and still returns null, so callers must check the result. SetData then fills the page
    // without a loader, and RewardAction shows its page without starting a fetch.
    if (!AddonLoader) Engine::Log::Error("add-on page \"{}\" has no add-on loader", gameObject().Path());
    return AddonLoader.Get();
}

void AddonPage::SetData(const AddonPageData& addonPageData) {
    ::AddonLoader* loader = RequireLoader();
    // Built before anything can throw, because the catch block below needs the file name from it.
    const Addons::AddonRequest request{.IsLoadFromServer = addonPageData.IsLoadFromServer,
                                       .ServerPathToMod = addonPageData.ServerPathToMod,
                                       .ModName = addonPageData.ModFileName,
                                       .Sha256 = addonPageData.Sha256};
    try {
        if (titleText) {
            titleText->SetLocales(addonPageData.AddonName);
            titleText->SetTextToActualLanguage();
        }
        SetDescription(addonPageData.LocalizedDescriptions);
        SetImages(addonPageData.Images);
        // Must follow SetImages: the labels number and count the pictures that are active at this
        // moment.
        LabelPictures(addonPageData.AddonName);
        SetRewardButton(addonPageData.RewardAdType);
        SetSupportedVersions(addonPageData.SupportedVersions);
        if (badge) badge->Show(addonPageData);
        ShowSource(addonPageData);
    } catch (...) {
        // A refused record has named its file already, and only that: the loader keeps
        // the rest of the add-on it had.
        if (loader) {
            Addons::AddonRequest named = loader->Request();
            named.ModName = request.ModName;
            loader->SetRequest(std::move(named));
        }
        // The page may be half filled at this point. The caller gets the error and can give the
        // page back with ReturnToPoolUnshown.
        throw;
    }
    // The path and hash reach the loader only once the whole page was filled. AddonLoad takes no
    // arguments, so the fetch started by RewardAction depends on what is set here.
    if (loader) loader->SetRequest(request);
}

// "From X", and "· Also in Y" when other sources have the same add-on.
void AddonPage::ShowSource(const AddonPageData& addonPageData) {
    // The source line is optional. A record without a known origin gets no new text, and the line
    // is hidden at the end.
    if (sourceText) {
        const RecordOrigin* origin = RecordOrigins::Of(addonPageData);
        if (origin) {
            // Each language's line names the sources in its own words.
            auto wordsOf = [](const std::string& name, Localization::LanguageCode language) {
                // Looks for the source's label in the wanted language, then takes its first label,
                // and with no labels at all falls back to the source's plain name.
                const auto label = RecordOrigins::Label(name);
                for (const auto& item : label) {
                    if (item.Language == language) return item.Item;
                }
                return label.empty() ? name : label.front().Item;
            };
            std::vector<Localization::LocalizedString> line = SourceTexts::All(SourceText::From);
            const auto also = SourceTexts::All(SourceText::AlsoIn);
            // Builds one finished line per language. With source Main and one other source, Second
            // Shelf, the English entry becomes "From Main · Also in Second Shelf"; without other
            // sources it stops after "From Main".
            for (std::size_t i = 0; i < line.size(); ++i) {
                const Localization::LanguageCode language = line[i].Language;
                line[i].Item = MyAddonsTexts::Fill(line[i].Item, {{"name", wordsOf(origin->source, language)}});
                // The two text lists are matched by position, so the bound check covers an "also
                // in" list that is shorter than the "from" list.
                if (origin->alsoIn.empty() || i >= also.size()) continue;
                std::string names;
                for (const std::string& other : origin->alsoIn)
                    names += (names.empty() ? "" : ", ") + wordsOf(other, language);
                line[i].Item += " · " + MyAddonsTexts::Fill(also[i].Item, {{"names", names}});
            }
            sourceText->SetLocales(line);
            sourceText->SetTextToActualLanguage();
        }
        // SetActive is called only when the state really changes.
        if (sourceText->gameObject().activeSelf() != (origin != nullptr))
            sourceText->gameObject().SetActive(origin != nullptr);
    }
}

void AddonPage::SetDescription(const std::vector<Localization::LocalizedString>& descriptionTexts) {
    // The page shows a sequence of description blocks; a record has exactly one.
    const std::vector<std::vector<Localization::LocalizedString>> blocks{descriptionTexts};
    // The template is needed only while elements are missing. Since there is one block, the first
    // record makes one element and later records just get their text put into it.
    if (blocks.size() > _descriptions.size()) {
        if (!descriptionTemplate) {
            throw Engine::InvalidOperationException("add-on page \"" + gameObject().Path() +
                                                    "\" has no description template");
        }
        Engine::GameObject& content = ContentOf(descriptionScrollRect.Get(), *this, "descriptionScrollRect");
        while (_descriptions.size() < blocks.size()) {
            auto& element = Engine::Host::Current().scene().Instantiate(descriptionTemplate, &content);
            element.transform().SetParent(&content.transform(), false);
            _descriptions.emplace_back(&element);
        }
    }
    // No surplus has to be hidden here, unlike in SetImages: the list never grows past the single
    // block.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Language::TextLocalization& element = *_descriptions[i];
        element.SetLocales(blocks[i]);
        element.SetTextToActualLanguage();
        element.gameObject().SetActive(true);
    }
}

// Grows the list to the largest number of pictures met so far. After a record with 5 pictures, one
// with 3 reuses elements 0 to 2 and hides 3 and 4; a later one with 6 makes a single new element.
void AddonPage::SetImages(const std::vector<Engine::SpritePtr>& images) {
    if (images.size() > _images.size()) {
        if (!imageTemplate) {
            throw Engine::InvalidOperationException("add-on page \"" + gameObject().Path() +
                                                    "\" has no image template");
        }
        while (_images.size() < images.size()) {
            _images.emplace_back(&Engine::Host::Current().scene().Instantiate(imageTemplate));
        }
    }
    // Checked even for a record without pictures, so the carousel can be used below without
    // another null check.
    Engine::GameObject& content = ContentOf(imagesScrollRect.Get(), *this, "imagesScrollRect");
    for (std::size_t i = 0; i < images.size(); ++i) {
        ImageController& element = *_images[i];
        element.SetSprite(images[i]);
        element.transform().SetParent(&content.transform(), false);
        element.gameObject().SetActive(true);
    }
    for (std::size_t i = images.size(); i < _images.size(); ++i) {
        if (_images[i]) _images[i]->gameObject().SetActive(false);
    }
    // The carousel is recalculated after elements were shown and hidden, and before PageCount is
    // read. Without pages there is nothing to go to, so SetPage is skipped.
    imagesScrollRect->RecalculateImmediate();
    if (imagesScrollRect->PageCount() > 0) imagesScrollRect->SetPage(0);
}

void AddonPage::LabelPictures(const std::vector<Localization::LocalizedString>& addonName) {
    if (pictureLabelLocalizations.empty()) return;
    // The first of the possible languages serves as the fallback for names.
    const auto english = Language::NowLanguage::Instance().PossibleLanguages().front();
    // An exact match wins wherever it stands in the list. Otherwise the fallback begins as the
    // first entry and moves to the English one when the loop meets it: names in Russian and
    // English give the English name for German. An empty list gives an empty string.
    auto nameIn = [&](Localization::LanguageCode language) -> std::string {
        const std::string* fallback = addonName.empty() ? nullptr : &addonName.front().Item;
        for (const auto& entry : addonName) {
            if (entry.Language == language) return entry.Item;
            if (entry.Language == english) fallback = &entry.Item;
        }
        return fallback ? *fallback : std::string();
    };
    auto fill = [](std::string pattern, std::string_view blank, const std::string& value) {
        // The search goes on behind the inserted value, so a name that itself contains the blank
        // is not replaced again, which would never end.
        for (auto at = pattern.find(blank); at != std::string::npos; at = pattern.find(blank, at + value.size()))
            pattern.replace(at, blank.size(), value);
        return pattern;
    };
    // The total is counted in a pass of its own, because the first label already needs it.
    std::size_t count = 0;
    for (const auto& element : _images)
        if (element && element->gameObject().activeSelf()) ++count;
    std::size_t number = 0;
    for (const auto& element : _images) {
        // Hidden elements left over from a longer record take no number, so the numbers run from 1
        // to count without gaps.
        if (!element || !element->gameObject().activeSelf()) continue;
        ++number;
        std::vector<Localization::LocalizedString> labels;
        for (const auto& pattern : pictureLabelLocalizations) {
            // For the pattern "{name}, picture {number} of {count}", the second of three pictures
            // of an add-on called Castle reads "Castle, picture 2 of 3".
            std::string text = fill(pattern.Item, "{name}", nameIn(pattern.Language));
            text = fill(std::move(text), "{number}", std::to_string(number));
            labels.push_back({pattern.Language, fill(std::move(text), "{count}", std::to_string(count))});
        }
        Engine::GameObject& object = element->gameObject();
        // Elements are reused, so one may carry a label from an earlier record; it is refilled,
        // and a second component is not added.
        auto* label = object.GetComponent<Language::LabelLocalization>();
        if (!label) label = &object.AddComponent<Language::LabelLocalization>();
        label->SetLocales(std::move(labels));
        // A picture, though the carousel lists it as one of its pages.
        if (auto* accessible = object.GetComponent<Engine::AccessibleLabel>()) accessible->SetRole("image");
    }
}

// Connects the ad step the record asks for. A value that is neither enumerator leaves the switch
// and throws, which makes SetData fail before the loader receives the full request.
void AddonPage::SetRewardButton(RewardAdType rewardAdType) {
    switch (rewardAdType) {
        case RewardAdType::RewardAd:
            OnRewardButtonClick.Connect(*this, [this] { ShowDialogueBoxWithVideoAdQuestion(); });
            return;
        case RewardAdType::InterAd:
            OnRewardButtonClick.Connect(*this, [this] { ShowInterAdWithRewardAction(); });
            return;
    }
    throw Engine::ArgumentException("Unknown RewardAdType");
}

// An empty string hides the button and connects no handler. A reused page may have had it hidden,
// so a filled string shows it again.
void AddonPage::SetSupportedVersions(const std::string& supportedVersions) {
    if (supportedVersions.empty()) {
        if (supportedVersionsButton) supportedVersionsButton->gameObject().SetActive(false);
        return;
    }
    _supportedVersions = supportedVersions;
    if (supportedVersionsButton) supportedVersionsButton->gameObject().SetActive(true);
    OnSupportedVersionsButtonClick.Connect(*this, [this] { SupportedVersionButtonClick(); });
}

void AddonPage::SupportedVersionButtonClick() {
    // A copy: the configured lead-ins stay as they are, however often this runs.
    std::vector<Localization::LocalizedString> texts = supportVersionsTextLocalizations;
    // The versions are appended directly, so a colon or space between the two must be part of the
    // configured text: "Versions: " and "1.20" give "Versions: 1.20".
    for (auto& text : texts) text.Item += _supportedVersions;
    UI::UIStates::MessageBox& box = RequirePool<UI::UIStates::MessageBox>("MessageBox").GetFree();
    if (Language::TextLocalization* boxText = box.Text()) {
        boxText->SetLocales(texts);
        boxText->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

void AddonPage::ShowDialogueBoxWithVideoAdQuestion() {
    UI::UIStates::DialogueBox& box = RequirePool<UI::UIStates::DialogueBox>("DialogueBox").GetFree();
    // The box is pooled and may serve other questions later. Assigning here replaces the
    // subscription to the box asked before, so the page listens to one question at a time.
    _dialogueYesSubscription = box.OnYesButtonClick.Listen([this] { ShowVideoAdWithRewardAction(); });
    if (Language::TextLocalization* text = box.Text()) {
        text->SetLocales(watchRewardAdTextLocalizations);
        text->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

void AddonPage::ShowVideoAdWithRewardAction() {
    // The ad may answer later, from the main loop: the page is checked again then.
    Engine::Ref<AddonPage> self(this);
    // The result is not looked at: any answer from the ad leads to RewardAction. Only a page that
    // no longer exists stops the chain.
    auto continueWithAddon = [self](Ads::AdsResult) {
        if (self) self->RewardAction();
    };
    if (Ads::AdsController* ads = Ads::AdsController::Instance()) {
        ads->ShowRewardAd(continueWithAddon);
    } else {
        continueWithAddon(Ads::AdsResult::NotReady);  // a scene without ads gives the add-on at once
    }
}

// Same chain as the rewarded video, with an interstitial and no question before it. The Ref guards
// against a page that is gone when the ad answers.
void AddonPage::ShowInterAdWithRewardAction() {
    Engine::Ref<AddonPage> self(this);
    auto continueWithAddon = [self](Ads::AdsResult) {
        if (self) self->RewardAction();
    };
    if (Ads::AdsController* ads = Ads::AdsController::Instance()) {
        ads->ShowInterAd(continueWithAddon);
    } else {
        continueWithAddon(Ads::AdsResult::NotReady);
    }
}

void AddonPage::RewardAction() {
    OpenModPage& page = RequirePool<OpenModPage>("OpenModPage").GetFree();
    // The handlers capture their own Ref to the loader and not this page, and check it when
    // pressed, as the loader may be gone by then.
    Engine::Ref<::AddonLoader> loader = AddonLoader;
    page.OnOpenAddonButtonClick.Connect(*this, [loader] {
        if (loader) loader->OpenAddon();
    });
    page.OnReloadButtonClick.Connect(*this, [loader] {
        if (loader) loader->AddonLoad();
    });
    page.OnRateUsButtonClick.Connect(*this, [] { InAppReview::RateUs(); });
    page.ShowWithPagesController();
    // The fetch starts last, when the open-addon page is already shown and its buttons are
    // connected.
    if (::AddonLoader* current = RequireLoader()) current->AddonLoad();
}

// Only deactivates; the null checks skip elements that no longer exist. SetDescription and
// SetImages activate again what the next record needs.
void AddonPage::ClearData() {
    for (const auto& element : _descriptions)
        if (element) element->gameObject().SetActive(false);
    for (const auto& element : _images)
        if (element) element->gameObject().SetActive(false);
}

void AddonPage::ReturnToPoolUnshown() {
    // A page already in the stack is left alone.
    if (!IsInStack()) BackToPool();
}

}  // namespace Addons
