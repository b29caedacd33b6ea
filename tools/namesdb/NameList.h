#pragma once

#include <string>
#include <vector>

// One name of the list, with the line it came from.
struct TNameRow {
    std::string Category;
    std::string Name;
    int Line = 0;
};

// Reads a name list: UTF-8 text, one "Category, Name" a line, split at the
// first comma; blank lines and lines starting with '#' are skipped. The
// category must be one of the program's list texts (not "-- Any --").
// Throws Exception listing every bad line as "file:line: problem".
std::vector<TNameRow> ReadNameList(const std::string& FileName);
