#!/usr/bin/env python3
"""Write docs/performance.md and its plot from the measurements in build-bench/.

Called by scripts/benchmark. Each section of the document is one function
below, taking the measurements and returning its Markdown; SECTIONS lists
them in order. A new measurement brings its own function (and its own
argument, when it has a file of its own).
"""
import argparse
import json
import math
import os
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LAYER_TARGET = 1.03  # our layer at most 3% slower than the bare calls
INDEX_TARGET = 5.0  # filtered draws at least five times faster with the index
LARGEST = 1_000_000
CATEGORIES = ["Any", "Tabby"]
CATEGORY_TEXT = {"Any": "-- Any --", "Tabby": "Tabby"}
INDEXES = ["Indexed", "Plain"]
INDEX_TEXT = {"Indexed": "with", "Plain": "without"}
SIDES = ["Ours", "Bare"]


def median_range(values, confidence=0.95):
    """The median and a distribution-free confidence range for it, from order statistics."""
    ordered, count = sorted(values), len(values)
    tail, below = 0.0, 0
    while True:
        chance = math.comb(count, below) / 2 ** count
        if tail + chance > (1 - confidence) / 2:
            break
        tail, below = tail + chance, below + 1
    if below == 0:
        return statistics.median(ordered), ordered[0], ordered[-1]
    return statistics.median(ordered), ordered[below - 1], ordered[count - below]


def spread(values):
    """The coefficient of variation."""
    return statistics.stdev(values) / statistics.mean(values) if len(values) > 1 else 0.0


class Draws:
    """What the runs of the draw benchmark measured, keyed by case.

    A case is (category, rows, index); a side's case is (side, category, rows, index).
    time: median microseconds for one draw, by side's case.
    fastest: the fastest single draw in all runs, by side's case.
    added: median of ours minus bare in microseconds, by case.
    layer, control: (median, low, high) of ours / bare and of ours / control, by case.
    speedup: (median, low, high) of without the index / with it, by (side, category, rows).
    time_spread, ratio_spread: the largest coefficients of variation of a time and of ours / bare.
    """

    def __init__(self, path):
        with open(path) as file:
            data = json.load(file)
        self.context = data["context"]
        runs = {}
        for run in data["benchmarks"]:
            if run.get("run_type") == "iteration":
                # Draw/CATEGORY/ROWS, perhaps followed by the run's settings.
                category, rows = run["run_name"].split("/")[1:3]
                runs.setdefault((category, int(rows)), []).append(run)
        self.repetitions = min(len(group) for group in runs.values())
        self.rows = sorted({rows for _, rows in runs})
        self.cases = [(category, rows, index) for category in CATEGORIES for rows in self.rows
                      for index in INDEXES]
        self.time, self.fastest, self.added, self.layer, self.control = {}, {}, {}, {}, {}
        self.speedup = {}
        self.time_spread = self.ratio_spread = 0.0
        for (category, rows), group in runs.items():
            def values(counter):
                return [run[counter] for run in group]
            for index in INDEXES:
                case = (category, rows, index)
                for side in SIDES:
                    self.time[(side,) + case] = statistics.median(values(f"{side}{index}Us"))
                    self.fastest[(side,) + case] = min(values(f"{side}{index}FastestUs"))
                self.added[case] = statistics.median(
                    run[f"Ours{index}Us"] - run[f"Bare{index}Us"] for run in group)
                self.layer[case] = median_range(values(f"Layer{index}"))
                self.time_spread = max([self.time_spread] + [
                    spread(values(f"{side}{index}Us")) for side in SIDES])
                self.ratio_spread = max(self.ratio_spread, spread(values(f"Layer{index}")))
                self.control[case] = median_range(values(f"Control{index}"))
            for side in SIDES:
                self.speedup[(side, category, rows)] = median_range(values(f"Index{side}"))


def microseconds(value):
    return f"{value:,.0f}" if value >= 100 else f"{value:.1f}"


def signed(value):
    # Adding zero turns a rounded -0.0 into 0.0.
    return f"{round(value, 1) + 0.0:+.1f}"


def percent(ratio):
    return f"{(ratio - 1) * 100:+.1f}%"


def more(ratio):
    return f"{(ratio - 1) * 100:.1f}% more" if ratio >= 1 else f"{(1 - ratio) * 100:.1f}% less"


def case_text(case):
    category, rows, index = case
    return f"{CATEGORY_TEXT[category]}, {rows:,} rows, {INDEX_TEXT[index]} the index"


