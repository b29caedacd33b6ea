// quillaby-startup-bench RUNS FOLDER COMMAND...: starts each COMMAND (a
// program, optionally followed by one argument after a colon) RUNS times in
// FOLDER on the X display of $DISPLAY and prints, a line a run, the time
// from process start to its first mapped window and the process's peak
// resident memory. Runs of the commands alternate, so that a change in the
// machine's load falls on all of them alike.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

struct TRun {
    double MillisecondsToWindow = -1;
    long PeakKilobytes = 0;
};

TRun RunOnce(xcb_connection_t* Connection, const std::string& Command, const std::string& Folder) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
    const auto Colon = Command.find(':');
    std::string Program = Command.substr(0, Colon);
    std::string Argument = Colon == std::string::npos ? std::string() : Command.substr(Colon + 1);
    std::vector<char*> Arguments = {Program.data()};
    if (!Argument.empty()) {
        Arguments.push_back(Argument.data());
    }
    Arguments.push_back(nullptr);

    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    if (posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Arguments.data(), environ) != 0) {
        std::perror(Program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&Actions);

    TRun Run;
    while (xcb_generic_event_t* Event = xcb_wait_for_event(Connection)) {
        const bool Mapped = (Event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(Event);
        if (Mapped) {
            Run.MillisecondsToWindow =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                    .count();
            break;
        }
    }
    // Let it settle to its resting memory before ending it.
    usleep(300 * 1000);
    kill(Child, SIGTERM);
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    Run.PeakKilobytes = Usage.ru_maxrss;
    return Run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillaby-startup-bench RUNS FOLDER PROGRAM...\n");
        return 2;
    }
    const int Runs = std::atoi(argv[1]);
    const std::string Folder = argv[2];
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(Connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Screen->root, XCB_CW_EVENT_MASK, &Mask);
    xcb_flush(Connection);

    std::printf("program\trun\tms_to_window\tpeak_kb\n");
    for (int Run = 0; Run < Runs; ++Run) {
        for (int I = 3; I < argc; ++I) {
            const TRun Result = RunOnce(Connection, argv[I], Folder);
            std::printf("%s\t%d\t%.2f\t%ld\n", argv[I], Run, Result.MillisecondsToWindow,
                        Result.PeakKilobytes);
            std::fflush(stdout);
        }
    }
    xcb_disconnect(Connection);
    return 0;
}
