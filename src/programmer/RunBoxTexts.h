#pragma once

// The short boxes of a run that the output file or the programmer's start failed, as the
// platform has always worded them.
inline constexpr const char* kCannotCreateFileText = "cannot create file";
inline constexpr const char* kCannotFindFileText = "cannot find file";
