/*
 * Turns the text of a test script into a checked list of commands for ScriptDriver. Load fetches
 * the text from a file or standard input under a size cap and hands it to Parse, which goes line
 * by line: Tokenize splits the line, ParseCommand checks the words and fills a ScriptCommand, and
 * Parse adds the line number and the source text. The helpers refuse a bad word by throwing
 * LineError with the reason alone; Parse knows the position and turns it into a ScriptException.
 * One bad line discards the whole script.
 */
#include "engine/automation/Script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "engine/platform/RegularFile.h"
#include "engine/scene/AssetPath.h"

namespace Engine {
namespace {

// The quotes are stripped from text, so the flag is what keeps tap "#1" (a control showing #1)
// apart from tap #1 (an object named 1).
struct Token {
    std::string text;
    bool quoted = false;
};

// Carries a reason without a position. It must not leave Parse, which catches it and puts the file
// and line in front.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits a line into words and quoted strings, dropping a comment. A '#' starts
// a comment at the start of a line or before a space; "#name" after a command is
// the name of an object (tap #backButton).
std::vector<Token> Tokenize(const std::string& line, std::string& source) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    std::size_t end = line.size();
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a token begins, so a '#' inside a word such as a#b is an ordinary
        // character. In "tap #backButton # go back" the first '#' has a word before it and a
        // letter after it and starts a name; the second is followed by a space and ends the line.
        if (c == '#' && (tokens.empty() || i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' ||
                         line[i + 1] == '\r')) {
            end = i;
            break;
        }
        Token token;
        // A quote opens a string only at the start of a token. The token ends at the closing
        // quote, so "a"b gives two tokens, the string a and the word b.
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token.text += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    token.text += d;
                }
            }
            if (!closed) throw LineError("a string has no closing quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token.text += line[i++];
        }
        // An empty string "" still counts as a token, so commands that need a text have to test
        // for empty themselves.
        tokens.push_back(std::move(token));
    }
    // With a comment, end is at its '#', otherwise at the end of the line. "wait 2  # pause"
    // leaves "wait 2" once the blanks are trimmed, and that is what the driver prints beside the
    // result.
    source = line.substr(0, end);
    while (!source.empty() && (source.back() == ' ' || source.back() == '\t' || source.back() == '\r'))
        source.pop_back();
    while (!source.empty() && (source.front() == ' ' || source.front() == '\t')) source.erase(0, 1);
    return tokens;
}

// Accepts the token only if all of it is one finite number. The parameter name goes into the
// message, so the writer sees which argument is wrong.
double Number(const Token& token, const char* what) {
    if (token.quoted) throw LineError(std::string(what) + " must be a number, not a string");
    double value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    // from_chars ignores the locale, so the decimal sign is a point on every machine. It stops at
    // the first character that does not fit: for "2.5s" ptr rests on the s, short of last, and the
    // word is refused. It also reads "inf" and "nan", hence the isfinite test.
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        throw LineError(std::string(what) + " must be a number, not \"" + token.text + "\"");
    return value;
}

// Waits are for a script's pace, not for a day of frames.
double Seconds(const Token& token) {
    const double value = Number(token, "SECONDS");
    if (value < 0) throw LineError("SECONDS must not be negative");
    if (value > 3600) throw LineError("SECONDS must be at most 3600");
    return value;
}

// Reads through Number, so 1e3 is a valid way to write 1000, while 2.5 differs from its floor of 2
// and is refused. The bound of 1e7 keeps the cast to int in range.
int Count(const Token& token, const char* what) {
    const double value = Number(token, what);
    if (value < 0 || value != std::floor(value) || value > 1e7)
        throw LineError(std::string(what) + " must be a whole number of 0 or more");
    return static_cast<int>(value);
}

// Returns a reference into the caller's vector, good only while that vector lives; ParseCommand
// copies the text out at once. The size is tested before the index, so a missing word gives the
// usage message.
const Token& Quoted(const std::vector<Token>& tokens, std::size_t at, const char* usage) {
    if (tokens.size() <= at || !tokens[at].quoted) throw LineError(std::string("usage: ") + usage);
    return tokens[at];
}