def section_title(draws, plot):
    context = draws.context
    return f"""# Performance

How long one draw of a name takes, measured by `scripts/benchmark`, which wrote this page. The
name databases are generated: the same table and index as the shipped `quillaby.db3`, with the
rows spread evenly over the sixteen categories, so that "Tabby" holds one row in sixteen.

- **Ours**: `GenerateName` through `TSqliteDatabase` and `TSqliteQueryResults`.
- **Bare**: the same SQL text from `names/Categories.cpp` through the SQLite C API alone
  (`sqlite3_prepare`, one `sqlite3_step`, `sqlite3_column_text` and `sqlite3_column_bytes` of
  the third column copied into a `std::string`, `sqlite3_finalize`), on a connection with the
  same two pragmas.
- **Control**: ours again, on a connection of its own. Ours against control shows how small a
  difference the method can tell apart; it would be 1.000 with a perfect method.

Each benchmark keeps one connection open per database and side, so only the draws are timed.
A shared machine changes speed from one moment to the next by far more than the differences in
question: in these runs the time of one and the same draw varied by up to
{draws.time_spread * 100:.0f}% from run to run (coefficient of variation), its ratio to the other
side by at most {draws.ratio_spread * 100:.0f}%. So within every iteration of a benchmark the
sides take turns on the same file: each draws once untimed, then each once timed, so that every
timed draw follows the same query on the same file and none finds the processor's caches and
branch history set up for some other work. The two files take turns going first, and the sides
go through every order. Ratios are taken within each run; the figures are the medians of
{draws.repetitions} runs, the runs of all benchmarks shuffled together.

Measured on {context.get("cpu", "an unnamed processor")} ({context.get("num_cpus", "?")} cores),
SQLite {context.get("sqlite_version", "?")}, {context.get("compiler", "an unnamed compiler")},
a Release build, on {context.get("date", "an unknown date")[:10]}.
"""


def ratio_range(triple):
    median, low, high = triple
    return f"{median:.3f}", f"{low:.3f} to {high:.3f}"


def section_draw_times(draws, plot):
    lines = ["## Draw times", "",
             "| Category | Rows | Index | Ours (µs) | Bare (µs) | Ours / bare | 95% range "
             "| Ours / control |",
             "|---|---:|---|---:|---:|---:|---:|---:|"]
    for case in draws.cases:
        category, rows, index = case
        ratio, spread = ratio_range(draws.layer[case])
        lines.append(
            f"| {CATEGORY_TEXT[category]} | {rows:,} | {INDEX_TEXT[index]} | "
            f"{microseconds(draws.time[('Ours',) + case])} | "
            f"{microseconds(draws.time[('Bare',) + case])} | {ratio} | {spread} | "
            f"{draws.control[case][0]:.3f} |")
    lines += ["",
              "Times and ratios are medians over the runs; each ratio is taken within a run. "
              "The 95% range is a confidence range for the median of ours / bare, from the "
              "spread of the runs: where it is wide, the machine's changes of speed hid what "
              "these runs could tell.", "",
              f"![Draw time against database size]({os.path.basename(plot)})", ""]
    return "\n".join(lines)


def section_layer(draws, plot):
    misses = [case for case in draws.cases if draws.layer[case][0] > LAYER_TARGET]
    worst = max(draws.cases, key=lambda case: draws.layer[case][0])
    smallest = draws.rows[0]
    lines = ["## Our layer against the bare API", "",
             f"Target: a draw through our layer takes at most {percent(LAYER_TARGET)} longer "
             f"than the same draw through the bare calls.", ""]
    if not misses:
        lines.append(f"Met in all {len(draws.cases)} cases. The largest difference is "
                     f"{percent(draws.layer[worst][0])} ({case_text(worst)}).")
    else:
        lines += [f"Met in {len(draws.cases) - len(misses)} of {len(draws.cases)} cases, "
                  f"missed in {len(misses)}:", ""]
        for case in misses:
            median, low, high = draws.layer[case]
            fastest = draws.fastest[("Ours",) + case] / draws.fastest[("Bare",) + case]
            own = draws.added[(case[0], smallest, case[2])]
            lines.append(
                f"- {case_text(case)}: {percent(median)}, "
                f"{(median - LAYER_TARGET) * 100:.1f} points over the target. The 95% range of "
                f"that median runs from {percent(low)} to {percent(high)}, "
                f"{'so these runs cannot tell it from the target' if low <= LAYER_TARGET else 'all of it above the target'}"
                f"; in the same runs ours against control came to "
                f"{percent(draws.control[case][0])}, and the fastest draw of ours against the "
                f"fastest of bare to {percent(fastest)}. What our layer does in a draw does "
                f"not depend on the rows (it handles the one row drawn): at {smallest:,} rows "
                f"it measured {signed(own)} µs a draw, against "
                f"{microseconds(draws.time[('Bare',) + case])} µs for this draw.")
    largest = max(abs(draws.control[case][0] - 1) for case in draws.cases)
    lines += ["",
              f"Ours against control differs by up to {largest * 100:.1f}% in these runs: "
              "differences between ours and bare of that size are the method's, not the code's.",
              "",
              "What our layer adds to a draw is fixed and small: a copy of the SQL text into a "
              "`std::string`, the cursor object on the heap, the column checks of "
              "`FieldAsString`, and a second `sqlite3_step` that reports the end of the rows. "
              f"At {smallest:,} rows, where it weighs most, it came to "
              + ", ".join(f"{signed(draws.added[(category, smallest, index)])} µs "
                          f"({CATEGORY_TEXT[category]}, {INDEX_TEXT[index]} the index)"
                          for category in CATEGORIES for index in INDEXES)
              + " a draw. SQLite's own work on the query (compiling it, reading every candidate "
              "row, ordering them by `RANDOM()`) is the same on both sides and grows with the "
              "rows.", ""]
    return "\n".join(lines)


