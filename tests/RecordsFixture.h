// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"

namespace flimm::test {

// A fresh directory per test, removed afterwards.
class RecordsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern is a mutable string that holds
        // the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "records-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Still empty when mkdtemp failed, since SetUp leaves at its assertion and TearDown runs
        // all the same.
        if (dir_.empty()) return;
        std::error_code ignored;
        // A test may have taken rights away from a directory. The iterator enters a directory only
        // on the next step, so the rights added here come in time to list it. Links are left out
        // because permissions would follow them to their target.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    static void put(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string get(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Permission bits do not bind root, and the CI runs as root: a check that
    // needs them runs in a child process as the user nobody, who then owns the
    // test directory. Returns what `run` returned, or the text of the
    // RuntimeFailure it threw; nothing when the user cannot be changed.
    std::optional<std::string> asPlayer(const std::function<std::string()>& run) {
        constexpr uid_t kNobody = 65534;
        const bool root = ::geteuid() == 0;
        if (root) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
                // lchown changes a link itself, not the file it points to.
                if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return std::nullopt;
            }
            if (::chown(dir_.c_str(), kNobody, kNobody) != 0) return std::nullopt;
        }
        int channel[2];
        if (::pipe(channel) != 0) return std::nullopt;
        // The child works on a copy of memory: variables that run changes stay unchanged in the
        // parent, and only files and the answer sent through the pipe come back.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::string answer = "\x01";  // could not become nobody
            // The group goes first, because after setuid the process no longer has the right to
            // change it. Without root, run is called as the current user.
            if (!root || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)) {
                try {
                    answer = run();
                } catch (const RuntimeFailure& failure) {
                    answer = failure.what();
                }
            }
            ssize_t written = ::write(channel[1], answer.data(), answer.size());
            ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
        }
        ::close(channel[1]);
        std::string answer;
        char buffer[256];
        // Reads until the child's end of the pipe closes, before waiting for its exit, so an
        // answer larger than the pipe holds cannot block both sides. 600 bytes take at least three
        // reads.
        for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // An empty answer is still a result; only a failed child or the lone \x01 byte gives
        // nothing.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer == "\x01") return std::nullopt;
        return answer;
    }

    std::filesystem::path dir_;
};

}  // namespace flimm::test
