// The three bridge classes against the Java stand-ins in a JVM: the content opener,
// the message box and the engine's player class (tests/support/java).

#include <gtest/gtest.h>

#include <fstream>

#include "app/addons/AddonLoader.h"
#include "app/addons/android/AndroidContentOpenerWrapper.h"
#include "app/addons/android/MessageBox.h"
#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "app/localization/NowLanguage.h"
#include "engine/platform/AndroidPlayer.h"
#include "engine/platform/JavaBridge.h"
#include "support/JvmFixture.h"
#include "support/TestHost.h"

namespace {

using Localization::LanguageCode;

// Checks calls that cross from C++ into Java by making them through the wrappers and then asking
// the Java classes what they received. The fixture starts the JVM, takes away any substitutes so
// that the wrappers reach Java, and puts them back afterwards. One of its tests goes through the
// whole loader. The last test needs no JVM: it installs this alert as the substitute and reads the
// messages from its list.
class RecordingAlert final : public AndroidSide::INativeAlert {
public:
    void Show(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Java side, not a substitute.
        previousOpener = AndroidContentOpenerWrapper::UseSubstitute(nullptr);
        // Each call returns the substitute it replaces, which is kept so that TearDown can restore
        // it.
        previousAlert = NativeMessageBoxWrapper::UseSubstitute(nullptr);
        // The opener's state is static on the Java side and outlives a test, so its count and its
        // "no application" switch are reset here. The message box is not reset, which is why its
        // tests count from the end of its list.
        contentOpener.CallStatic("Reset");
    }
    void TearDown() override {
        AndroidContentOpenerWrapper::UseSubstitute(previousOpener);
        NativeMessageBoxWrapper::UseSubstitute(previousAlert);
    }
    int ShownCount() const { return messageBox.CallStatic<int>("ShownCount"); }
    // Needs at least one message to have been shown: with a count of 0 the index would be -1.
    std::string LastShown() const { return messageBox.CallStatic<std::string>("Shown", ShownCount() - 1); }