// The bounds count the command's own word: "wait SECONDS" is 2. Call it before indexing the
// arguments, because the code after it relies on them being there.
void Arity(const std::vector<Token>& tokens, std::size_t least, std::size_t most, const char* usage) {
    if (tokens.size() < least || tokens.size() > most) throw LineError(std::string("usage: ") + usage);
}

// Needs at least one token, which Parse ensures by skipping empty lines. It sets the kind and only
// the fields that kind uses; line and source are left for Parse. A new command needs a branch
// here, a ScriptCommandKind and a case in ScriptDriver::Execute.
ScriptCommand ParseCommand(const std::vector<Token>& t) {
    ScriptCommand c;
    const std::string& name = t[0].text;
    if (t[0].quoted) throw LineError("a command starts with its name");
    if (name == "wait") {
        Arity(t, 2, 2, "wait SECONDS");
        c.kind = ScriptCommandKind::Wait;
        c.seconds = Seconds(t[1]);
    } else if (name == "frames") {
        Arity(t, 2, 2, "frames N");
        c.kind = ScriptCommandKind::Frames;
        c.frames = Count(t[1], "N");
    } else if (name == "tap") {
        Arity(t, 2, 2, "tap \"TEXT\" | tap #NAME");
        if (t[1].quoted) {
            c.kind = ScriptCommandKind::TapText;
            c.text = t[1].text;
            // Every text contains the empty string, so an empty one would single out no control.
            if (c.text.empty()) throw LineError("tap needs a text that is not empty");
        } else if (t[1].text.size() > 1 && t[1].text[0] == '#') {
            c.kind = ScriptCommandKind::TapName;
            c.text = t[1].text.substr(1);
        } else {
            throw LineError("usage: tap \"TEXT\" | tap #NAME");
        }
    } else if (name == "touch") {
        Arity(t, 2, 2, "touch #NAME");
        // At least two characters means at least one after the '#', so the name cut out below is
        // never empty.
        if (t[1].quoted || t[1].text.size() < 2 || t[1].text[0] != '#') throw LineError("usage: touch #NAME");
        c.kind = ScriptCommandKind::TouchName;
        c.text = t[1].text.substr(1);
    } else if (name == "drag") {
        Arity(t, 5, 6, "drag X1 Y1 X2 Y2 [FRAMES]");
        c.kind = ScriptCommandKind::Drag;
        c.from = {static_cast<float>(Number(t[1], "X1")), static_cast<float>(Number(t[2], "Y1"))};
        c.to = {static_cast<float>(Number(t[3], "X2")), static_cast<float>(Number(t[4], "Y2"))};
        c.frames = t.size() == 6 ? Count(t[5], "FRAMES") : Script::kDefaultDragFrames;
        // An explicit FRAMES of 0 passes Count, which allows it for the frames command. A drag
        // needs at least one move to reach its end point.
        if (c.frames < 1) throw LineError("FRAMES must be 1 or more");
    } else if (name == "key") {
        Arity(t, 2, 2, "key NAME");
        // These names must match the ones ScriptDriver::Key maps. A name added only here would
        // parse and then fail when the command runs. back and backspace stay out of the list
        // because they have kinds of their own.
        static constexpr std::array<std::string_view, 8> kKeys{"tab", "shift-tab", "enter", "space",
                                                               "up",  "down",      "left",  "right"};
        if (t[1].quoted || (t[1].text != "back" && t[1].text != "backspace" &&
                            std::find(kKeys.begin(), kKeys.end(), t[1].text) == kKeys.end()))
            throw LineError(
                "the keys are \"back\", \"backspace\", \"tab\", \"shift-tab\", \"enter\", \"space\", \"up\", "
                "\"down\", \"left\" and \"right\"");
        if (t[1].text == "back") {
            c.kind = ScriptCommandKind::KeyBack;
        } else if (t[1].text == "backspace") {
            c.kind = ScriptCommandKind::KeyBackspace;
        } else {
            c.kind = ScriptCommandKind::Key;
            c.text = t[1].text;
        }
    } else if (name == "type") {
        Arity(t, 2, 2, "type \"TEXT\"");
        c.kind = ScriptCommandKind::Type;
        c.text = Quoted(t, 1, "type \"TEXT\"").text;
        if (c.text.empty()) throw LineError("type needs a text that is not empty");
    } else if (name == "waitfor") {
        constexpr const char* usage =
            "waitfor page NAME [SECONDS] | waitfor text \"TEXT\" [SECONDS] | waitfor log \"TEXT\" [SECONDS] | "
            "waitfor still [SECONDS] | "
            "waitfor window WIDTH HEIGHT [SECONDS]";
        if (t.size() < 2 || t[1].quoted) throw LineError(std::string("usage: ") + usage);
        // Index of the optional SECONDS, which depends on how many words the form takes: 3 after
        // page, text or log with one argument, 2 for still, 4 for window with two. "waitfor window
        // 900 600 5" has five tokens, so t[4] is the limit; without the 5 the size is 4 and the
        // default applies.
        std::size_t limitAt = 3;
        if (t[1].text == "page") {
            Arity(t, 3, 4, "waitfor page NAME [SECONDS]");
            c.kind = ScriptCommandKind::WaitForPage;
            if (t[2].quoted) throw LineError("a page type is written without quotes");
            c.text = t[2].text;
        } else if (t[1].text == "text") {
            Arity(t, 3, 4, "waitfor text \"TEXT\" [SECONDS]");
            c.kind = ScriptCommandKind::WaitForText;
            c.text = Quoted(t, 2, "waitfor text \"TEXT\" [SECONDS]").text;
        } else if (t[1].text == "log") {
            Arity(t, 3, 4, "waitfor log \"TEXT\" [SECONDS]");
            c.kind = ScriptCommandKind::WaitForLog;
            c.text = Quoted(t, 2, "waitfor log \"TEXT\" [SECONDS]").text;
        } else if (t[1].text == "still") {
            Arity(t, 2, 3, "waitfor still [SECONDS]");
            c.kind = ScriptCommandKind::WaitForStill;
            limitAt = 2;
        } else if (t[1].text == "window") {
            Arity(t, 4, 5, "waitfor window WIDTH HEIGHT [SECONDS]");
            c.kind = ScriptCommandKind::WaitForWindow;
            c.size = {Count(t[2], "WIDTH"), Count(t[3], "HEIGHT")};
            // Count lets 0 through, but no window would ever match it and the wait could only time
            // out.
            if (c.size.first < 1 || c.size.second < 1) throw LineError("WIDTH and HEIGHT must be 1 or more");
            limitAt = 4;
        } else {
            throw LineError(std::string("usage: ") + usage);
        }
        c.seconds = t.size() > limitAt ? Seconds(t[limitAt]) : Script::kDefaultWaitForSeconds;
    } else if (name == "expect") {
        if (t.size() < 2 || t[1].quoted)
            throw LineError("usage: expect page|stack|text|notext|log|nolog|focus|nofocus ...");
        const std::string& what = t[1].text;
        if (what == "page") {
            Arity(t, 3, 3, "expect page NAME");
            c.kind = ScriptCommandKind::ExpectPage;
            c.text = t[2].text;
        } else if (what == "stack") {
            c.kind = ScriptCommandKind::ExpectStack;
            // No upper or lower bound on the names: they are listed from the bottom page to the
            // top one, and "expect stack" alone expects an empty stack.
            for (std::size_t i = 2; i < t.size(); ++i) c.names.push_back(t[i].text);
        } else if (what == "text" || what == "notext" || what == "log" || what == "nolog") {
            Arity(t, 3, 3, "expect text|notext|log|nolog \"TEXT\"");
            c.kind = what == "text"     ? ScriptCommandKind::ExpectText
                     : what == "notext" ? ScriptCommandKind::ExpectNoText
                     : what == "log"    ? ScriptCommandKind::ExpectLog
                                        : ScriptCommandKind::ExpectNoLog;
            c.text = Quoted(t, 2, "expect text|notext|log|nolog \"TEXT\"").text;
        } else if (what == "focus") {
            Arity(t, 3, 3, "expect focus \"TEXT\"");
            c.kind = ScriptCommandKind::ExpectFocus;
            c.text = Quoted(t, 2, "expect focus \"TEXT\"").text;
        } else if (what == "nofocus") {
            Arity(t, 2, 2, "expect nofocus");
            c.kind = ScriptCommandKind::ExpectNoFocus;
        } else {
            throw LineError("usage: expect page|stack|text|notext|log|nolog|focus|nofocus ...");
        }
    } else if (name == "app") {
        Arity(t, 2, 2, "app background|foreground");
        if (t[1].quoted || (t[1].text != "background" && t[1].text != "foreground"))
            throw LineError("usage: app background|foreground");
        c.kind = t[1].text == "background" ? ScriptCommandKind::AppBackground : ScriptCommandKind::AppForeground;
    } else if (name == "open") {
        // Quoted or not: a link holds no space.
        Arity(t, 2, 2, "open \"URL\"");
        c.kind = ScriptCommandKind::Open;
        c.text = t[1].text;
        if (c.text.empty()) throw LineError("open needs a link that is not empty");
    } else if (name == "dump") {
        Arity(t, 1, 1, "dump");
        c.kind = ScriptCommandKind::Dump;
    } else if (name == "where") {
        Arity(t, 2, 2, "where #NAME");
        if (t[1].quoted || t[1].text.size() < 2 || t[1].text[0] != '#') throw LineError("usage: where #NAME");
        c.kind = ScriptCommandKind::Where;
        c.text = t[1].text.substr(1);
    } else if (name == "check") {
        Arity(t, 3, 3, "check fit \"LABEL\"");
        // The word fit is required although it is the only check, so the label is always the third
        // token.
        if (t[1].quoted || t[1].text != "fit") throw LineError("usage: check fit \"LABEL\"");
        c.kind = ScriptCommandKind::CheckFit;
        c.text = Quoted(t, 2, "check fit \"LABEL\"").text;
    } else if (name == "shot") {
        Arity(t, 2, 2, "shot FILE");
        c.kind = ScriptCommandKind::Shot;
        c.text = t[1].text;
        // A script is outside input: its screenshots stay inside the working folder.
        if (auto reason = CheckRelativePath(c.text)) throw LineError("shot " + c.text + ": " + *reason);
    } else {
        throw LineError("unknown command \"" + name + "\"");
    }
    return c;
}

}  // namespace