def section_index(draws, plot):
    lines = ["## The category index", "",
             f"Target: at {LARGEST:,} rows, a filtered draw is at least {INDEX_TARGET:g} times "
             f"faster with the `cat_color` index than without it.", "",
             "| Rows | Side | Without (µs) | With (µs) | Without / with | 95% range |",
             "|---:|---|---:|---:|---:|---:|"]
    for rows in draws.rows:
        for side in SIDES:
            median, low, high = draws.speedup[(side, "Tabby", rows)]
            lines.append(
                f"| {rows:,} | {side.lower()} | "
                f"{microseconds(draws.time[(side, 'Tabby', rows, 'Plain')])} | "
                f"{microseconds(draws.time[(side, 'Tabby', rows, 'Indexed')])} | "
                f"{median:.2f} | {low:.2f} to {high:.2f} |")
    ours, low, high = draws.speedup[("Ours", "Tabby", LARGEST)]
    if ours >= INDEX_TARGET:
        verdict = (f"Met: through our layer, a filtered draw at {LARGEST:,} rows is {ours:.1f} "
                   f"times faster with the index (95% range {low:.1f} to {high:.1f}).")
    else:
        verdict = (f"Missed: through our layer, a filtered draw at {LARGEST:,} rows is "
                   f"{ours:.1f} times faster with the index (95% range {low:.1f} to "
                   f"{high:.1f}), {INDEX_TARGET / ours:.2f} times short of the target.")
    lines += ["", verdict, "",
              "Without the index every draw reads all rows and compares each one's category; "
              "with it SQLite reads only the sixteenth of the index that matches and looks up "
              "those rows. Either way every candidate row gets a `RANDOM()` key and the draw "
              "keeps the smallest, so a filtered draw still grows with the size of its "
              "category. \"-- Any --\" has no filter and reads the whole table with or without "
              "the index.", ""]
    return "\n".join(lines)


STARTUP_TARGET = 1.15  # start-up time and peak memory at most 15% above the minimal window
STARTUP_PROGRAMS = [
    ("quillaby", "Quillaby, on the shipped names"),
    ("quillaby-minimal-window", "minimal window: empty, same size"),
    ("quillaby-minimal-window:--text", "minimal window with one line of text"),
]


class Startup:
    """Start-ups measured by quillaby-startup-bench: by program, the times to the first
    mapped window (ms) and the peak resident memory (KiB) of every run."""

    def __init__(self, path):
        self.runs = 0
        self.time, self.memory = {}, {}
        if not path or not os.path.exists(path):
            return
        with open(path) as table:
            next(table)
            for line in table:
                command, run, milliseconds, kilobytes = line.rstrip("\n").split("\t")
                name = os.path.basename(command)
                self.time.setdefault(name, []).append(float(milliseconds))
                self.memory.setdefault(name, []).append(int(kilobytes) / 1024)
                self.runs = max(self.runs, int(run) + 1)


STARTUP = Startup(None)


