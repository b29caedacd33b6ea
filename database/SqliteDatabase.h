#pragma once

#include "SqliteHandles.h"
#include "SqliteQueryResults.h"

#include <memory>
#include <string>

// One open SQLite database file. Opening applies two pragmas; statements that
// return nothing run on the connection's own statement slot, queries run on
// cursors of their own (Query).
class TSqliteDatabase {
public:
    // Opens FileName as given (relative names resolve against the current
    // directory). A missing file is created; a write-protected one opens
    // read-only. Throws ESqliteException when the file does not open or a
    // pragma does not compile; nothing stays open then.
    explicit TSqliteDatabase(const std::string& FileName);
    ~TSqliteDatabase();

    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    // Compiles SQL into the connection's statement and steps it once.
    // Returns SQLite's result code of the step; throws ESqliteException only
    // when the SQL does not compile.
    int Execute(const std::string& SQL);

    // A cursor on this connection, positioned on the first row (or at the
    // end). It must be destroyed before the connection.
    std::unique_ptr<TSqliteQueryResults> Query(const std::string& SQL);

    // Throws ESqliteException with the connection's message, followed by
    // the SQL when it is not empty.
    [[noreturn]] void RaiseError(const std::string& SQL) const;

    // The connection, for cursors compiling on it.
    sqlite3* Handle() const noexcept { return FHandle.get(); }

private:
    void Prepare(const std::string& SQL);
    int Step();
    void ReleaseStatement() noexcept;

    // Declared in this order so that the statement is finalized before the
    // connection closes, also when the constructor fails half-way.
    TSqliteConnectionHandle FHandle;
    TSqliteStatementHandle FStatement;
};
