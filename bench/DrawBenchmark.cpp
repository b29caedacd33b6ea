// quillaby-bench [CACHE_FOLDER] [--benchmark_...]: times one draw through
// GenerateName against the same query through the bare SQLite calls, on name
// databases of 1,000 to 1,000,000 rows with and without the category index.
// The databases are written once into CACHE_FOLDER (reused on later runs) or
// into a temporary folder that is removed at the end.
//
// The machine this was written on changed speed by up to half from one second
// to the next, so the draws that are compared (ours, a second connection of
// ours as a control, and bare; with and without the index) take turns within
// every iteration, each timed on its own, and the counters report each one's
// time and the ratios between them.
#include "Categories.h"
#include "Exception.h"
#include "GenerateName.h"
#include "NameDatabaseWriter.h"
#include "SqliteHandles.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t RowCounts[] = {1'000, 100'000, 1'000'000};
// "-- Any --" and one category; every category has the same share of rows.
constexpr int DrawnCategories[] = {0, 15};

TSqliteConnectionHandle OpenBare(const std::string& FileName) {
    sqlite3* Opened = nullptr;
    const int Result = sqlite3_open(FileName.c_str(), &Opened);
    TSqliteConnectionHandle Connection(Opened);
    if (Result != SQLITE_OK) {
        throw Exception(FileName + ": " + sqlite3_errstr(Result));
    }
    return Connection;
}

void Run(sqlite3* Connection, const std::string& Sql) {
    if (sqlite3_exec(Connection, Sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw Exception(Sql + ": " + sqlite3_errmsg(Connection));
    }
}

std::string QueryText(sqlite3* Connection, const std::string& Sql) {
    sqlite3_stmt* Compiled = nullptr;
    sqlite3_prepare_v2(Connection, Sql.c_str(), -1, &Compiled, nullptr);
    const TSqliteStatementHandle Statement(Compiled);
    if (Statement == nullptr || sqlite3_step(Statement.get()) != SQLITE_ROW) {
        return {};
    }
    const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Statement.get(), 0));
    return Text ? Text : "";
}

// A cached file is used only when it holds what its name says.
bool Holds(const std::filesystem::path& File, std::size_t Rows, bool Indexed) {
    if (!std::filesystem::exists(File)) {
        return false;
    }
    const auto Connection = OpenBare(File.string());
    return QueryText(Connection.get(), "SELECT count(*) FROM cat_name") == std::to_string(Rows) &&
           QueryText(Connection.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'index' "
                                       "AND tbl_name = 'cat_name'") == (Indexed ? "1" : "0");
}

// Rows spread evenly over the sixteen categories, written by the same code
// as the shipped database (values bound, one transaction). Both files are
// vacuumed so that their pages lie in the same order.
void WriteDatabases(std::size_t Rows, const std::filesystem::path& Indexed,
                    const std::filesystem::path& Plain) {
    std::vector<TNameRow> Names;
    Names.reserve(Rows);
    for (std::size_t I = 0; I < Rows; ++I) {
        Names.push_back({std::string(Categories[1 + I % (CategoryCount - 1)].ListText),
                         "Name " + std::to_string(I), static_cast<int>(I + 1)});
    }
    WriteNameDatabase(Names, Indexed.string());
    Run(OpenBare(Indexed.string()).get(), "VACUUM");
    std::filesystem::copy_file(Indexed, Plain, std::filesystem::copy_options::overwrite_existing);
    Run(OpenBare(Plain.string()).get(), "DROP INDEX cat_name_cat_color; VACUUM");
}

struct TDatabasePair {
    std::size_t Rows;
    std::string Indexed;
    std::string Plain;
};

std::vector<TDatabasePair> PrepareDatabases(const std::filesystem::path& Folder) {
    std::vector<TDatabasePair> Pairs;
    for (const std::size_t Rows : RowCounts) {
        const auto Indexed = Folder / ("names-" + std::to_string(Rows) + "-indexed.db3");
        const auto Plain = Folder / ("names-" + std::to_string(Rows) + "-plain.db3");
        if (!Holds(Indexed, Rows, true) || !Holds(Plain, Rows, false)) {
            std::cerr << "quillaby-bench: writing name databases of " << Rows << " rows\n";
            WriteDatabases(Rows, Indexed, Plain);
        }
        Pairs.push_back({Rows, Indexed.string(), Plain.string()});
    }
    return Pairs;
}

// The same draw without our layer: compile, one step, the third column's
// text copied out, finalize.
std::optional<std::string> BareDraw(sqlite3* Connection, const std::string& Sql) {
    sqlite3_stmt* Statement = nullptr;
    if (sqlite3_prepare(Connection, Sql.c_str(), -1, &Statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(Statement);
        return std::nullopt;
    }
    std::optional<std::string> Name;
    if (sqlite3_step(Statement) == SQLITE_ROW) {
        const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, 2));
        const auto Size = static_cast<std::size_t>(sqlite3_column_bytes(Statement, 2));
        Name.emplace(Text, Size);
    }
    sqlite3_finalize(Statement);
    return Name;
}

// The same two pragmas as TSqliteDatabase, so that only the draw differs.
std::shared_ptr<sqlite3> OpenBareLikeOurs(const std::string& FileName) {
    const std::shared_ptr<sqlite3> Connection(OpenBare(FileName).release(),
                                              TSqliteConnectionCloser());
    Run(Connection.get(), "pragma synchronous = off");
    Run(Connection.get(), "pragma temp_store = memory");
    return Connection;
}

