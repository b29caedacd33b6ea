#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// Whether the test runs under valgrind, which makes everything dozens of
// times slower. scripts/memcheck sets QUILLABY_MEMCHECK as well, for builds
// made before valgrind's header was installed.
inline bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
    if (RUNNING_ON_VALGRIND) {
        return true;
    }
#endif
    return std::getenv("QUILLABY_MEMCHECK") != nullptr;
}

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TTemporaryFolder {
public:
    TTemporaryFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "quillaby-test-XXXXXX");
        if (mkdtemp(Pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        FPath = Pattern;
    }
    ~TTemporaryFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

// Runs Sql on the database file at Path (made when missing) through SQLite
// directly, so fixtures do not depend on the code under test.
inline void RunSql(const std::string& Path, const std::string& Sql) {
    sqlite3* Connection = nullptr;
    sqlite3_open(Path.c_str(), &Connection);
    char* Error = nullptr;
    const int Result = sqlite3_exec(Connection, Sql.c_str(), nullptr, nullptr, &Error);
    const std::string Message = Error ? Error : "";
    sqlite3_free(Error);
    sqlite3_close(Connection);
    ASSERT_EQ(Result, SQLITE_OK) << Message << "\nin: " << Sql;
}

// The details of SQLite's query plan for Sql, joined by "; ".
inline std::string QueryPlan(const std::string& Path, const std::string& Sql) {
    sqlite3* Connection = nullptr;
    sqlite3_open_v2(Path.c_str(), &Connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* Statement = nullptr;
    std::string Details;
    const std::string Explain = "EXPLAIN QUERY PLAN " + Sql;
    if (sqlite3_prepare_v2(Connection, Explain.c_str(), -1, &Statement, nullptr) != SQLITE_OK) {
        Details = sqlite3_errmsg(Connection);
    }
    while (Statement != nullptr && sqlite3_step(Statement) == SQLITE_ROW) {
        Details += reinterpret_cast<const char*>(sqlite3_column_text(Statement, 3));
        Details += "; ";
    }
    sqlite3_finalize(Statement);
    sqlite3_close(Connection);
    return Details;
}

inline void WriteFile(const std::string& Path, const std::string& Content) {
    std::ofstream File(Path, std::ios::binary);
    File << Content;
    ASSERT_TRUE(File.good()) << Path;
}

inline std::string ReadFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), {}};
}

// Whether this process holds a file descriptor on the file at Path.
inline bool IsOpenHere(const std::string& Path) {
    std::error_code Error;
    const auto Target = std::filesystem::canonical(Path, Error);
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code Ignored;
        if (!Error && std::filesystem::read_symlink(Entry.path(), Ignored) == Target) {
            return true;
        }
    }
    return false;
}

// Changes the current directory for one test and changes it back.
class TCurrentDirectory {
public:
    explicit TCurrentDirectory(const std::filesystem::path& Path)
        : FPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(Path);
    }
    ~TCurrentDirectory() { std::filesystem::current_path(FPrevious); }
    TCurrentDirectory(const TCurrentDirectory&) = delete;
    TCurrentDirectory& operator=(const TCurrentDirectory&) = delete;

private:
    std::filesystem::path FPrevious;
};
