// The name database the program ships with, as the build wrote it.
#include "Categories.h"
#include "GenerateName.h"
#include "TestSupport.h"

#include <set>

namespace {

class ShippedNamesTest : public ::testing::Test {
protected:
    TTemporaryFolder Folder;
    // A copy, so that nothing here can touch the build's file.
    std::string NamesFile = Folder.File("quillaby.db3");

    // copy_file throws if the source is missing, which fails the test before any draw.
    void SetUp() override { std::filesystem::copy_file(QUILLABY_SHIPPED_DATABASE, NamesFile); }
};

} // namespace

TEST_F(ShippedNamesTest, EveryCategoryDrawsAName) {
    TSqliteDatabase Database(NamesFile);
    for (int Index = 0; Index < static_cast<int>(Categories.size()); ++Index) {
        const auto Name = GenerateName(&Database, Index);
        ASSERT_TRUE(Name.has_value()) << Categories[static_cast<std::size_t>(Index)].ListText;
        EXPECT_FALSE(Name->empty());
    }
}

TEST_F(ShippedNamesTest, EveryCategoryHasAtLeastAHundredNames) {
    TSqliteDatabase Database(NamesFile);
    for (std::size_t I = 1; I < Categories.size(); ++I) {
        // The two zeros move the count to field 2, counted from 0, the place the name has in
        // cat_name. DISTINCT leaves out repeated and NULL names, and = counts only the exact
        // spelling of the category.
        const auto Count = Database.Query("SELECT 0, 0, count(DISTINCT name) FROM cat_name "
                                          "WHERE cat_color = '" +
                                          std::string(Categories[I].ListText) + "'");
        EXPECT_GE(std::stoi(Count->FieldAsString(2)), 100) << Categories[I].ListText;
    }
}

TEST_F(ShippedNamesTest, FilteredDrawsSearchTheIndex) {
    for (std::size_t I = 1; I < Categories.size(); ++I) {
        // Entry 0 is left out because its query has no filter to search by. If the query cannot be
        // prepared, Plan holds SQLite's error text, so the check fails and prints the reason.
        const std::string Plan = QueryPlan(NamesFile, std::string(Categories[I].Sql));
        EXPECT_NE(Plan.find("USING INDEX"), std::string::npos) << Categories[I].ListText << Plan;
    }
}

// Run by scripts/check-install as an ordinary user against the file a
// package installed, which that user cannot write.
TEST(InstalledNames, DrawFromTheInstalledFileInPlace) {
    const char* Installed = std::getenv("QUILLABY_INSTALLED_DATABASE");
    if (Installed == nullptr) {
        GTEST_SKIP() << "QUILLABY_INSTALLED_DATABASE is not set";
    }
    const std::string Before = ReadFile(Installed);
    {
        TSqliteDatabase Database(Installed);
        // sqlite3_db_readonly gives 1 for a read-only database and 0 for a writable one. Root may
        // write the file whatever its permission bits say, so 0 is expected there.
        EXPECT_EQ(sqlite3_db_readonly(Database.Handle(), "main"), geteuid() == 0 ? 0 : 1);
        for (int Index = 0; Index < static_cast<int>(Categories.size()); ++Index) {
            const auto Name = GenerateName(&Database, Index);
            ASSERT_TRUE(Name.has_value()) << Categories[static_cast<std::size_t>(Index)].ListText;
            EXPECT_FALSE(Name->empty());
        }
    }
    // Compared after the block has closed the database, so that a write made on closing would show
    // as well.
    EXPECT_EQ(ReadFile(Installed), Before);
}
