/*
 * Tests the category table and the random drawing of names against a small SQLite database built
 * afresh for each NamesTest. The fixture fills cat_name with predictable rows; some tests then
 * alter them through RunSql before opening a TSqliteDatabase on the same file, so that
 * GenerateName meets the altered table. Names begin with their category, so a draw shows where it
 * came from. The index given to GenerateName is a position in Categories, where 0 filters nothing.
 */
#include "Categories.h"
#include "Exception.h"
#include "GenerateName.h"
#include "SqliteException.h"
#include "TestSupport.h"

#include <map>
#include <set>

namespace {

using namespace std::string_literals;

class NamesTest : public ::testing::Test {
protected:
    // Must stay declared before NamesFile, whose initializer calls Folder.File.
    TTemporaryFolder Folder;
    std::string NamesFile = Folder.File("quillaby.db3");

    // A name table with three names for every category, called
    // "<category> 1" to "<category> 3".
    void SetUp() override {
        std::string Sql = "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, "
                          "cat_color TEXT NOT NULL, name TEXT);";
        // Starts at 1 because entry 0, "-- Any --", is no category a row can carry. The other 16
        // entries give 48 rows.
        for (std::size_t I = 1; I < Categories.size(); ++I) {
            const std::string Category(Categories[I].ListText);
            for (int N = 1; N <= 3; ++N) {
                Sql += "INSERT INTO cat_name (cat_color, name) VALUES ('" + Category + "', '" +
                       Category + " " + std::to_string(N) + "');";
            }
        }
        RunSql(NamesFile, Sql);
    }

    // How often each name came up in Draws calls.
    std::map<std::string, int> Draw(TSqliteDatabase& Database, int Index, int Draws) {
        std::map<std::string, int> Counts;
        for (int I = 0; I < Draws; ++I) {
            const auto Name = GenerateName(&Database, Index);
            // ASSERT_TRUE would not compile in a function that returns a value, so a missing name
            // is counted under "(no name)" and the loop goes on.
            EXPECT_TRUE(Name.has_value());
            ++Counts[Name.value_or("(no name)")];
        }
        return Counts;
    }
};

} // namespace

TEST(CategoriesTest, ListTextsInOrder) {
    const std::vector<std::string_view> Expected = {
        "-- Any --", "Asian", "Bengal",    "Black", "Black White", "Calico",
        "Female",    "Grey",  "Long Hair", "Male",  "Orange",      "Persian",
        "Siamese",   "Small", "Stray",     "Tabby", "White"};
    ASSERT_EQ(Categories.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(Categories[I].ListText, Expected[I]) << I;
    }
}

TEST(CategoriesTest, EachQueryFiltersOnItsOwnListText) {
    EXPECT_EQ(Categories[0].Sql, "SELECT * FROM cat_name ORDER BY RANDOM () LIMIT 1");
    for (std::size_t I = 1; I < Categories.size(); ++I) {
        EXPECT_EQ(Categories[I].Sql, "SELECT * FROM cat_name WHERE cat_color LIKE '" +
                                         std::string(Categories[I].ListText) +
                                         "' ORDER BY RANDOM () LIMIT 1");
    }
}

TEST_F(NamesTest, EachCategoryDrawsOnlyItsOwnNames) {
    TSqliteDatabase Database(NamesFile);
    for (int Index = 1; Index < static_cast<int>(Categories.size()); ++Index) {
        const std::string Category(Categories[static_cast<std::size_t>(Index)].ListText);
        // With three equally likely names, the chance that 60 draws miss a given one is (2/3)^60,
        // about 3 in 10^11, so the size check below does not fail by bad luck.
        const auto Counts = Draw(Database, Index, 60);
        // "Black" must not reach "Black White" and the like.
        const std::set<std::string> Own = {Category + " 1", Category + " 2", Category + " 3"};
        for (const auto& [Name, Count] : Counts) {
            EXPECT_TRUE(Own.count(Name)) << Category << " drew " << Name;
        }
        EXPECT_EQ(Counts.size(), 3u) << Category;
    }
}

TEST_F(NamesTest, AnyDrawsFromEveryCategory) {
    TSqliteDatabase Database(NamesFile);
    const auto Counts = Draw(Database, 0, 2000);
    std::set<std::string> Seen;
    for (const auto& Entry : Counts) {
        // Cuts at the last space because categories can hold spaces themselves: "Black White 2"
        // becomes "Black White".
        Seen.insert(Entry.first.substr(0, Entry.first.rfind(' ')));
    }
    EXPECT_EQ(Seen.size(), Categories.size() - 1);
}

