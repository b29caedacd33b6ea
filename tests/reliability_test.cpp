// Faults the program meets outside the test bench: a file locked by another
// program, a damaged or foreign file, and long sessions that must neither
// write to the names nor hold on to files and memory.
#include "Categories.h"
#include "GenerateName.h"
#include "NameDatabaseWriter.h"
#include "SqliteException.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CategoryTotal = static_cast<int>(CategoryCount);

// AddressSanitizer keeps freed memory in quarantine, so resident size grows
// without a leak.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::size_t OpenFileCount() {
    std::size_t Count = 0;
    for ([[maybe_unused]] const auto& Entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++Count;
    }
    return Count;
}

long ResidentBytes() {
    std::ifstream Statm("/proc/self/statm");
    long Size = 0;
    long Resident = 0;
    Statm >> Size >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
}

// Another program's connection, straight through SQLite.
class TOtherConnection {
public:
    explicit TOtherConnection(const std::string& Path) {
        sqlite3* Opened = nullptr;
        sqlite3_open(Path.c_str(), &Opened);
        FHandle.reset(Opened);
    }
    int Run(const char* Sql) { return sqlite3_exec(FHandle.get(), Sql, nullptr, nullptr, nullptr); }

private:
    TSqliteConnectionHandle FHandle;
};

class ReliabilityTest : public ::testing::Test {
protected:
    TTemporaryFolder Folder;
    std::string NamesFile = Folder.File("quillaby.db3");

    // A name database as the build writes it, with NamesEach names in every
    // category.
    void WriteNames(const std::string& Path, int NamesEach) {
        std::vector<TNameRow> Rows;
        for (std::size_t I = 1; I < Categories.size(); ++I) {
            const std::string Category(Categories[I].ListText);
            for (int N = 1; N <= NamesEach; ++N) {
                Rows.push_back({Category, Category + " " + std::to_string(N), N});
            }
        }
        WriteNameDatabase(Rows, Path);
    }

    void SetUp() override { WriteNames(NamesFile, 5); }

    void DrawEvery(TSqliteDatabase& Database, int Draws) {
        for (int I = 0; I < Draws; ++I) {
            ASSERT_TRUE(GenerateName(&Database, I % CategoryTotal).has_value()) << I;
        }
    }
};

} // namespace

TEST_F(ReliabilityTest, LockedDatabaseFailsAtOnceAndRecoversWhenReleased) {
    TSqliteDatabase Database(NamesFile);
    ASSERT_TRUE(GenerateName(&Database, 0).has_value());
    {
        TOtherConnection Writer(NamesFile);
        ASSERT_EQ(Writer.Run("BEGIN EXCLUSIVE"), SQLITE_OK);
        for (int Index = 0; Index < CategoryTotal; ++Index) {
            // The window waits on this call: a busy timeout would freeze it.
            const auto Start = std::chrono::steady_clock::now();
            EXPECT_THROW(GenerateName(&Database, Index), ESqliteException) << Index;
            EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(250))
                << Index;
        }
    }
    for (int Index = 0; Index < CategoryTotal; ++Index) {
        EXPECT_TRUE(GenerateName(&Database, Index).has_value()) << Index;
    }
}

TEST_F(ReliabilityTest, OpeningALockedDatabaseFailsAtOnce) {
    TOtherConnection Writer(NamesFile);
    ASSERT_EQ(Writer.Run("BEGIN EXCLUSIVE"), SQLITE_OK);
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_THROW(TSqliteDatabase Database(NamesFile), ESqliteException);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(250));
}

namespace {

struct TBrokenFileCase {
    const char* Label;
    // Makes the broken file at Path from a good name database at Good.
    void (*Make)(const std::string& Good, const std::string& Path);
    bool OpenFails;
    friend void PrintTo(const TBrokenFileCase& Case, std::ostream* Out) { *Out << Case.Label; }
};

class BrokenFileTest : public ReliabilityTest,
                       public ::testing::WithParamInterface<TBrokenFileCase> {};

} // namespace

