#pragma once

#include <QString>

// The string table; an unknown id gives the empty string.
QString LoadResourceString(int id);
