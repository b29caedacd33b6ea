#pragma once

#include "SqliteDatabase.h"

#include <optional>
#include <string>

// Draws one random name of the category at Index (0 to CategoryCount - 1).
// Returns std::nullopt when the category has no rows; an empty name is still
// a name. Throws Exception when Database is null or Index is out of range,
// before any SQL runs, and ESqliteException when the query fails.
std::optional<std::string> GenerateName(TSqliteDatabase* Database, int Index);
