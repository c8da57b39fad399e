#pragma once

#include <QString>

// Whether two paths name one file. Existing files are compared by device and inode, so hard
// links, symbolic links, bind mounts and case-insensitive file systems (a FAT memory stick:
// "PROG.HEX" and "prog.hex") are seen through; otherwise the canonical paths are compared.
bool IsSameFile(const QString& first, const QString& second);
