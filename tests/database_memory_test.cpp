// A value SQLite cannot render for lack of memory must surface as a failure,
// not as an empty name.
#include "SqliteDatabase.h"
#include "SqliteException.h"
#include "SqliteQueryResults.h"
#include "TestSupport.h"

#include <atomic>
#include <cstdlib>

namespace {

// While true, both functions below return null, which SQLite treats as running out of memory.
std::atomic<bool> FailAllocations{false};
sqlite3_mem_methods Default{};

void* FailingMalloc(int Size) {
    return FailAllocations ? nullptr : Default.xMalloc(Size);
}
void* FailingRealloc(void* Old, int Size) {
    return FailAllocations ? nullptr : Default.xRealloc(Old, Size);
}

class MemoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SQLite accepts these sqlite3_config calls only while it is shut down, so they sit
        // between this call and sqlite3_initialize.
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &Default);
        // Copying the defaults keeps the matching free and size functions for the two replaced
        // members.
        sqlite3_mem_methods Failing = Default;
        Failing.xMalloc = FailingMalloc;
        Failing.xRealloc = FailingRealloc;
        sqlite3_config(SQLITE_CONFIG_MALLOC, &Failing);
        // Without lookaside every allocation reaches the allocator above.
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
        sqlite3_initialize();
    }
    TTemporaryFolder Folder;
};

} // namespace

TEST_F(MemoryTest, NumberThatCannotBeRenderedRaises) {
    TSqliteDatabase Database(Folder.File("memory.db3"));
    const auto Results = Database.Query("SELECT 1, 12345678901234");
    ASSERT_FALSE(Results->Eof());
    // Set only once the cursor is on its row, so the first allocation to fail is one made while
    // turning the number into text.
    FailAllocations = true;
    bool Raised = false;
    try {
        Results->FieldAsString(1);
    } catch (const ESqliteException& Error) {
        Raised = true;
        FailAllocations = false;
        EXPECT_EQ(Error.Message(), "out of memory");
    }
    // Also reached when nothing was thrown, so later SQLite calls get memory again.
    FailAllocations = false;
    EXPECT_TRUE(Raised);
    // The same row stays readable after the failure.
    EXPECT_EQ(Results->FieldAsString(0), "1");
}
