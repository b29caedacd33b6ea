/*
 * Checks the SQLite connection and its cursor against real files in a temporary folder. The
 * fixture prepares one table with one row, and the tests open their own connections to it. Execute
 * runs a statement, leaves it open on the connection until the next Execute, and returns a step
 * error as a code. Query returns a separate cursor that already stands on its first row, and it
 * raises a step error instead. SQL that does not compile raises from both. Two tests use a second
 * connection to lock the file against the first.
 */
#include "SqliteDatabase.h"
#include "SqliteException.h"
#include "SqliteQueryResults.h"
#include "TestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <vector>

namespace {

// The statements still open on a connection, oldest first.
std::vector<std::string> OpenStatements(sqlite3* Connection) {
    std::vector<std::string> Texts;
    // Passing null asks for the first statement, and passing a statement asks for the one after
    // it, until null ends the walk.
    for (sqlite3_stmt* S = sqlite3_next_stmt(Connection, nullptr); S != nullptr;
         S = sqlite3_next_stmt(Connection, S)) {
        Texts.emplace_back(sqlite3_sql(S));
    }
    return Texts;
}

// Runs Action and returns the text of the ESqliteException it raises. When nothing is raised the
// test is marked as failed and an empty string comes back; an exception of another type passes
// through to the caller.
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const ESqliteException& Error) {
        return Error.Message();
    }
    ADD_FAILURE() << "no ESqliteException was raised";
    return {};
}

class DatabaseTest : public ::testing::Test {
protected:
    TTemporaryFolder Folder;
    // Folder must be declared first, because this initializer uses it.
    std::string NamesFile = Folder.File("names.db3");

    void SetUp() override {
        RunSql(NamesFile, "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, cat_color TEXT, name);"
                          "INSERT INTO cat_name (cat_color, name) VALUES ('Black', 'Salem');");
    }
};

} // namespace

TEST_F(DatabaseTest, MissingFileIsCreatedEmpty) {
    const std::string Missing = Folder.File("new.db3");
    TSqliteDatabase Database(Missing);
    EXPECT_TRUE(std::filesystem::exists(Missing));
    EXPECT_EQ(std::filesystem::file_size(Missing), 0u);
}

TEST_F(DatabaseTest, RelativeNameResolvesAgainstCurrentDirectory) {
    TCurrentDirectory Here(Folder.Path());
    TSqliteDatabase Database("quillaby.db3");
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() / "quillaby.db3"));
}

TEST_F(DatabaseTest, NameInMissingFolderFailsWithTheNameAsPassed) {
    TCurrentDirectory Here(Folder.Path());
    // One relative and one absolute name: the message must quote either as it was given, not as a
    // resolved path.
    for (const std::string& Name :
         std::vector<std::string>{"no-such-folder/quillaby.db3", Folder.File("gone/x.db3")}) {
        const std::string Message = MessageOf([&] { TSqliteDatabase Database(Name); });
        EXPECT_EQ(Message, "Failed to open database \"" + Name + "\"");
    }
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "no-such-folder"));
}

TEST_F(DatabaseTest, FileThatIsNotADatabaseFailsOnTheFirstPragma) {
    const std::string Text = Folder.File("notes.txt");
    // Opening does not look at the content, so the first statement that reads the file is the one
    // to fail, and its SQL ends the message.
    WriteFile(Text, std::string(4096, 'x'));
    const std::string Message = MessageOf([&] { TSqliteDatabase Database(Text); });
    EXPECT_EQ(Message, "Error: file is not a database\r\n\r\npragma synchronous = off");
    // Torn down completely: nothing holds the file.
    EXPECT_FALSE(IsOpenHere(Text));
}

TEST_F(DatabaseTest, OpeningAppliesBothPragmasAndKeepsTheLastStatement) {
    TSqliteDatabase Database(NamesFile);
    EXPECT_EQ(OpenStatements(Database.Handle()),
              std::vector<std::string>{"pragma temp_store = memory"});
    // SQLite reports these settings as numbers: 0 for synchronous off, and 2 for temporary storage
    // in memory.
    EXPECT_EQ(Database.Query("pragma synchronous")->FieldAsString(0), "0");
    EXPECT_EQ(Database.Query("pragma temp_store")->FieldAsString(0), "2");
}

