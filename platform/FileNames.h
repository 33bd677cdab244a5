#pragma once
#include <string_view>

// A bare file name: not empty, no "/" or "\", not "." or "..", no NUL. Names
// that come from outside are joined to a folder only when they pass this.
bool IsBareFileName(std::string_view name);
