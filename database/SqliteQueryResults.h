#pragma once

#include "SqliteHandles.h"

#include <string>

class TSqliteDatabase;

// A forward-only cursor over the rows of one query, on a statement of its
// own. Made by TSqliteDatabase::Query; it must die before its connection.
class TSqliteQueryResults {
public:
    // Compiles SQL on Database and steps once, so that the first row (if
    // any) is current. Throws ESqliteException when the SQL does not compile
    // or the step fails; the connection's own statement is left alone.
    TSqliteQueryResults(TSqliteDatabase& Database, const std::string& SQL);
    ~TSqliteQueryResults();

    TSqliteQueryResults(const TSqliteQueryResults&) = delete;
    TSqliteQueryResults& operator=(const TSqliteQueryResults&) = delete;

    // Moves to the next row. Throws ESqliteException with the connection's
    // message when the step fails (a locked, busy or damaged database); the
    // cursor is then at its end.
    void Next();
    bool Eof() const noexcept { return FEof; }

    // The column's bytes exactly as SQLite renders them as text; a NULL is
    // the empty string. Throws ESqliteException for an index outside the
    // result columns, and when SQLite cannot render a value (out of memory).
    std::string FieldAsString(int Index) const;
    // The size of that text in bytes. Throws ESqliteException for an index
    // outside the result columns.
    int FieldSize(int Index) const;

private:
    void CheckColumn(int Index) const;

    TSqliteDatabase& FDatabase;
    TSqliteStatementHandle FStatement;
    bool FEof = false;
};