TEST_F(DatabaseTest, PragmasStepToDone) {
    TSqliteDatabase Database(NamesFile);
    EXPECT_EQ(Database.Execute("pragma synchronous = off"), SQLITE_DONE);
    EXPECT_EQ(Database.Execute("pragma temp_store = memory"), SQLITE_DONE);
}

TEST_F(DatabaseTest, WriteProtectedFileOpensReadOnly) {
    // Root writes through permission bits, so there the file is made
    // immutable instead, where the file system allows it.
    const bool IsRoot = geteuid() == 0;
    // The file's original flags, set only once the immutable flag is really in place. Empty means
    // there is nothing to undo.
    std::optional<int> Flags;
    if (IsRoot) {
        const int Fd = open(NamesFile.c_str(), O_RDONLY);
        int Current = 0;
        if (Fd >= 0 && ioctl(Fd, FS_IOC_GETFLAGS, &Current) == 0) {
            // Adds one bit and keeps the others, so that restoring Current brings back the exact
            // earlier state.
            int Immutable = Current | FS_IMMUTABLE_FL;
            if (ioctl(Fd, FS_IOC_SETFLAGS, &Immutable) == 0) {
                Flags = Current;
            }
        }
        if (Fd >= 0) {
            close(Fd);
        }
        if (!Flags) {
            GTEST_SKIP() << "cannot write-protect a file for root here";
        }
    } else {
        std::filesystem::permissions(NamesFile, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read);
    }
    // Must run before the fixture removes its folder, since even root cannot delete an immutable
    // file. For other users it does nothing: deleting a file depends on the rights of its folder,
    // not on its own.
    const auto Restore = [&] {
        if (Flags) {
            const int Fd = open(NamesFile.c_str(), O_RDONLY);
            ioctl(Fd, FS_IOC_SETFLAGS, &*Flags);
            close(Fd);
        }
    };
    try {
        TSqliteDatabase Database(NamesFile);
        // SQLite falls back to a read-only connection when the file cannot be opened for writing;
        // 1 means read-only.
        EXPECT_EQ(sqlite3_db_readonly(Database.Handle(), "main"), 1);
        EXPECT_EQ(Database.Query("SELECT name FROM cat_name")->FieldAsString(0), "Salem");
    } catch (...) {
        // An exception would otherwise leave the file immutable. Rethrowing lets the test
        // framework still report it.
        Restore();
        throw;
    }
    Restore();
}

TEST_F(DatabaseTest, CompileFailureMessageHasThreeParts) {
    TSqliteDatabase Database(NamesFile);
    // The message is "Error: " with SQLite's text, then an empty line made of two CR LF pairs,
    // then the SQL exactly as passed.
    const std::string Sql = "SELECT * FROM missing_table WHERE name LIKE 'x'";
    EXPECT_EQ(MessageOf([&] { Database.Execute(Sql); }),
              "Error: no such table: missing_table\r\n\r\n" + Sql);
    EXPECT_EQ(MessageOf([&] { Database.Query(Sql); }),
              "Error: no such table: missing_table\r\n\r\n" + Sql);
}

TEST_F(DatabaseTest, RaiseErrorWithoutSqlIsSqliteTextAlone) {
    TSqliteDatabase Database(NamesFile);
    // Leaves the statement on a row, which gives the connection a known status to report although
    // nothing has failed.
    ASSERT_EQ(Database.Execute("SELECT * FROM cat_name"), SQLITE_ROW);
    // Copied at once, because SQLite may overwrite its own buffer on a later call.
    const std::string Text = sqlite3_errmsg(Database.Handle());
    EXPECT_EQ(MessageOf([&] { Database.RaiseError(""); }), Text);
    EXPECT_EQ(MessageOf([&] { Database.RaiseError("x"); }), "Error: " + Text + "\r\n\r\nx");
}

