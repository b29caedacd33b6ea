/*
 * Checks its arguments, then runs the category's fixed query on a cursor of its own and returns
 * the name column.
 */
#include "GenerateName.h"

#include "Categories.h"
#include "Exception.h"
#include "SqliteQueryResults.h"

namespace {
// The name is the third column of the table.
constexpr int NameColumn = 2;
} // namespace

std::optional<std::string> GenerateName(TSqliteDatabase* Database, int Index) {
    if (Database == nullptr) {
        throw Exception("No name database is open");
    }
    if (Index < 0 || static_cast<std::size_t>(Index) >= Categories.size()) {
        throw Exception("There is no category " + std::to_string(Index));
    }
    const auto Results =
        Database->Query(std::string(Categories[static_cast<std::size_t>(Index)].Sql));
    std::optional<std::string> Name;
    // Each query ends in LIMIT 1, so this loops at most once. The last Next can still throw, which
    // discards the name.
    while (!Results->Eof()) {
        Name = Results->FieldAsString(NameColumn);
        Results->Next();
    }
    return Name;
}
