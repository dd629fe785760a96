// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "platform/EventLoop.h"

// The German texts for a file that cannot be read or written. The system's
// own reasons are English, and no English may reach a box, so the common
// ones are named here and any other is left out.

namespace flimm {

// Not errno values: reasons our own checks find.
inline constexpr int kNotARegularFile = -1;
inline constexpr int kFileTooLarge = -2;

// The reason in German, or empty when there is no German text for it.
std::string germanReason(int error);

std::string readFailureText(const std::filesystem::path& file, int error);
std::string writeFailureText(const std::filesystem::path& file, int error);

inline RuntimeFailure readFailure(const std::filesystem::path& file, int error) {
    return RuntimeFailure(readFailureText(file, error));
}
inline RuntimeFailure writeFailure(const std::filesystem::path& file, int error) {
    return RuntimeFailure(writeFailureText(file, error));
}

}  // namespace flimm
