#include "SqliteQueryResults.h"

#include "SqliteDatabase.h"
#include "SqliteException.h"

#include <cstring>

TSqliteQueryResults::TSqliteQueryResults(TSqliteDatabase& Database, const std::string& SQL)
    : FDatabase(Database) {
    sqlite3_stmt* Compiled = nullptr;
    const int Result = sqlite3_prepare(FDatabase.Handle(), SQL.c_str(), -1, &Compiled, nullptr);
    FStatement.reset(Compiled);
    if (Result != SQLITE_OK) {
        FDatabase.RaiseError(SQL);
    }
    Next();
}

TSqliteQueryResults::~TSqliteQueryResults() = default;

void TSqliteQueryResults::Next() {
    switch (sqlite3_step(FStatement.get())) {
    case SQLITE_ROW:
        FEof = false;
        break;
    case SQLITE_DONE:
        FEof = true;
        break;
    default:
        // A failed step must end the caller's loop, and must not look like
        // "no rows". The legacy interface reports only a general code here;
        // reset moves the real cause into the connection's message.
        FEof = true;
        sqlite3_reset(FStatement.get());
        // Gone too, so that the query cannot start over.
        FStatement.reset();
        FDatabase.RaiseError({});
    }
}

std::string TSqliteQueryResults::FieldAsString(int Index) const {
    // Taken first: a value that SQLite fails to render for lack of memory
    // turns into NULL, and an empty name must not hide that failure.
    CheckColumn(Index);
    const bool IsNull = sqlite3_column_type(FStatement.get(), Index) == SQLITE_NULL;
    const int Size = FieldSize(Index);
    std::string Field(static_cast<std::size_t>(Size), '\0');
    const unsigned char* Text = sqlite3_column_text(FStatement.get(), Index);
    if (Text == nullptr && !IsNull) {
        FDatabase.RaiseError({});
    }
    if (Size > 0) {
        std::memcpy(Field.data(), Text, Field.size());
    }
    return Field;
}

int TSqliteQueryResults::FieldSize(int Index) const {
    CheckColumn(Index);
    return sqlite3_column_bytes(FStatement.get(), Index);
}

void TSqliteQueryResults::CheckColumn(int Index) const {
    if (Index < 0 || Index >= sqlite3_column_count(FStatement.get())) {
        throw ESqliteException(
            "Column " + std::to_string(Index) + " is not in the query's result (" +
            std::to_string(sqlite3_column_count(FStatement.get())) + " columns)");
    }
}
