#pragma once
// The kinds of package that the instruction pages explain. The numbers are what
// configuration writes (ShortInstructionFiller's InstructionType), so they must
// never change.

namespace UI::UIStates {

enum class InstructionType : int {
    Mcaddon = 0,
    Mcpack = 1,
    Mcworld = 2,
    Mcskins = 3,
};

}  // namespace UI::UIStates
