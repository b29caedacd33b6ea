#pragma once

#include <memory>
#include <sqlite3.h>

// Owners for raw SQLite handles. Results of finalize and close are ignored on
// purpose: releasing never fails loudly.
struct TSqliteConnectionCloser {
    void operator()(sqlite3* Handle) const noexcept { sqlite3_close(Handle); }
};

struct TSqliteStatementFinalizer {
    void operator()(sqlite3_stmt* Statement) const noexcept { sqlite3_finalize(Statement); }
};

using TSqliteConnectionHandle = std::unique_ptr<sqlite3, TSqliteConnectionCloser>;
using TSqliteStatementHandle = std::unique_ptr<sqlite3_stmt, TSqliteStatementFinalizer>;
