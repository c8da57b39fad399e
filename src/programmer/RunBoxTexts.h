#pragma once

// The short boxes of a run that the output file or the programmer's start failed. Kept in these
// exact words: the guide's list of messages shows them so, for the engineer to look them up.
inline constexpr const char* kCannotCreateFileText = "cannot create file";
inline constexpr const char* kCannotFindFileText = "cannot find file";
