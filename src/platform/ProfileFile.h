#pragma once

#include <QString>
#include <utility>
#include <vector>

// Sets `values` (full keys "section/name" and their texts) in the INI file `file`, keeping every
// other value it holds. The new file is written beside it, read back by a reader that has never
// seen it and compared value by value, and only then renamed over `file`; false when any step
// failed, and `file` is then as it was. Needed because QSettings renames a temporary file that a
// full disk cut short over its file and reports no error.
bool ReplaceProfileValues(const QString& file,
                          const std::vector<std::pair<QString, QString>>& values);