// Who draws: our layer, our layer again on a connection of its own (whose
// difference from the first shows what the method can tell apart), and the
// bare calls.
enum TSide { Ours, Control, Bare, SideCount };
constexpr const char* SideNames[SideCount] = {"Ours", "Control", "Bare"};
constexpr const char* FileNames[2] = {"Indexed", "Plain"};
// Every order of the sides, so that each follows each of the others equally
// often.
constexpr std::size_t Orders[][SideCount] = {{Ours, Control, Bare}, {Control, Bare, Ours},
                                             {Bare, Ours, Control}, {Ours, Bare, Control},
                                             {Bare, Control, Ours}, {Control, Ours, Bare}};

// Each benchmark keeps its own connections for the whole run, opened here,
// so that only the draws are timed.
void RegisterDraws(const TDatabasePair& Pair, int Index) {
    const std::string Paths[2] = {Pair.Indexed, Pair.Plain};
    std::array<std::array<std::shared_ptr<TSqliteDatabase>, 2>, 2> OurConnections;
    std::array<std::shared_ptr<sqlite3>, 2> BareConnections;
    for (std::size_t File = 0; File < 2; ++File) {
        OurConnections[0][File] = std::make_shared<TSqliteDatabase>(Paths[File]);
        OurConnections[1][File] = std::make_shared<TSqliteDatabase>(Paths[File]);
        BareConnections[File] = OpenBareLikeOurs(Paths[File]);
    }
    const std::string Sql(Categories[static_cast<std::size_t>(Index)].Sql);
    const std::string Category =
        Index == 0 ? "Any" : std::string(Categories[static_cast<std::size_t>(Index)].ListText);
    const std::string Name = "Draw/" + Category + "/" + std::to_string(Pair.Rows);
    // Kept from run to run, so that the turns stay even when a run is only
    // an iteration or two long.
    const auto Turn = std::make_shared<std::size_t>(0);

    benchmark::RegisterBenchmark(
        Name.c_str(),
        [=](benchmark::State& State) {
            using TClock = std::chrono::steady_clock;
            TClock::duration Spent[2][SideCount] = {};
            TClock::duration Fastest[2][SideCount];
            for (auto& Row : Fastest) {
                std::fill(std::begin(Row), std::end(Row), TClock::duration::max());
            }
            const auto Draw = [&](std::size_t File, std::size_t Side) {
                return Side == Bare ? BareDraw(BareConnections[File].get(), Sql)
                                    : GenerateName(OurConnections[Side][File].get(), Index);
            };
            for (auto _ : State) {
                for (std::size_t Step = 0; Step < 2; ++Step) {
                    // The files take turns going first, and the sides on each
                    // file go in every order in turn.
                    const std::size_t File = (*Turn + Step) % 2;
                    const auto& Order = Orders[*Turn / 2 % std::size(Orders)];
                    // All sides once untimed first: then each timed draw follows
                    // the same query on the same file, only through another side,
                    // and none finds the processor's caches and branch history
                    // set up for something else.
                    for (const std::size_t Side : Order) {
                        benchmark::DoNotOptimize(Draw(File, Side));
                    }
                    for (const std::size_t Side : Order) {
                        const auto Start = TClock::now();
                        auto Drawn = Draw(File, Side);
                        const auto Took = TClock::now() - Start;
                        Spent[File][Side] += Took;
                        Fastest[File][Side] = std::min(Fastest[File][Side], Took);
                        if (!Drawn) {
                            State.SkipWithError("no name drawn");
                            return;
                        }
                        benchmark::DoNotOptimize(Drawn);
                    }
                }
                ++*Turn;
            }
            const auto Micros = [&](std::size_t File, std::size_t Side) {
                return std::chrono::duration<double, std::micro>(Spent[File][Side]).count();
            };
            for (std::size_t File = 0; File < 2; ++File) {
                const std::string Suffix = FileNames[File];
                for (std::size_t Side = 0; Side < SideCount; ++Side) {
                    State.counters[SideNames[Side] + Suffix + "Us"] =
                        benchmark::Counter(Micros(File, Side), benchmark::Counter::kAvgIterations);
                    // The fastest draw of a run is the one the machine slowed least.
                    State.counters[SideNames[Side] + Suffix + "FastestUs"] =
                        std::chrono::duration<double, std::micro>(Fastest[File][Side]).count();
                }
                State.counters["Layer" + Suffix] = Micros(File, Ours) / Micros(File, Bare);
                State.counters["Control" + Suffix] = Micros(File, Ours) / Micros(File, Control);
            }
            for (const std::size_t Side : {Ours, Bare}) {
                State.counters[std::string("Index") + SideNames[Side]] =
                    Micros(1, Side) / Micros(0, Side);
            }
        })
        ->Unit(benchmark::kMillisecond)
        // The largest draws take a tenth of a second: more of them per run.
        ->MinTime(Pair.Rows >= 1'000'000 ? 3.0 : 0.5);
}

class TScratchFolder {
public:
    TScratchFolder() {
        std::string Pattern = std::filesystem::temp_directory_path() / "quillaby-bench-XXXXXX";
        if (mkdtemp(Pattern.data()) == nullptr) {
            throw Exception("cannot make a temporary folder");
        }
        FPath = Pattern;
    }
    ~TScratchFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("sqlite_version", sqlite3_libversion());
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::cerr << "usage: quillaby-bench [CACHE_FOLDER] [--benchmark_...]\n";
        return 2;
    }
    try {
        std::optional<TScratchFolder> Scratch;
        std::filesystem::path Folder;
        if (argc == 2) {
            Folder = argv[1];
            std::filesystem::create_directories(Folder);
        } else {
            Folder = Scratch.emplace().Path();
        }
        for (const TDatabasePair& Pair : PrepareDatabases(Folder)) {
            for (const int Index : DrawnCategories) {
                RegisterDraws(Pair, Index);
            }
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::ClearRegisteredBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& Error) {
        std::cerr << "quillaby-bench: " << Error.what() << '\n';
        return 1;
    }
}
