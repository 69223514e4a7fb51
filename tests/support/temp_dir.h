#ifndef TESTS_SUPPORT_TEMP_DIR_H
#define TESTS_SUPPORT_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pelk_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelk-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            M_path = pattern;
        }
    }
    ~TempDir()
    {
        if (!M_path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(M_path, ec);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return M_path; }
    std::string file(const std::string& name) const { return M_path + "/" + name; }

private:
    std::string M_path;
};

}  // namespace pelk_test

#endif
