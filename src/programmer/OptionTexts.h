#pragma once

#include <QString>

// Every option text the operations hand to the programmer, one per step.
enum class OptionText {
    UpdateReadSettings,   // update: save the device's EEPROM into the settings file
    UpdateFuses,          // update: program the fixed fuse set
    UpdateFlash,          // update: program the flash from the program file
    UpdateBootLock,       // update: program the boot-lock bits
    UpdateWriteSettings,  // update: write the saved settings back into the EEPROM
    ReadSettings,         // read the device's EEPROM into the settings file
    ReadProgram,          // read the device's flash into the program file
    AutoProgFuses,        // auto-programming: fuses, followed by an assignment list
    AutoProgFlash,        // auto-programming: flash from the program file
    AutoProgEeprom,       // auto-programming: EEPROM from the settings file
    AutoProgLocks,        // auto-programming: lock bits, followed by an assignment list
    FuseDialogRead,       // fuse dialog: list the fuses (through the command interpreter)
    FuseDialogWrite,      // fuse dialog: write the fuses, followed by an assignment list
    ChipErase,            // the command line's chip erase, alone
    ProbeController,      // the command line's production line: only whether a controller answers
};
inline constexpr int kOptionTextCount = static_cast<int>(OptionText::ProbeController) + 1;

// What the composer appends behind an option text.
enum class OptionArgument {
    None,         // the text stands alone
    QuotedPath,   // a file path in double quotes, glued to the closing "-d" or "-c"
    Assignments,  // a bare field assignment list, glued to the closing "-f"
};

// The text for a step; `enhanced` picks the variant with "-!" where the step has two.
QString OptionTextFor(OptionText step, bool enhanced);
OptionArgument OptionArgumentOf(OptionText step);
// Whether the step's run begins with a chip erase: its option text carries "-e". The erase
// takes the program and, unless EESAVE is programmed, the settings with it.
bool ErasesChip(OptionText step);
