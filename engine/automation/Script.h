#pragma once
// A test script for the headless program: one command a line, `#` starts a
// comment, strings in double quotes (\" and \\ inside them).
//
//   wait 2.5                    run frames for 2.5 s of engine time
//   frames 3
//   tap "Get it"                the topmost visible control whose text contains it
//   tap #backButton             the active object of that name
//   touch #callToActionText     a finger at its centre whatever lies on top (a tap
//                               fails on a covered control; this one does not)
//   drag 540 1200 540 400 20    canvas units; frames of the move (default 10)
//   key back                    key backspace
//   key tab                     key shift-tab, enter, space, up, down, left, right
//   expect focus "Add-ons"      the focused control's accessible name contains it
//   expect nofocus              nothing has the keyboard focus
//   type "pacote"               typed into the focused text field
//   waitfor page MainMenuPage 5 at most 5 real seconds (default 10)
//   waitfor text "57 %"
//   waitfor log "fetched"       until a log entry contains it (work on other threads)
//   waitfor still               until the picture has not changed for a few frames
//                               (the end of a slide or a fade)
//   waitfor window 900 600      until the window is that many pixels (someone
//                               outside resizes it)
//   expect page MainMenuPage
//   expect stack StartPage MainMenuPage
//   expect text "Castle"        expect notext "Error"      expect log "loaded"
//   expect nolog "clicked"      no log entry so far contains it
//   app background              the application goes to the background (as a minimized window)
//   app foreground              and comes back
//   open "addon-catalogue://addon/SOURCE/FILE"   the program opens the link as one
//                               handed to it by the desktop or a second start
//   dump
//   where #toAddonsButton       prints the object's centre in window pixels and
//                               canvas units, for tools that click a real window
//   shot main.png               relative to the working folder
//   check fit "menu, ru"        fails with a line for each text that does not fit,
//                               control off screen or too small (FitCheck.h);
//                               the label names the screen in every line
//
// Script::Parse reads it all first, so a typing error stops the run before any
// command ran (ScriptException with "file:line: reason").

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Math.h"

namespace Engine {

class ScriptException : public Exception {
public:
    using Exception::Exception;
};

enum class ScriptCommandKind {
    Wait,
    Frames,
    TapText,
    TapName,
    TouchName,
    Drag,
    KeyBack,
    KeyBackspace,
    Key,
    Type,
    WaitForPage,
    WaitForText,
    WaitForLog,
    WaitForStill,
    WaitForWindow,
    ExpectPage,
    ExpectStack,
    ExpectText,
    ExpectNoText,
    ExpectLog,
    ExpectNoLog,
    ExpectFocus,
    ExpectNoFocus,
    Dump,
    Where,
    Shot,
    CheckFit,
    AppBackground,
    AppForeground,
    Open,
};

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Frames;
    int line = 0;
    std::string source;              // the command as written, without its comment
    std::string text;                // TEXT, NAME, FILE or URL
    std::vector<std::string> names;  // page types of `expect stack`
    double seconds = 0;              // wait S; waitfor's limit
    int frames = 0;                  // frames N; drag's frames
    std::pair<int, int> size;        // waitfor window's width and height
    Vector2 from;
    Vector2 to;
};

class Script {
public:
    // Throws ScriptException naming the file, the line and what is wrong.
    static Script Parse(const std::string& text, const std::string& fileName);
    // Reads a file, or standard input for "-".
    static Script Load(const std::string& file);

    const std::vector<ScriptCommand>& commands() const { return _commands; }
    const std::string& fileName() const { return _fileName; }

    static constexpr double kDefaultWaitForSeconds = 10;
    static constexpr int kDefaultDragFrames = 10;

private:
    std::string _fileName;
    std::vector<ScriptCommand> _commands;
};

}  // namespace Engine