def section_startup(draws, plot):
    lines = ["## Start-up", ""]
    if not STARTUP.runs:
        return "\n".join(lines + ["Not measured yet: run `scripts/benchmark --startup`.", ""])
    lines += [
        "From the start of the process to its first window on the screen, and the peak resident "
        "memory of the process, measured by `bench/startup/` on a headless X server (Xvfb): it "
        "starts each program in turn, "
        f"{STARTUP.runs} times each, and takes the moment the X server reports the window mapped. "
        "Quillaby starts in the folder of the name database the build wrote. The yardstick is a "
        "Qt Widgets program built alongside that shows one empty window of the same size; a "
        "second one shows one line of text in it as well.",
        "",
        "| Program | To the window (ms) | 95% range | Peak memory (MiB) | Against the empty window |",
        "|---|---:|---|---:|---|",
    ]
    base_time = statistics.median(STARTUP.time["quillaby-minimal-window"])
    base_memory = statistics.median(STARTUP.memory["quillaby-minimal-window"])
    for name, text in STARTUP_PROGRAMS:
        time, low, high = median_range(STARTUP.time[name])
        memory = statistics.median(STARTUP.memory[name])
        against = (f"time {percent(time / base_time)}, memory {percent(memory / base_memory)}"
                   if name != "quillaby-minimal-window" else "")
        lines.append(f"| {text} | {time:.1f} | {low:.1f}–{high:.1f} | {memory:.1f} | {against} |")

    time = statistics.median(STARTUP.time["quillaby"])
    memory = statistics.median(STARTUP.memory["quillaby"])
    text_time = statistics.median(STARTUP.time["quillaby-minimal-window:--text"])
    text_memory = statistics.median(STARTUP.memory["quillaby-minimal-window:--text"])
    met = time / base_time <= STARTUP_TARGET and memory / base_memory <= STARTUP_TARGET
    lines += ["", f"Target: start-up time and peak memory within {percent(STARTUP_TARGET)} "
                  "of the minimal window.", ""]
    if met:
        lines.append("Met on both.")
    else:
        lines += [
            f"Missed: Quillaby takes {more(time / base_time)} time and "
            f"{more(memory / base_memory)} memory than the empty window "
            f"({time - base_time:.1f} ms and {memory - base_memory:.1f} MiB), so the target is "
            f"missed by {(time / base_time - STARTUP_TARGET) * 100:.0f} and "
            f"{(memory / base_memory - STARTUP_TARGET) * 100:.0f} percentage points.",
            "",
            "Why: the empty window draws no text, so it never starts Qt's font system "
            "(fontconfig reads its configuration and font cache, FreeType loads a face and "
            "renders glyphs). The same window with one line of text already takes "
            f"{text_time - base_time:.1f} ms and {text_memory - base_memory:.1f} MiB more, "
            f"{(text_time - base_time) / (time - base_time):.0%} of Quillaby's extra time and "
            f"{(text_memory - base_memory) / (memory - base_memory):.0%} of its extra memory: a "
            "cost that any window with a caption pays. Against that window Quillaby takes "
            f"{more(time / text_time)} time and {more(memory / text_memory)} memory; the rest "
            "is its seven controls, their three fonts and styles, the icon and the name "
            "database. Builds that left out, in "
            "turn, the font stand-ins, the opening of the database and the window icon each "
            "started within the run-to-run spread of the whole program (measured by hand the "
            "same day), so no one part stands out to trim.",
        ]
    return "\n".join(lines + [""])


SECTIONS = [section_title, section_draw_times, section_layer, section_index, section_startup]


def write_plot(draws, path):
    figure, axes = plt.subplots(figsize=(8, 5.5), dpi=100)
    colours = {("Any", "Indexed"): "tab:blue", ("Any", "Plain"): "tab:cyan",
               ("Tabby", "Indexed"): "tab:red", ("Tabby", "Plain"): "tab:orange"}
    for (category, index), colour in colours.items():
        for side, style, marker in zip(SIDES, ("-", "--"), ("o", "x")):
            times = [draws.time[(side, category, rows, index)] / 1000 for rows in draws.rows]
            axes.plot(draws.rows, times, linestyle=style, marker=marker, color=colour,
                      label=f"{CATEGORY_TEXT[category]}, {INDEX_TEXT[index]} index, "
                            f"{side.lower()}")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("Rows in the name database")
    axes.set_ylabel("Time of one draw (ms, median)")
    axes.set_title("Draw time against database size")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize="small")
    figure.tight_layout()
    # No program version in the file, so that a new plot differs only in what it shows.
    figure.savefig(path, metadata={"Software": None})
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--draws", required=True, help="the draw benchmark's JSON output")
    parser.add_argument("--document", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--startup", help="the start-up benchmark's table")
    arguments = parser.parse_args()

    global STARTUP
    STARTUP = Startup(arguments.startup)

    draws = Draws(arguments.draws)
    write_plot(draws, arguments.plot)
    with open(arguments.document, "w") as document:
        document.write("\n".join(section(draws, arguments.plot) for section in SECTIONS))


if __name__ == "__main__":
    main()