    // The comma expression runs Start and then yields true, which makes a void or unused result
    // fit an initialiser. Members are initialised in the order of declaration, so moving this line
    // down would break the handles.
    bool _jvm = (Testing::Jvm::Start(), true);  // first: the handles below need the VM
    Testing::TestHost host;
    std::shared_ptr<AndroidSide::IContentOpener> previousOpener;
    std::shared_ptr<AndroidSide::INativeAlert> previousAlert;
    Engine::JavaClass contentOpener{AndroidContentOpenerWrapper::ContentOpenerClassName};
    Engine::JavaClass messageBox{NativeMessageBoxWrapper::MessageBoxClassName};
};

TEST_F(NativeBridgeTest, OpenContentHandsThePathAndTheActivityToTheJavaSide) {
    // The Cyrillic name checks the conversion of the string to Java and back; a plain ASCII path
    // would pass even with a wrong encoding.
    AndroidContentOpenerWrapper::OpenContent("/data/замок.mcaddon");
    EXPECT_EQ(contentOpener.CallStatic<int>("OpenedCount"), 1);
    EXPECT_EQ(contentOpener.CallStatic<std::string>("LastOpened"), "/data/замок.mcaddon");
    EXPECT_TRUE(contentOpener.CallStatic<bool>("WasGivenCurrentActivity"));
    // Found once, then kept.
    EXPECT_EQ(&AndroidContentOpenerWrapper::AJC(), &AndroidContentOpenerWrapper::AJC());
    EXPECT_EQ(AndroidContentOpenerWrapper::Context().get(), AndroidContentOpenerWrapper::Context().get());
}

TEST_F(NativeBridgeTest, NoApplicationForTheFileIsTheBridgesJavaException) {
    contentOpener.CallStatic("SetNoApplication", true);
    EXPECT_THROW(AndroidContentOpenerWrapper::OpenContent("/data/castle.mcaddon"), Engine::JavaException);
    // The exact 0 relies on the reset in SetUp, as opens from earlier tests would otherwise be
    // counted.
    EXPECT_EQ(contentOpener.CallStatic<int>("OpenedCount"), 0);
}

TEST_F(NativeBridgeTest, MessagesGoToOneJavaMessageBoxAndToTheLogOnce) {
    NativeMessageBoxWrapper::Show("first message");
    NativeMessageBoxWrapper::Show("second message");
    EXPECT_EQ(messageBox.CallStatic<int>("CreatedCount"), 1);
    EXPECT_TRUE(messageBox.CallStatic<bool>("MadeWithCurrentActivity"));
    // Messages from earlier tests may still be in the Java list, so the two new ones are found
    // from its end, at count - 2 and count - 1.
    const int count = ShownCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(messageBox.CallStatic<std::string>("Shown", count - 2), "first message");
    EXPECT_EQ(messageBox.CallStatic<std::string>("Shown", count - 1), "second message");
    // Compares which box showed each message, so that both are known to have gone through the same
    // Java object.
    EXPECT_EQ(messageBox.CallStatic<int>("ShownBy", count - 2), messageBox.CallStatic<int>("ShownBy", count - 1));
    std::size_t logged = 0;
    for (const auto& entry : host.log().Entries()) logged += entry.text == "first message" ? 1u : 0u;
    EXPECT_EQ(logged, 1u);
}

TEST_F(NativeBridgeTest, TheLoaderReportsAMissingGameThroughTheJavaSide) {
    Engine::GameObject& object = host.scene().CreateObject("AddonLoader");
    // The object stays inactive while the component is added and its texts are filled in, so the
    // loader becomes active with its lists complete.
    object.SetActive(false);
    auto& loader = object.AddComponent<AddonLoader>();
    loader.mineNotInstallMessageBoxLocalizedStrings = {{LanguageCode::English, "Install the game first."},
                                                       {LanguageCode::Russian, "Сначала установите игру."}};
    loader.unknownErrorMessageBoxLocalizedStrings = {{LanguageCode::English, "Something went wrong."}};
    object.SetActive(true);
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before the loader opens it.
    std::ofstream(host.host().paths().persistentDataPath / "castle.mcaddon") << "addon";
    loader.ModName = "castle.mcaddon";

    // The Java exception must end inside the loader and become the missing-game text in the
    // current language, not the unknown-error text.
    contentOpener.CallStatic("SetNoApplication", true);
    loader.OpenAddon();
    EXPECT_EQ(LastShown(), "Сначала установите игру.");

    // The same loader opens the file once an application is there, so the failure before leaves it
    // usable.
    contentOpener.CallStatic("SetNoApplication", false);
    loader.OpenAddon();
    EXPECT_EQ(contentOpener.CallStatic<std::string>("LastOpened"),
              (host.host().paths().persistentDataPath / "castle.mcaddon").string());
}

TEST(NativeMessageBoxTest, ShowsTheCurrentLanguageOrElseEnglish) {
    Testing::TestHost host;
    auto alert = std::make_shared<RecordingAlert>();
    const auto previous = NativeMessageBoxWrapper::UseSubstitute(alert);
    const UI::NativeMessageBox::MessageBox box(
        {{LanguageCode::English, "No connection."}, {LanguageCode::Russian, "Нет соединения."}});
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    box.Show();
    // The box has no Spanish text. The language is looked up at each Show, so the same box now
    // gives the English one.
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Spanish);
    box.Show();
    EXPECT_EQ(alert->shown, (std::vector<std::string>{"Нет соединения.", "No connection."}));

    // English is the only fallback: a list without it fails where the language has none.
    const UI::NativeMessageBox::MessageBox russianOnly({{LanguageCode::Russian, "Нет соединения."}});
    // The language is still Spanish here, and the list holds neither Spanish nor English.
    EXPECT_THROW(russianOnly.Show(), Engine::KeyNotFoundException);
    // A language given twice is refused by the constructor, before anything is shown.
    EXPECT_THROW(UI::NativeMessageBox::MessageBox({{LanguageCode::English, "a"}, {LanguageCode::English, "b"}}),
                 Engine::ArgumentException);
    // The substitute is shared by the whole process, so the earlier one has to be put back by hand
    // in a test without the fixture.
    NativeMessageBoxWrapper::UseSubstitute(previous);
}

}  // namespace
