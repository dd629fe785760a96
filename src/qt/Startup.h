// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flimm {

// Where Qt is to run, decided before it starts.
struct DisplayChoice {
    // The platform the game picks, or empty for the player's choice or
    // Qt's default.
    std::string platform;
    // When Qt is to run on X: the display that must be reachable (empty:
    // none is named).
    std::optional<std::string> xDisplay;
    friend bool operator==(const DisplayChoice&, const DisplayChoice&) = default;
};

// The game confines and warps the pointer with X calls, so on a Wayland
// session it runs through XWayland, unless the player named a platform
// (QT_QPA_PLATFORM or -platform).
DisplayChoice chooseDisplay(const std::map<std::string, std::string>& environment,
                            const std::vector<std::string>& arguments);

// The line the game prints when the X server it needs is not there.
std::string noXServerText(const std::string& display);

// Starts Qt on the chosen platform. Without a reachable X server where one
// is needed it prints one German line on stderr and gives null.
std::unique_ptr<QApplication> startQt(int& argc, char** argv);

}  // namespace flimm
