// Takes each input as the name database and runs what one start of the
// program runs: the open, a draw from every category, the close. A name, no
// name and an Exception are all fine; anything else (another exception, a
// crash, a leak, undefined behaviour) is a finding.
#include "Categories.h"
#include "Exception.h"
#include "GenerateName.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

// A folder of this process's own, so that parallel fuzzers never share a
// file; removed at exit.
class TPrivateFolder {
public:
    TPrivateFolder() {
        std::string Pattern = std::filesystem::temp_directory_path() / "quillaby-fuzz-XXXXXX";
        if (mkdtemp(Pattern.data()) == nullptr) {
            std::abort();
        }
        FPath = Pattern;
    }
    ~TPrivateFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

    // Journals and write-ahead logs that one input made must not meet the
    // next input.
    void Empty() const {
        for (const auto& Entry : std::filesystem::directory_iterator(FPath)) {
            std::filesystem::remove_all(Entry.path());
        }
    }

private:
    std::filesystem::path FPath;
};

const TPrivateFolder& Folder() {
    static const TPrivateFolder Private;
    return Private;
}

// Reads every byte of the name, so that the sanitizers see a bad one.
std::size_t Checksum(const std::string& Name) {
    std::size_t Sum = 0;
    for (const char C : Name) {
        Sum = Sum * 31 + static_cast<unsigned char>(C);
    }
    return Sum;
}

void RunSession(const std::string& FileName) {
    // As the window does: a failed open leaves no database, and each draw
    // then fails on its own.
    std::unique_ptr<TSqliteDatabase> Database;
    try {
        Database = std::make_unique<TSqliteDatabase>(FileName);
    } catch (const Exception&) {
    }
    volatile std::size_t Seen = 0;
    for (int Index = 0; Index < static_cast<int>(CategoryCount); ++Index) {
        try {
            const std::optional<std::string> Name = GenerateName(Database.get(), Index);
            if (Name) {
                Seen = Seen + Checksum(*Name);
            }
        } catch (const Exception&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::filesystem::path File = Folder().Path() / "quillaby.db3";
    {
        std::ofstream Out(File, std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        if (!Out) {
            std::abort();
        }
    }
    RunSession(File.string());
    Folder().Empty();
    return 0;
}
