/*
 * Tests the way from a text list of names to the SQLite name database: reading and checking the
 * list, writing the database, and the command-line tool that does both. Reader tests write
 * ListFile and compare the rows returned or the message of the Exception thrown. Writer tests read
 * the result back through a separate read-only SQLite connection, independent of the program's own
 * database class. Tool tests run the executable through the shell and judge it by exit status,
 * error output and the files it leaves.
 */
#include "Categories.h"
#include "Exception.h"
#include "NameDatabaseWriter.h"
#include "NameList.h"
#include "TestSupport.h"

#include <cstdlib>

namespace {

class NameListTest : public ::testing::Test {
protected:
    TTemporaryFolder Folder;
    std::string ListFile = Folder.File("cat-names.txt");
    std::string DatabaseFile = Folder.File("quillaby.db3");

    // Returns the message ReadNameList fails with. If the list is accepted, the test is marked
    // failed and the empty result matches none of the texts callers look for.
    std::string ProblemsWith(const std::string& Content) {
        WriteFile(ListFile, Content);
        try {
            ReadNameList(ListFile);
        } catch (const Exception& Error) {
            return Error.Message();
        }
        ADD_FAILURE() << "accepted: " << Content;
        return {};
    }

    // Single quotes let paths with spaces reach the tool whole. Each run overwrites stderr.txt, so
    // it holds the messages of the last run only.
    int RunTool(const std::string& List, const std::string& Output) {
        const std::string Command = std::string("'") + QUILLABY_NAMESDB_TOOL + "' '" + List +
                                    "' '" + Output + "' 2>'" + Folder.File("stderr.txt") + "'";
        const int Status = std::system(Command.c_str());
        // std::system returns a wait status, not the exit code: on Linux, exit code 1 arrives as
        // 256. The result is -1 when the command did not exit normally.
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    // Gives the first column of the first row. A failed query also ends as "(no row)", so the
    // caller's comparison fails and shows it.
    std::string QueryOne(const std::string& Sql) {
        sqlite3* Connection = nullptr;
        sqlite3_open_v2(DatabaseFile.c_str(), &Connection, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* Statement = nullptr;
        std::string Value = "(no row)";
        if (sqlite3_prepare_v2(Connection, Sql.c_str(), -1, &Statement, nullptr) == SQLITE_OK &&
            sqlite3_step(Statement) == SQLITE_ROW) {
            Value = reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0));
        }
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(Statement);
        sqlite3_close(Connection);
        return Value;
    }
};

} // namespace

TEST_F(NameListTest, ReadsRowsSkippingCommentsAndBlankLines) {
    // Mixes a byte order mark, both kinds of line ending, blanks around fields and a last line
    // without a line break.
    WriteFile(ListFile, "\xEF\xBB\xBF# names\r\n"
                        "Black, Salem\r\n"
                        "\n"
                        "   # indented comment\n"
                        "  Long Hair ,  Sir Fluffington  \n"
                        "Orange, Mr. Marmalade, Esq.\n"
                        "Persian, Shir\xC3\xAEn");
    const auto Rows = ReadNameList(ListFile);
    ASSERT_EQ(Rows.size(), 4u);
    EXPECT_EQ(Rows[0].Category, "Black");
    EXPECT_EQ(Rows[0].Name, "Salem");
    EXPECT_EQ(Rows[0].Line, 2);
    EXPECT_EQ(Rows[1].Category, "Long Hair");
    EXPECT_EQ(Rows[1].Name, "Sir Fluffington");
    // Only the first comma separates; later ones belong to the name.
    EXPECT_EQ(Rows[2].Name, "Mr. Marmalade, Esq.");
    EXPECT_EQ(Rows[3].Name, "Shir\xC3\xAEn");
}

TEST_F(NameListTest, SameNameMayStandInSeveralCategories) {
    WriteFile(ListFile, "Black, Shadow\nGrey, Shadow\n");
    EXPECT_EQ(ReadNameList(ListFile).size(), 2u);
}

// Problem is the start of the message expected after the file and line number. GoogleTest finds
// PrintTo by argument-dependent lookup and shows the label instead of raw bytes.
struct TBadLine {
    const char* Label;
    const char* Line;
    const char* Problem;
    friend void PrintTo(const TBadLine& Case, std::ostream* Out) { *Out << Case.Label; }
};

class BadLineTest : public NameListTest, public ::testing::WithParamInterface<TBadLine> {};

TEST_P(BadLineTest, NamesFileAndLine) {
    const std::string Message =
        ProblemsWith(std::string("# header\nBlack, Salem\n") + GetParam().Line + "\n");
    EXPECT_EQ(Message.rfind(ListFile + ":3: " + GetParam().Problem, 0), 0u) << Message;
}