TEST_F(DatabaseTest, FailedExecuteLeavesNoStatementAndAUsableConnection) {
    TSqliteDatabase Database(NamesFile);
    EXPECT_THROW(Database.Execute("SELEKT 1"), ESqliteException);
    EXPECT_TRUE(OpenStatements(Database.Handle()).empty());
    EXPECT_EQ(Database.Execute("SELECT 1"), SQLITE_ROW);
}

TEST_F(DatabaseTest, FailedCursorLeavesTheConnectionsStatementUntouched) {
    TSqliteDatabase Database(NamesFile);
    // The connection's own statement, left open by the constructor. After the failed Query it must
    // still be the first in the list, with none after it.
    sqlite3_stmt* Before = sqlite3_next_stmt(Database.Handle(), nullptr);
    EXPECT_THROW(Database.Query("SELECT * FROM nowhere"), ESqliteException);
    EXPECT_EQ(sqlite3_next_stmt(Database.Handle(), nullptr), Before);
    EXPECT_EQ(sqlite3_next_stmt(Database.Handle(), Before), nullptr);
}

TEST_F(DatabaseTest, ExecuteFinalizesThePreviousStatement) {
    TSqliteDatabase Database(NamesFile);
    Database.Execute("SELECT 1");
    Database.Execute("SELECT 2");
    EXPECT_EQ(OpenStatements(Database.Handle()), std::vector<std::string>{"SELECT 2"});
}

TEST_F(DatabaseTest, DestroyFinalizesThenCloses) {
    {
        TSqliteDatabase Database(NamesFile);
        // Holds the file's lock for as long as the connection stays open.
        ASSERT_EQ(Database.Execute("BEGIN EXCLUSIVE"), SQLITE_DONE);
    }
    // Takes the same lock from another connection, which works only if the first one has really
    // closed. An unfinalized statement would keep sqlite3_close from closing it.
    RunSql(NamesFile, "BEGIN EXCLUSIVE; COMMIT;");
}

TEST_F(DatabaseTest, StepErrorIsReturnedNotRaised) {
    TSqliteDatabase Database(NamesFile);
    // Both connections are open before the lock is taken, so only the INSERT below runs into it.
    TSqliteDatabase Holder(NamesFile);
    ASSERT_EQ(Holder.Execute("BEGIN EXCLUSIVE"), SQLITE_DONE);
    EXPECT_EQ(Database.Execute("INSERT INTO cat_name (name) VALUES ('Onyx')"), SQLITE_BUSY);
}

// Cursor

TEST_F(DatabaseTest, CursorWithoutRowsStartsAtTheEnd) {
    TSqliteDatabase Database(NamesFile);
    // The cursor takes its first step inside Query, so Eof is already known before Next is ever
    // called.
    const auto Results = Database.Query("SELECT * FROM cat_name WHERE cat_color = 'Grey'");
    EXPECT_TRUE(Results->Eof());
}

TEST_F(DatabaseTest, CursorStartsOnTheFirstRow) {
    TSqliteDatabase Database(NamesFile);
    const auto Results = Database.Query("SELECT * FROM cat_name LIMIT 1");
    ASSERT_FALSE(Results->Eof());
    // Columns count from 0 in table order: id is 0, cat_color is 1 and name is 2.
    EXPECT_EQ(Results->FieldAsString(2), "Salem");
    Results->Next();
    EXPECT_TRUE(Results->Eof());
}

// One value to select and the text it must come back as. Expected is a std::string, not a pointer,
// because a blob may contain zero bytes.
struct TFieldCase {
    const char* Label;
    const char* Value; // an SQL expression
    std::string Expected;
    // The test framework finds this by argument type and prints the label rather than the raw
    // bytes of the struct.
    friend void PrintTo(const TFieldCase& Case, std::ostream* Out) { *Out << Case.Label; }
};

class FieldAsStringTest : public DatabaseTest, public ::testing::WithParamInterface<TFieldCase> {};

