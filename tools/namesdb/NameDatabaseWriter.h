#pragma once

#include "NameList.h"

#include <string>
#include <vector>

// Writes Rows as a fresh name database at FileName: table cat_name (id,
// cat_color, name) with an index on cat_color. The database is built in a
// temporary file beside FileName and renamed into place only when complete,
// so FileName is either the old file or the whole new one. Throws Exception.
void WriteNameDatabase(const std::vector<TNameRow>& Rows, const std::string& FileName);
