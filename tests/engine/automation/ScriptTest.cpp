/*
 * Checks the parser alone, without a driver or a scene. One test parses a long script and compares
 * the fields of the resulting commands, position by position; the other parses mistakes one at a
 * time and expects an exception whose text starts with file and line and says what is wrong.
 */
#include <gtest/gtest.h>

#include "engine/automation/Script.h"

using namespace Engine;

TEST(ScriptTest, ReadsEveryCommandWithItsArguments) {
    const Script script = Script::Parse(R"(# a comment line
wait 2.5
frames 3
tap "Get it"   # a comment after a command
tap #backButton
drag 540 1200 540 400
drag 1 2 3 4 20
key back
waitfor page MainMenuPage
waitfor text "57 %" 4
expect page StartPage
expect stack StartPage MainMenuPage
expect stack
expect text "say \"hi\" \\ bye"
expect notext "Error"
expect log "loaded"
dump
shot shots/main.png
waitfor still
waitfor still 3
waitfor window 900 600 20
check fit "menu, ru"
)",
                                        "t.script");
    const auto& c = script.commands();
    // 22 lines give 21 commands, as the comment line gives none. The indexes below follow the
    // order of the script, so a command added in its middle moves the later ones.
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[20].kind, ScriptCommandKind::CheckFit);
    EXPECT_EQ(c[20].text, "menu, ru");
    EXPECT_EQ(c[0].kind, ScriptCommandKind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].frames, 3);
    EXPECT_EQ(c[2].kind, ScriptCommandKind::TapText);
    EXPECT_EQ(c[2].text, "Get it");
    // The source keeps the command as written but leaves out the comment after it and the spaces
    // between.
    EXPECT_EQ(c[2].source, "tap \"Get it\"");
    EXPECT_EQ(c[3].kind, ScriptCommandKind::TapName);
    // The # directly before a name starts no comment here, and the name is stored without it.
    EXPECT_EQ(c[3].text, "backButton");
    // Four numbers leave FRAMES out, so the default is filled in; the fifth number of the next
    // drag sets 20.
    EXPECT_EQ(c[4].frames, Script::kDefaultDragFrames);
    EXPECT_EQ(c[4].from, Vector2(540, 1200));
    EXPECT_EQ(c[4].to, Vector2(540, 400));
    EXPECT_EQ(c[5].frames, 20);
    EXPECT_EQ(c[6].kind, ScriptCommandKind::KeyBack);
    EXPECT_EQ(c[7].kind, ScriptCommandKind::WaitForPage);
    EXPECT_DOUBLE_EQ(c[7].seconds, Script::kDefaultWaitForSeconds);
    EXPECT_EQ(c[8].kind, ScriptCommandKind::WaitForText);
    EXPECT_EQ(c[8].text, "57 %");
    EXPECT_DOUBLE_EQ(c[8].seconds, 4);
    EXPECT_EQ(c[10].names, (std::vector<std::string>{"StartPage", "MainMenuPage"}));
    EXPECT_TRUE(c[11].names.empty());
    // Within the script's quotes a backslash before a quote or another backslash stands for that
    // character itself.
    EXPECT_EQ(c[12].text, "say \"hi\" \\ bye");
    EXPECT_EQ(c[13].kind, ScriptCommandKind::ExpectNoText);
    EXPECT_EQ(c[14].kind, ScriptCommandKind::ExpectLog);
    EXPECT_EQ(c[15].kind, ScriptCommandKind::Dump);
    EXPECT_EQ(c[16].text, "shots/main.png");
    EXPECT_EQ(c[17].kind, ScriptCommandKind::WaitForStill);
    EXPECT_DOUBLE_EQ(c[17].seconds, Script::kDefaultWaitForSeconds);
    EXPECT_DOUBLE_EQ(c[18].seconds, 3);
    EXPECT_EQ(c[19].kind, ScriptCommandKind::WaitForWindow);
    EXPECT_EQ(c[19].size, std::make_pair(900, 600));
    EXPECT_DOUBLE_EQ(c[19].seconds, 20);
}

TEST(ScriptTest, RefusesMistakesWithFileAndLine) {
    // Pairs of a faulty line and a part of the message it must cause. A number that can be read
    // may still be refused: 1e9 is above the 3600 allowed, and 2.5 is no whole number.
    const std::pair<const char*, const char*> cases[] = {
        {"tapp \"x\"", "unknown command \"tapp\""},
        {"wait soon", "SECONDS must be a number, not \"soon\""},
        {"wait -1", "SECONDS must not be negative"},
        {"waitfor page Main 1e9", "SECONDS must be at most 3600"},
        {"frames 2.5", "N must be a whole number"},
        {"tap Play", "usage: tap \"TEXT\" | tap #NAME"},
        {"tap \"unclosed", "a string has no closing quote"},
        {"drag 1 2 3", "usage: drag X1 Y1 X2 Y2 [FRAMES]"},
        {"drag 1 2 3 4 0", "FRAMES must be 1 or more"},
        {"key home", "the keys are \"back\", \"backspace\", \"tab\""},
        {"expect focus", "usage: expect focus \"TEXT\""},
        {"waitfor text Ready", "usage: waitfor text \"TEXT\" [SECONDS]"},
        {"waitfor soon", "usage: waitfor page NAME [SECONDS] | waitfor text"},
        {"waitfor still 1 2", "usage: waitfor still [SECONDS]"},
        {"waitfor window 900", "usage: waitfor window WIDTH HEIGHT [SECONDS]"},
        {"waitfor window 0 600", "WIDTH and HEIGHT must be 1 or more"},
        {"waitfor window 900.5 600", "WIDTH must be a whole number"},
        {"expect colour red", "usage: expect page|stack|text|notext|log"},
        {"shot ../../etc/x.png", "the path must not leave its folder"},
        {"shot /tmp/x.png", "the path must be relative"},
        {"dump now", "usage: dump"},
        {"where okButton", "usage: where #NAME"},
        {"where \"#okButton\"", "usage: where #NAME"},
        {"where #", "usage: where #NAME"},
        {"app minimised", "usage: app background|foreground"},
        {"app", "usage: app background|foreground"},
        {"open", "usage: open \"URL\""},
        {"open \"\"", "open needs a link that is not empty"},
        {"check fit", "usage: check fit \"LABEL\""},
        {"check size \"menu\"", "usage: check fit \"LABEL\""},
        {"check fit menu", "check fit \"LABEL\""},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        try {
            Script::Parse(std::string("\n") + line, "t.script");
            ADD_FAILURE() << "parsed";
        } catch (const ScriptException& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(message), std::string::npos) << text;
            // Searching backwards from position 0 can match at the start alone, so this asks for a
            // prefix.
            EXPECT_EQ(text.rfind("t.script:2: ", 0), 0u) << text;
        }
    }
}