TEST_P(FieldAsStringTest, ReturnsTheColumnsBytes) {
    TSqliteDatabase Database(NamesFile);
    const auto Results = Database.Query(std::string("SELECT ") + GetParam().Value);
    ASSERT_FALSE(Results->Eof());
    // The size is in bytes of the text form, not in characters or storage width. The Utf8 case has
    // 7 characters in 4 + 2 + 1 + 3 = 10 bytes, and the integer 42 has size 2.
    EXPECT_EQ(Results->FieldSize(0), static_cast<int>(GetParam().Expected.size()));
    EXPECT_EQ(Results->FieldAsString(0), GetParam().Expected);
}

using namespace std::string_literals;
// The s suffix on the blob's expected value keeps all five bytes; a plain literal would be cut at
// its first zero, leaving "A". NULL and empty values both yield an empty string. The labels become
// part of the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldAsStringTest,
    ::testing::Values(TFieldCase{"Null", "NULL", ""}, TFieldCase{"EmptyText", "''", ""},
                      TFieldCase{"Text", "'Salem'", "Salem"},
                      TFieldCase{"Utf8", "'Chlo\xC3\xA9 \xE7\x8C\xAB'",
                                 "Chlo\xC3\xA9 \xE7\x8C\xAB"},
                      TFieldCase{"BlobWithZeroBytes", "X'4100420000'", "A\0B\0\0"s},
                      TFieldCase{"EmptyBlob", "X''", ""}, TFieldCase{"Integer", "42", "42"},
                      TFieldCase{"Real", "1.5", "1.5"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(DatabaseTest, ColumnOutsideTheResultRaises) {
    TSqliteDatabase Database(NamesFile);
    const auto Results = Database.Query("SELECT id, cat_color FROM cat_name");
    ASSERT_FALSE(Results->Eof());
    // Two columns make 0 and 1 the valid indexes, so -1 and 2 are the nearest ones outside on
    // either side.
    for (const int Index : {-1, 2, 100}) {
        EXPECT_THROW(Results->FieldAsString(Index), ESqliteException) << Index;
        EXPECT_THROW(Results->FieldSize(Index), ESqliteException) << Index;
    }
}

TEST_F(DatabaseTest, LockedDatabaseRaisesInsteadOfLookingEmpty) {
    TSqliteDatabase Database(NamesFile);
    TSqliteDatabase Holder(NamesFile);
    ASSERT_EQ(Holder.Execute("BEGIN EXCLUSIVE"), SQLITE_DONE);
    ASSERT_EQ(Holder.Execute("INSERT INTO cat_name (name) VALUES ('Onyx')"), SQLITE_DONE);
    // An empty cursor would look just like a table without rows, so the busy first step has to
    // raise.
    EXPECT_EQ(MessageOf([&] { Database.Query("SELECT * FROM cat_name"); }), "database is locked");
}

TEST_F(DatabaseTest, FailingStepMidwayRaisesAndEndsTheCursor) {
    // The second value is the smallest 64-bit integer. It is written as a subtraction because
    // 9223372036854775808 alone does not fit and would be read as a real number. Its absolute
    // value does not fit either, so abs fails on that row.
    RunSql(NamesFile, "INSERT INTO cat_name (cat_color, name) VALUES ('Grey', 1),"
                      "('Grey', -9223372036854775807 - 1)");
    TSqliteDatabase Database(NamesFile);
    // Ordering by id puts the row with 1 first, so the cursor starts well and fails only on the
    // step to the second row.
    const auto Results =
        Database.Query("SELECT abs(name) FROM cat_name WHERE cat_color = 'Grey' ORDER BY id");
    ASSERT_FALSE(Results->Eof());
    EXPECT_EQ(Results->FieldAsString(0), "1");
    EXPECT_EQ(MessageOf([&] { Results->Next(); }), "integer overflow");
    EXPECT_TRUE(Results->Eof());
    // The query does not start over from its first row.
    EXPECT_THROW(Results->Next(), ESqliteException);
    EXPECT_TRUE(Results->Eof());
}
