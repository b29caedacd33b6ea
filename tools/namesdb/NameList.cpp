/*
 * Parses the name list into rows in file order, or throws one Exception that gathers the problems
 * found. ReadNameList loads the whole file into Content and cuts lines from it as string views,
 * which therefore must not outlive Content. A line goes through its tests in a fixed order, and
 * the first one it fails records a message and moves on to the next line, so a line yields at most
 * one problem. Rows are returned only when no problem was recorded and at least one row exists.
 */
#include "NameList.h"

#include "Categories.h"
#include "Exception.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

namespace {

std::string_view Trim(std::string_view Text) {
    const auto First = Text.find_first_not_of(" \t");
    if (First == std::string_view::npos) {
        return {};
    }
    const auto Last = Text.find_last_not_of(" \t");
    return Text.substr(First, Last - First + 1);
}

// Decodes each multi-byte sequence to its code point, so that the value can be checked as well as
// the bit pattern. For the bytes C3 A9 the lead gives 3 and the next byte 0x29, so Code is 3 * 64
// + 41 = 233, or U+00E9.
bool IsValidUtf8(std::string_view Text) {
    std::size_t I = 0;
    while (I < Text.size()) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        std::size_t Length = 0;
        char32_t Code = 0;
        if (Lead < 0x80) {
            ++I;
            continue;
        } else if ((Lead & 0xE0) == 0xC0) {
            Length = 2;
            Code = Lead & 0x1Fu;
        } else if ((Lead & 0xF0) == 0xE0) {
            Length = 3;
            Code = Lead & 0x0Fu;
        } else if ((Lead & 0xF8) == 0xF0) {
            Length = 4;
            Code = Lead & 0x07u;
        } else {
            return false;
        }
        if (I + Length > Text.size()) {
            return false;
        }
        for (std::size_t K = 1; K < Length; ++K) {
            const auto Next = static_cast<unsigned char>(Text[I + K]);
            if ((Next & 0xC0) != 0x80) {
                return false;
            }
            Code = (Code << 6) | (Next & 0x3Fu);
        }
        // Smallest code point that needs a sequence of that length, indexed by Length; entries 0
        // and 1 are padding. C0 80 decodes to 0, below 0x80, and is refused as overlong;
        // surrogates are refused by the last test.
        const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (Code < Smallest[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
            return false;
        }
        I += Length;
    }
    return true;
}

// Matches the list text exactly, case included, which is why the duplicate key below folds only
// the name.
bool IsCategory(std::string_view Text) {
    // Entry 0 draws from all categories; no row belongs to it.
    return std::any_of(Categories.begin() + 1, Categories.end(),
                       [Text](const TCategory& Category) { return Category.ListText == Text; });
}

std::string CategoryList() {
    std::string List;
    for (auto It = Categories.begin() + 1; It != Categories.end(); ++It) {
        List += (List.empty() ? "" : ", ") + std::string(It->ListText);
    }
    return List;
}

// Names differ only when they differ in more than the case of ASCII letters,
// the same way the program's category match treats case.
std::string FoldCase(std::string_view Text) {
    std::string Folded(Text);
    std::transform(Folded.begin(), Folded.end(), Folded.begin(), [](char C) {
        return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
    });
    return Folded;
}

} // namespace

std::vector<TNameRow> ReadNameList(const std::string& FileName) {
    std::ifstream File(FileName, std::ios::binary);
    if (!File) {
        throw Exception(FileName + ": cannot be read");
    }
    const std::string Content{std::istreambuf_iterator<char>(File), {}};
    if (File.bad()) {
        throw Exception(FileName + ": cannot be read");
    }

    std::vector<TNameRow> Rows;
    std::vector<std::string> Problems;
    std::map<std::pair<std::string, std::string>, int> FirstLine;
    std::string_view Rest(Content);
    if (Rest.substr(0, 3) == "\xEF\xBB\xBF") {
        Rest.remove_prefix(3); // byte order mark some editors write
    }
    for (int LineNumber = 1; !Rest.empty(); ++LineNumber) {
        const auto End = Rest.find('\n');
        std::string_view Line = Rest.substr(0, End);
        // Without a final newline the last line takes all that is left; a final newline leaves
        // Rest empty and adds no extra line.
        Rest.remove_prefix(End == std::string_view::npos ? Rest.size() : End + 1);
        if (!Line.empty() && Line.back() == '\r') {
            Line.remove_suffix(1);
        }

        const auto Report = [&](const std::string& Problem) {
            Problems.push_back(FileName + ":" + std::to_string(LineNumber) + ": " + Problem);
        };
        const std::string_view Trimmed = Trim(Line);
        if (Trimmed.empty() || Trimmed.front() == '#') {
            continue;
        }
        if (!IsValidUtf8(Line)) {
            Report("not valid UTF-8 text");
            continue;
        }
        const auto Comma = Trimmed.find(',');
        if (Comma == std::string_view::npos) {
            Report("expected \"Category, Name\", found \"" + std::string(Trimmed) + "\"");
            continue;
        }
        const std::string Category(Trim(Trimmed.substr(0, Comma)));
        const std::string Name(Trim(Trimmed.substr(Comma + 1)));
        if (!IsCategory(Category)) {
            Report("unknown category \"" + Category + "\" (expected one of: " + CategoryList() +
                   ")");
            continue;
        }
        if (Name.empty()) {
            Report("empty name for category \"" + Category + "\"");
            continue;
        }
        const auto [Previous, IsNew] =
            FirstLine.try_emplace({Category, FoldCase(Name)}, LineNumber);
        if (!IsNew) {
            Report("duplicate name \"" + Name + "\" in category \"" + Category +
                   "\" (first on line " + std::to_string(Previous->second) + ")");
            continue;
        }
        Rows.push_back({Category, Name, LineNumber});
    }

    // Tested before the empty check, so a list with only bad lines reports those lines rather than
    // a lack of names.
    if (!Problems.empty()) {
        std::ostringstream Message;
        for (std::size_t I = 0; I < Problems.size(); ++I) {
            Message << (I == 0 ? "" : "\n") << Problems[I];
        }
        throw Exception(Message.str());
    }
    if (Rows.empty()) {
        throw Exception(FileName + ": holds no names");
    }
    return Rows;
}
