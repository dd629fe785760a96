#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace flimm {

// A scratch directory, removed afterwards.
struct TempDir {
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("flimm-test-" + std::to_string(rd()));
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
};

}  // namespace flimm