// Categories must match exactly, so "black" is unknown, while names in a category are compared
// without regard to case, so "SALEM" repeats "Salem". Labels become part of the test names and
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLineTest,
    ::testing::Values(
        TBadLine{"NoComma", "Black Salem", "expected \"Category, Name\", found \"Black Salem\""},
        TBadLine{"UnknownCategory", "Blak, Onyx", "unknown category \"Blak\""},
        TBadLine{"CategoryInOtherCase", "black, Onyx", "unknown category \"black\""},
        TBadLine{"AnyIsNoCategory", "-- Any --, Onyx", "unknown category \"-- Any --\""},
        TBadLine{"EmptyCategory", ", Onyx", "unknown category \"\""},
        TBadLine{"EmptyName", "Black,   ", "empty name for category \"Black\""},
        TBadLine{"Duplicate", "Black, SALEM",
                 "duplicate name \"SALEM\" in category \"Black\" (first on line 2)"},
        TBadLine{"BadUtf8", "Black, Sal\xE9m", "not valid UTF-8 text"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(NameListTest, ReportsEveryBadLine) {
    const std::string Message = ProblemsWith("Black, Salem\nBlak, Onyx\nGrey\n");
    EXPECT_NE(Message.find(ListFile + ":2: "), std::string::npos) << Message;
    EXPECT_NE(Message.find(ListFile + ":3: "), std::string::npos) << Message;
}

TEST_F(NameListTest, ListWithoutNamesIsRefused) {
    EXPECT_NE(ProblemsWith("# nothing yet\n\n").find("holds no names"), std::string::npos);
}

TEST_F(NameListTest, MissingListIsRefused) {
    EXPECT_THROW(ReadNameList(Folder.File("missing.txt")), Exception);
}

TEST_F(NameListTest, WrittenDatabaseHasTheNameThirdAndAnIndexedCategory) {
    WriteNameDatabase({{"Black", "Salem", 1}, {"Grey", "Smokey", 2}}, DatabaseFile);
    // cid counts from 0, so 2 is the third column. Position matters because the category queries
    // use SELECT *.
    EXPECT_EQ(QueryOne("SELECT name FROM pragma_table_info('cat_name') WHERE cid = 2"), "name");
    EXPECT_EQ(QueryOne("SELECT name FROM pragma_table_info('cat_name') WHERE cid = 1"),
              "cat_color");
    EXPECT_EQ(QueryOne("SELECT count(*) FROM cat_name"), "2");
    EXPECT_EQ(QueryOne("SELECT name FROM cat_name WHERE cat_color LIKE 'grey'"), "Smokey");
    // Every filtered query searches the index instead of scanning the table.
    for (std::size_t I = 1; I < Categories.size(); ++I) {
        // SQLite can use an index for a case-insensitive LIKE only if the index compares with
        // NOCASE; with the default collation the plan would be a scan.
        EXPECT_NE(QueryPlan(DatabaseFile, std::string(Categories[I].Sql))
                      .find("SEARCH cat_name USING INDEX cat_name_cat_color"),
                  std::string::npos)
            << Categories[I].ListText;
    }
}

TEST_F(NameListTest, WritingReplacesAnOldDatabaseWhole) {
    WriteNameDatabase({{"Black", "Salem", 1}}, DatabaseFile);
    WriteNameDatabase({{"White", "Snowball", 1}}, DatabaseFile);
    // Had the second write added to the old table, both names would come back.
    EXPECT_EQ(QueryOne("SELECT group_concat(name) FROM cat_name"), "Snowball");
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile + ".partial"));
}

TEST_F(NameListTest, WritingIntoMissingFolderLeavesNothing) {
    const std::string Target = Folder.File("missing/quillaby.db3");
    EXPECT_THROW(WriteNameDatabase({{"Black", "Salem", 1}}, Target), Exception);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "missing"));
}

TEST_F(NameListTest, ToolBuildsTheDatabase) {
    WriteFile(ListFile, "Black, Salem\nWhite, Snowball\n");
    ASSERT_EQ(RunTool(ListFile, DatabaseFile), 0) << ReadFile(Folder.File("stderr.txt"));
    EXPECT_EQ(QueryOne("SELECT count(*) FROM cat_name"), "2");
}

TEST_F(NameListTest, ToolOnBadListReportsAndLeavesNoDatabase) {
    // The good run first puts a database in place, so the last checks show that a failed run also
    // removes the earlier result.
    WriteFile(ListFile, "Black, Salem\n");
    ASSERT_EQ(RunTool(ListFile, DatabaseFile), 0);
    WriteFile(ListFile, "Black, Salem\nBlak, Onyx\n");
    EXPECT_EQ(RunTool(ListFile, DatabaseFile), 1);
    EXPECT_EQ(ReadFile(Folder.File("stderr.txt")).rfind(ListFile + ":2: unknown category", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile));
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile + ".partial"));
}
