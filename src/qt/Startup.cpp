// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

// Last: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xlib.h>

namespace flimm {

namespace {

std::string valueOf(const std::map<std::string, std::string>& environment, const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
}

// As Qt reads its options: "--name" is "-name", and the last one counts.
std::optional<std::string> option(const std::vector<std::string>& arguments, const std::string& name) {
    std::optional<std::string> value;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name || arguments[i] == "-" + name) value = arguments[++i];
    return value;
}

// "xcb", "xcb:options" or a list of them tried in turn; a list that names
// another platform may end up there, and Qt says why when none starts.
bool onlyX(const std::string& platforms) {
    std::istringstream list(platforms);
    for (std::string entry; std::getline(list, entry, ';');)
        if (entry.substr(0, entry.find(':')) != "xcb") return false;
    return true;
}

}  // namespace

DisplayChoice chooseDisplay(const std::map<std::string, std::string>& environment,
                            const std::vector<std::string>& arguments) {
    std::string named = valueOf(environment, "QT_QPA_PLATFORM");
    if (const auto given = option(arguments, "-platform")) named = *given;
    DisplayChoice choice;
    if (named.empty()) {
        if (!valueOf(environment, "WAYLAND_DISPLAY").empty() || valueOf(environment, "XDG_SESSION_TYPE") == "wayland")
            choice.platform = "xcb";
    } else if (!onlyX(named)) {
        return choice;
    }
    choice.xDisplay = option(arguments, "-display").value_or(valueOf(environment, "DISPLAY"));
    return choice;
}

std::string noXServerText(const std::string& display) {
    const std::string needs = "Flimmsrund braucht einen X-Server (X11 oder XWayland); ";
    if (display.empty()) return needs + "keiner ist erreichbar, DISPLAY ist nicht gesetzt.";
    return needs + "unter DISPLAY=" + display + " ist keiner erreichbar.";
}

std::unique_ptr<QApplication> startQt(int& argc, char** argv) {
    std::map<std::string, std::string> environment;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"})
        if (const char* value = std::getenv(name)) environment[name] = value;
    const DisplayChoice choice = chooseDisplay(environment, std::vector<std::string>(argv, argv + argc));

    // Held open until Qt has its own connection: an X server that resets
    // when its last client leaves (Xvfb does) would turn Qt away meanwhile.
    Display* probe = nullptr;
    if (choice.xDisplay) {
        probe = XOpenDisplay(choice.xDisplay->empty() ? nullptr : choice.xDisplay->c_str());
        if (!probe) {
            std::fprintf(stderr, "%s\n", noXServerText(*choice.xDisplay).c_str());
            return nullptr;
        }
    }
    // For Qt alone: the programs the game opens (help, browser) choose their own.
    if (!choice.platform.empty()) qputenv("QT_QPA_PLATFORM", choice.platform.c_str());
    auto app = std::make_unique<QApplication>(argc, argv);
    if (!choice.platform.empty()) qunsetenv("QT_QPA_PLATFORM");
    if (probe) XCloseDisplay(probe);
    return app;
}

}  // namespace flimm
