// quillaby-namesdb LIST DATABASE: checks the name list and writes the name
// database from it. On any problem it prints each one and leaves no database,
// so a build never ships names that do not match the list.
#include "Exception.h"
#include "NameDatabaseWriter.h"
#include "NameList.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quillaby-namesdb LIST DATABASE\n";
        return 2;
    }
    const std::string ListFile = argv[1];
    const std::string DatabaseFile = argv[2];
    try {
        WriteNameDatabase(ReadNameList(ListFile), DatabaseFile);
        return 0;
    } catch (const Exception& Error) {
        std::cerr << Error.Message() << '\n';
    } catch (const std::exception& Error) {
        std::cerr << DatabaseFile << ": " << Error.what() << '\n';
    }
    std::error_code Ignored;
    std::filesystem::remove(DatabaseFile, Ignored);
    return 1;
}
