/*
 * Builds an SQLite file from the rows and swaps it in for the target with one rename.
 * WriteNameDatabase owns a TTemporaryFile, lets Write fill it inside a single transaction, and
 * moves it only after Write has returned and its local handles are gone. A failure on the way
 * throws, and the temporary file's destructor then tries to delete the partial file.
 */
#include "NameDatabaseWriter.h"

#include "Exception.h"
#include "SqliteHandles.h"

#include <filesystem>
#include <system_error>

namespace {

// The category is compared without regard to the case of ASCII letters, and
// the index carries the same collation so that LIKE can search it.
constexpr const char* Schema = R"(
CREATE TABLE cat_name (
    id INTEGER PRIMARY KEY,
    cat_color TEXT NOT NULL COLLATE NOCASE,
    name TEXT NOT NULL
);
CREATE INDEX cat_name_cat_color ON cat_name (cat_color);
)";

constexpr const char* Insert = "INSERT INTO cat_name (cat_color, name) VALUES (?1, ?2)";

class TTemporaryFile {
public:
    // Clears leftovers of an interrupted run first: with an old complete file still there, CREATE
    // TABLE would fail because cat_name exists.
    explicit TTemporaryFile(std::filesystem::path Path) : FPath(std::move(Path)) { Remove(); }
    ~TTemporaryFile() {
        if (!FKept) {
            Remove();
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    void MoveTo(const std::filesystem::path& Target) {
        std::filesystem::rename(FPath, Target);
        // Reached only if rename did not throw, so after a failed rename the destructor still
        // removes the partial file.
        FKept = true;
    }

private:
    void Remove() noexcept {
        std::error_code Ignored;
        std::filesystem::remove(FPath, Ignored);
        // SQLite keeps its rollback journal under this name; a stale one could be played back into
        // a new database at the same path.
        std::filesystem::remove(FPath.string() + "-journal", Ignored);
    }

    std::filesystem::path FPath;
    bool FKept = false;
};

[[noreturn]] void Fail(sqlite3* Connection, const std::filesystem::path& Path) {
    throw Exception(Path.string() + ": " + sqlite3_errmsg(Connection));
}

void Run(sqlite3* Connection, const char* Sql, const std::filesystem::path& Path) {
    if (sqlite3_exec(Connection, Sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(Connection, Path);
    }
}

void Write(const std::vector<TNameRow>& Rows, const std::filesystem::path& Path) {
    sqlite3* Opened = nullptr;
    const int OpenResult = sqlite3_open_v2(Path.string().c_str(), &Opened,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes the handle before the result is checked, since SQLite usually hands back a connection
    // even when opening fails; it is null only when memory runs out.
    const TSqliteConnectionHandle Connection(Opened);
    if (OpenResult != SQLITE_OK) {
        throw Exception(Path.string() + ": cannot be created: " +
                        (Opened ? sqlite3_errmsg(Opened) : sqlite3_errstr(OpenResult)));
    }
    Run(Connection.get(), "BEGIN", Path);
    Run(Connection.get(), Schema, Path);

    sqlite3_stmt* Compiled = nullptr;
    if (sqlite3_prepare_v2(Connection.get(), Insert, -1, &Compiled, nullptr) != SQLITE_OK) {
        Fail(Connection.get(), Path);
    }
    const TSqliteStatementHandle Statement(Compiled);
    // SQLITE_STATIC makes SQLite keep pointers into Rows instead of copying, so the strings must
    // stay unchanged while they are bound. The reset readies the statement for the next row.
    for (const TNameRow& Row : Rows) {
        // Values are bound, never pasted into the SQL.
        if (sqlite3_bind_text(Statement.get(), 1, Row.Category.data(),
                              static_cast<int>(Row.Category.size()), SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_bind_text(Statement.get(), 2, Row.Name.data(),
                              static_cast<int>(Row.Name.size()), SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_step(Statement.get()) != SQLITE_DONE ||
            sqlite3_reset(Statement.get()) != SQLITE_OK) {
            Fail(Connection.get(), Path);
        }
    }
    Run(Connection.get(), "COMMIT", Path);
}

} // namespace

void WriteNameDatabase(const std::vector<TNameRow>& Rows, const std::string& FileName) {
    const std::filesystem::path Target(FileName);
    TTemporaryFile Temporary(Target.string() + ".partial");
    Write(Rows, Temporary.Path());
    try {
        Temporary.MoveTo(Target);
    } catch (const std::filesystem::filesystem_error& Error) {
        throw Exception(FileName + ": cannot be replaced: " + Error.code().message());
    }
}
