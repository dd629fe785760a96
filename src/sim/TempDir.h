// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace flimm {

// A scratch directory, removed afterwards.
struct TempDir {
    TempDir() {
        std::random_device rd;
        path = scratchRoot() / ("flimm-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string str() const { return path.string() + "/"; }
    std::filesystem::path path;

private:
    // In memory where the machine has it, unless TMPDIR says otherwise: every
    // save syncs to disk, and a run of thousands of games would wait on it.
    static std::filesystem::path scratchRoot() {
        if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }
};

}  // namespace flimm