// Whatever is wrong with the file, the program meets ESqliteException and
// nothing else, draws no name from it, leaves it as it was and holds no file
// open afterwards.
TEST_P(BrokenFileTest, FailsWithSqliteErrorsAndLeavesTheFileAlone) {
    const std::string Good = Folder.File("good.db3");
    WriteNames(Good, 200);
    const std::string Broken = Folder.File("broken.db3");
    GetParam().Make(Good, Broken);
    const std::string Before = ReadFile(Broken);
    const std::size_t FilesBefore = OpenFileCount();

    std::optional<TSqliteDatabase> Database;
    try {
        Database.emplace(Broken);
    } catch (const ESqliteException&) {
    }
    EXPECT_EQ(!Database, GetParam().OpenFails);
    if (Database) {
        for (int Index = 0; Index < CategoryTotal; ++Index) {
            EXPECT_THROW(GenerateName(&*Database, Index), ESqliteException) << Index;
        }
        Database.reset();
    }

    EXPECT_EQ(OpenFileCount(), FilesBefore);
    EXPECT_TRUE(ReadFile(Broken) == Before) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(Broken + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(TBrokenFileCase{"NotADatabase",
                                      [](const std::string&, const std::string& Path) {
                                          WriteFile(Path,
                                                    "Black, Salem\nLong Hair, Sir Fluffington\n");
                                      },
                                      true},
                      TBrokenFileCase{"CutInHalf",
                                      [](const std::string& Good, const std::string& Path) {
                                          const std::string Whole = ReadFile(Good);
                                          ASSERT_GT(Whole.size(), 8u * 4096u) << "too small to cut";
                                          WriteFile(Path, Whole.substr(0, Whole.size() / 2));
                                      },
                                      true},
                      TBrokenFileCase{"TwoColumns",
                                      [](const std::string&, const std::string& Path) {
                                          std::string Sql =
                                              "CREATE TABLE cat_name (cat_color TEXT, name TEXT);";
                                          for (std::size_t I = 1; I < Categories.size(); ++I) {
                                              Sql += "INSERT INTO cat_name VALUES ('" +
                                                     std::string(Categories[I].ListText) +
                                                     "', 'Salem');";
                                          }
                                          RunSql(Path, Sql);
                                      },
                                      false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(ReliabilityTest, WholeSessionLeavesTheFileByteForByte) {
    const std::string Before = ReadFile(NamesFile);
    {
        TSqliteDatabase Database(NamesFile);
        DrawEvery(Database, 50 * CategoryTotal);
    }
    EXPECT_TRUE(ReadFile(NamesFile) == Before) << "the names file was written to";
    // Nothing beside it either: no journal, no write-ahead log.
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path())) {
        Files.push_back(Entry.path().filename().string());
    }
    EXPECT_EQ(Files, std::vector<std::string>{"quillaby.db3"});
}

TEST_F(ReliabilityTest, LongRunHoldsNoMoreFilesOrMemory) {
    // Valgrind runs each draw dozens of times slower and finds leaks itself.
    const bool Valgrind = UnderValgrind();
    const int WarmUp = Valgrind ? 500 : 10'000;
    const int Draws = Valgrind ? 5'000 : 100'000;

    TSqliteDatabase Database(NamesFile);
    DrawEvery(Database, WarmUp);
    const std::size_t FilesBefore = OpenFileCount();
    const long MemoryBefore = ResidentBytes();
    DrawEvery(Database, Draws);

    EXPECT_EQ(OpenFileCount(), FilesBefore);
    if (!Valgrind && !UnderAddressSanitizer()) {
        // One lost allocation a draw would be several megabytes by now.
        EXPECT_LE(ResidentBytes() - MemoryBefore, 1024 * 1024) << "bytes grown";
    }
}
