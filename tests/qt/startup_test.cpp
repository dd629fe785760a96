// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qt/Startup.h"

namespace flimm {
namespace {

// Runs chooseDisplay over a table of environments and command lines and compares both parts of its
// answer. With no platform named, a sign of Wayland selects "xcb"; a platform named by the player
// leaves the choice empty. An argument outranks the variable, and the last argument wins.
// Environment and arguments are passed in as plain values, so the table does not touch the real
// environment.
TEST(Startup, WaylandSessionsRunThroughXWaylandUnlessThePlayerNamedAPlatform) {
    using Env = std::map<std::string, std::string>;
    using Args = std::vector<std::string>;
    // No value means that X may not be used at all, while an empty string means X without a
    // display name. The table relies on the difference.
    const std::optional<std::string> noX;
    struct Case {
        const char* what;
        Env environment;
        Args arguments;
        DisplayChoice expected;
    };
    // The expected pair is platform, then X display. In a list of platforms one entry off X is
    // enough to give noX: "wayland;xcb" does, "xcb;xcb:nograb" does not.
    const std::vector<Case> cases = {
        {"an X session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {}, {"", ":0"}},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {}, {"xcb", ":0"}},
        {"Wayland by its session type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, {}, {"xcb", ":1"}},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, {"xcb", ""}},
        {"no session at all", {}, {}, {"", ""}},
        {"an empty choice is none",
         {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
         {},
         {"xcb", ":0"}},
        {"Wayland chosen", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}}, {}, {"", noX}},
        {"offscreen chosen", {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "w"}}, {}, {"", noX}},
        {"X chosen on Wayland without XWayland", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}}, {}, {"", ""}},
        {"X chosen with options", {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":2"}}, {}, {"", ":2"}},
        {"a list that may fall back off X", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, {}, {"", noX}},
        {"a list of X only", {{"QT_QPA_PLATFORM", "xcb;xcb:nograb"}}, {}, {"", ""}},
        {"the argument over the variable",
         {{"QT_QPA_PLATFORM", "xcb"}},
         {"flimmsrund", "-platform", "offscreen"},
         {"", noX}},
        {"the argument with two dashes",
         {{"WAYLAND_DISPLAY", "w"}},
         {"flimmsrund", "--platform", "wayland"},
         {"", noX}},
        {"the last argument counts", {}, {"flimmsrund", "-platform", "offscreen", "-platform", "xcb"}, {"", ""}},
        {"a display named by argument", {{"DISPLAY", ":0"}}, {"flimmsrund", "-display", ":7"}, {"", ":7"}},
        {"an option without its value", {{"DISPLAY", ":0"}}, {"flimmsrund", "-platform"}, {"", ":0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayChoice choice = chooseDisplay(c.environment, c.arguments);
        EXPECT_EQ(choice.platform, c.expected.platform);
        EXPECT_EQ(choice.xDisplay, c.expected.xDisplay);
    }
}

}  // namespace
}  // namespace flimm
