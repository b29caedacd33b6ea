/*
 * Opens a connection and runs row-less statements through one reusable slot: Execute compiles into
 * FStatement, then steps it once. The statement stays in the slot until the next Prepare or
 * destruction. Cursors from Query share only the connection and report SQLite's errors through
 * RaiseError.
 */
#include "SqliteDatabase.h"

#include "SqliteException.h"
#include "SqliteQueryResults.h"

TSqliteDatabase::TSqliteDatabase(const std::string& FileName) {
    sqlite3* Opened = nullptr;
    const int Result = sqlite3_open(FileName.c_str(), &Opened);
    // sqlite3_open hands back a handle even when it fails; own it first.
    FHandle.reset(Opened);
    if (Result != SQLITE_OK) {
        throw ESqliteException("Failed to open database \"" + FileName + "\"");
    }
    // Step results are not examined: a pragma that fails to run is harmless.
    Execute("pragma synchronous = off");
    Execute("pragma temp_store = memory");
}

TSqliteDatabase::~TSqliteDatabase() = default;

int TSqliteDatabase::Execute(const std::string& SQL) {
    Prepare(SQL);
    return Step();
}

std::unique_ptr<TSqliteQueryResults> TSqliteDatabase::Query(const std::string& SQL) {
    return std::make_unique<TSqliteQueryResults>(*this, SQL);
}

void TSqliteDatabase::RaiseError(const std::string& SQL) const {
    // Copied at once, because a later SQLite call on this connection may overwrite the message.
    std::string Message = sqlite3_errmsg(FHandle.get());
    if (!SQL.empty()) {
        Message = "Error: " + Message + "\r\n\r\n" + SQL;
    }
    throw ESqliteException(Message);
}

void TSqliteDatabase::Prepare(const std::string& SQL) {
    ReleaseStatement();
    sqlite3_stmt* Compiled = nullptr;
    const int Result = sqlite3_prepare(FHandle.get(), SQL.c_str(), -1, &Compiled, nullptr);
    // Null after a failed compile, but also for empty SQL, which gives SQLITE_OK; Step then
    // returns SQLITE_MISUSE.
    FStatement.reset(Compiled);
    if (Result != SQLITE_OK) {
        RaiseError(SQL);
    }
}

int TSqliteDatabase::Step() {
    return sqlite3_step(FStatement.get());
}

void TSqliteDatabase::ReleaseStatement() noexcept {
    FStatement.reset();
}