TEST_F(NamesTest, DrawsAreSpreadEvenly) {
    RunSql(NamesFile, "INSERT INTO cat_name (cat_color, name) VALUES ('Grey', 'Grey 4')");
    TSqliteDatabase Database(NamesFile);
    const int Draws = 8000;
    // Index 7 is "Grey", which now has four names where the fixture gave it three.
    const auto Counts = Draw(Database, 7, Draws);
    ASSERT_EQ(Counts.size(), 4u);
    // Expected 2000 each, standard deviation about 39: far outside chance.
    for (const auto& [Name, Count] : Counts) {
        // The limits lie 200 from the expected count, about five standard deviations.
        EXPECT_GT(Count, 1800) << Name;
        EXPECT_LT(Count, 2200) << Name;
    }
}

TEST_F(NamesTest, CategoryWithoutRowsGivesNoName) {
    RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Stray'");
    TSqliteDatabase Database(NamesFile);
    // Index 14 is "Stray". No matching row gives nullopt, unlike a row whose name is empty, which
    // gives an empty string.
    EXPECT_EQ(GenerateName(&Database, 14), std::nullopt);
}

TEST_F(NamesTest, CategoryInOtherLetterCaseIsFound) {
    // Only "Tabby 3" keeps the listed spelling, so drawing all three names shows that LIKE ignores
    // ASCII case; a comparison with = would find just one.
    RunSql(NamesFile, "UPDATE cat_name SET cat_color = 'tabby' WHERE name = 'Tabby 1';"
                      "UPDATE cat_name SET cat_color = 'TABBY' WHERE name = 'Tabby 2';");
    TSqliteDatabase Database(NamesFile);
    EXPECT_EQ(Draw(Database, 15, 100).size(), 3u);
}

TEST_F(NamesTest, NullOrEmptyNameIsAnEmptyName) {
    for (const char* Value : {"NULL", "''"}) {
        // Leaves a single "Small" row, so the draw has one possible outcome. The DELETE also
        // clears the row from the previous pass.
        RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Small';"
                          "INSERT INTO cat_name (cat_color, name) VALUES ('Small', " +
                              std::string(Value) + ")");
        TSqliteDatabase Database(NamesFile);
        EXPECT_EQ(GenerateName(&Database, 13), std::optional<std::string>("")) << Value;
    }
}

TEST_F(NamesTest, NameBytesComeBackUnchanged) {
    RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Persian';"
                      "INSERT INTO cat_name (cat_color, name) VALUES "
                      "('Persian', X'53686972696EC3AE00C3A9')");
    TSqliteDatabase Database(NamesFile);
    // The s suffix keeps the full length of the literal; as a plain C string it would end at the
    // \0.
    EXPECT_EQ(GenerateName(&Database, 11), "Shirin\xC3\xAE\0\xC3\xA9"s);
}

TEST_F(NamesTest, NoDatabaseFailsBeforeAnyQuery) {
    EXPECT_THROW(GenerateName(nullptr, 0), Exception);
}

TEST_F(NamesTest, IndexOutsideTheListFails) {
    TSqliteDatabase Database(NamesFile);
    // The last valid index is 16, so 17 is the first one past the end.
    for (const int Index : {-1, 17, 1000}) {
        EXPECT_THROW(GenerateName(&Database, Index), Exception) << Index;
    }
}

TEST_F(NamesTest, DatabaseWithoutNameTableFailsForEveryCategory) {
    // The file does not exist yet. Opening it stands outside EXPECT_THROW, so the error has to
    // come from the query and not from the constructor.
    TSqliteDatabase Database(Folder.File("empty.db3"));
    for (int Index = 0; Index < static_cast<int>(Categories.size()); ++Index) {
        EXPECT_THROW(GenerateName(&Database, Index), ESqliteException) << Index;
    }
}

TEST_F(NamesTest, TableWithoutANameColumnFails) {
    const std::string Narrow = Folder.File("narrow.db3");
    // SELECT * yields only two columns here. The "Black" row matches index 3, so the failure comes
    // from the absent third column and not from an empty result.
    RunSql(Narrow, "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, cat_color TEXT);"
                   "INSERT INTO cat_name (cat_color) VALUES ('Black');");
    TSqliteDatabase Database(Narrow);
    EXPECT_THROW(GenerateName(&Database, 3), ESqliteException);
}
