#pragma once
#include <string>

// The project's version (CMake's project(VERSION)), for --version.
std::string DorvexVersion();