// Commands keep the order of their lines. The fileName is used only for messages and for the
// driver's output, never opened here.
Script Script::Parse(const std::string& text, const std::string& fileName) {
    Script script;
    script._fileName = fileName;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++number;
        try {
            std::string source;
            // getline removes only the line feed. Tokenize treats a carriage return as a blank,
            // which lets files with Windows line ends parse the same.
            const auto tokens = Tokenize(line, source);
            if (tokens.empty()) continue;
            ScriptCommand command = ParseCommand(tokens);
            command.line = number;
            command.source = source;
            script._commands.push_back(std::move(command));
        } catch (const LineError& e) {
            // The only place where a reason meets its position, for example "menu.txt:7: SECONDS
            // must not be negative".
            throw ScriptException(fileName + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return script;
}

Script Script::Load(const std::string& file) {
    if (file == "-") {
        // Standard input has no size to check first: read up to one byte past the cap,
        // growing the text as it comes (a few lines should not cost the cap's memory).
        std::string text;
        char chunk[64 * 1024];
        // The last read is usually short: it puts the stream in a failed state but still delivers
        // bytes. gcount tells how many, so they are appended before the break; testing the stream
        // alone would lose the end of the script.
        while (text.size() <= FileCaps::Script && std::cin.read(chunk, sizeof chunk).gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
            if (!std::cin) break;
        }
        // A text over the cap is refused as a whole. Cutting it instead could run the first part
        // of a script as if it were complete.
        if (text.size() > FileCaps::Script)
            throw ScriptException("<stdin>: a script is at most " + DescribeSize(FileCaps::Script));
        return Parse(text, "<stdin>");
    }
    std::string text;
    try {
        text = ReadRegularFile(file, FileCaps::Script);
    } catch (const Exception& e) {
        // Rethrown as a ScriptException, so a file that cannot be read reaches the caller as the
        // same type as a script with an error in it.
        throw ScriptException(file + ": cannot read the script (" + ReasonOfReadError(e, file) + ")");
    }
    return Parse(text, file);
}

}  // namespace Engine
