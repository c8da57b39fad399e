#pragma once

#include <QString>
#include <optional>

// Reads the program file at `path` whole, as the flash run will: Intel HEX, every checksum,
// every address inside the flash, the end record. Nothing when it is sound; otherwise the
// message-list line that names the file, what is wrong and on which line.
std::optional<QString> CheckProgramImage(const QString& path);

// What a settings file the programmer has just written holds.
struct SavedSettings {
    bool blank = false;  // no data, or every byte 0xFF: the device's settings memory was empty
    std::optional<QString> problem;  // the line that says why the file cannot be written back
};

// Reads the settings file at `path` whole, as the run that writes it back will.
SavedSettings CheckSavedSettings(const QString& path);
