#!/usr/bin/env python3
"""Write docs/performance.md and its plot from the measurements in build-bench/.

Called by scripts/benchmark. Each section of the document is one function
below, taking the measurements and returning its Markdown; SECTIONS lists
them in order. A new measurement brings its own function (and its own
argument, when it has a file of its own).
"""
import argparse
import json
import os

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


class Draws:
    """Medians over the runs of the draw benchmark.

    time[(side, category, rows, index)]: microseconds for one draw.
    layer[(category, rows, index)]: ours / bare, taken within each run.
    control[(category, rows, index)]: ours / ours on a second connection.
    speedup[(side, category, rows)]: without the index / with it, within each run.
    spread[name][key]: the coefficient of variation of a ratio over the runs.
    """

    def __init__(self, path):
        with open(path) as file:
            data = json.load(file)
        self.context = data["context"]
        self.time, self.layer, self.control, self.speedup = {}, {}, {}, {}
        self.spread = {"layer": {}, "control": {}, "speedup": {}}
        self.repetitions = 0
        for run in data["benchmarks"]:
            if run.get("run_type") != "aggregate" or run["aggregate_name"] not in ("median", "cv"):
                continue
            # Draw/CATEGORY/ROWS, perhaps followed by the run's settings.
            category, rows = run["run_name"].split("/")[1:3]
            rows = int(rows)
            median = run["aggregate_name"] == "median"
            self.repetitions = run["repetitions"]
            for index in INDEXES:
                key = (category, rows, index)
                if median:
                    for side in SIDES:
                        self.time[(side,) + key] = run[f"{side}{index}Us"]
                    self.layer[key] = run[f"Layer{index}"]
                    self.control[key] = run[f"Control{index}"]
                else:
                    self.spread["layer"][key] = run[f"Layer{index}"]
                    self.spread["control"][key] = run[f"Control{index}"]
            for side in SIDES:
                key = (side, category, rows)
                if median:
                    self.speedup[key] = run[f"Index{side}"]
                else:
                    self.spread["speedup"][key] = run[f"Index{side}"]
        self.rows = sorted({key[2] for key in self.time})
        self.cases = [(category, rows, index) for category in CATEGORIES for rows in self.rows
                      for index in INDEXES]


def microseconds(value):
    return f"{value:,.0f}" if value >= 100 else f"{value:.1f}"


def percent(ratio):
    return f"{(ratio - 1) * 100:+.1f}%"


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
The speed of the machine this ran on changed by up to half from one second to the next, far
more than the differences in question. So within every iteration of a benchmark the sides take
turns on the same file: each draws once untimed, then each once timed, so that every timed draw
follows the same query on the same file and none finds the processor's caches and branch
history set up for some other work. The two files and the order of the sides rotate from one
iteration to the next. Ratios are taken within each run; the figures are the medians of
{draws.repetitions} runs, the runs of all benchmarks shuffled together.

Measured on {context.get("cpu", "an unnamed processor")} ({context.get("num_cpus", "?")} cores),
SQLite {context.get("sqlite_version", "?")}, {context.get("compiler", "an unnamed compiler")},
a Release build, on {context.get("date", "an unknown date")[:10]}.
"""


def section_draw_times(draws, plot):
    lines = ["## Draw times", "",
             "| Category | Rows | Index | Ours (µs) | Bare (µs) | Ours / bare | Spread "
             "| Ours / control |",
             "|---|---:|---|---:|---:|---:|---:|---:|"]
    for case in draws.cases:
        category, rows, index = case
        lines.append(
            f"| {CATEGORY_TEXT[category]} | {rows:,} | {INDEX_TEXT[index]} | "
            f"{microseconds(draws.time[('Ours',) + case])} | "
            f"{microseconds(draws.time[('Bare',) + case])} | "
            f"{draws.layer[case]:.3f} | {draws.spread['layer'][case] * 100:.1f}% | "
            f"{draws.control[case]:.3f} |")
    lines += ["",
              "Spread is the coefficient of variation of ours / bare over the runs. The times "
              "are medians too, but vary from run to run far more than the ratios do.", "",
              f"![Draw time against database size]({os.path.basename(plot)})", ""]
    return "\n".join(lines)


def section_layer(draws, plot):
    misses = [case for case in draws.cases if draws.layer[case] > LAYER_TARGET]
    worst = max(draws.cases, key=lambda case: draws.layer[case])
    lines = ["## Our layer against the bare API", "",
             f"Target: a draw through our layer takes at most {percent(LAYER_TARGET)} longer "
             f"than the same draw through the bare calls.", ""]
    if not misses:
        lines.append(f"Met in all {len(draws.cases)} cases. The largest difference is "
                     f"{percent(draws.layer[worst])} ({case_text(worst)}).")
    else:
        lines += [f"Missed in {len(misses)} of {len(draws.cases)} cases:", ""]
        for case in misses:
            lines.append(
                f"- {case_text(case)}: {percent(draws.layer[case])}, "
                f"{(draws.layer[case] - LAYER_TARGET) * 100:.1f} points over the target; in "
                f"the same runs ours against control came to {percent(draws.control[case])}, "
                f"and ours / bare spread {draws.spread['layer'][case] * 100:.1f}% from run to "
                f"run.")
    largest = max(abs(draws.control[case] - 1) for case in draws.cases)
    lines += ["",
              f"Ours against control differs by up to {largest * 100:.1f}% in these runs: "
              "differences between ours and bare of that size are the method's, not the code's.",
              "",
              "What our layer adds to a draw is fixed and small: a copy of the SQL text into a "
              "`std::string`, the cursor object on the heap, the column checks of "
              "`FieldAsString`, and a second `sqlite3_step` that reports the end of the rows. "
              "SQLite's own work on the query (compiling it, reading every candidate row, "
              "ordering them by `RANDOM()`) is the same on both sides and grows with the rows.",
              ""]
    return "\n".join(lines)


def section_index(draws, plot):
    lines = ["## The category index", "",
             f"Target: at {LARGEST:,} rows, a filtered draw is at least {INDEX_TARGET:g} times "
             f"faster with the `cat_color` index than without it.", "",
             "| Rows | Side | Without (µs) | With (µs) | Without / with | Spread |",
             "|---:|---|---:|---:|---:|---:|"]
    for rows in draws.rows:
        for side in SIDES:
            lines.append(
                f"| {rows:,} | {side.lower()} | "
                f"{microseconds(draws.time[(side, 'Tabby', rows, 'Plain')])} | "
                f"{microseconds(draws.time[(side, 'Tabby', rows, 'Indexed')])} | "
                f"{draws.speedup[(side, 'Tabby', rows)]:.2f} | "
                f"{draws.spread['speedup'][(side, 'Tabby', rows)] * 100:.1f}% |")
    ours = draws.speedup[("Ours", "Tabby", LARGEST)]
    if ours >= INDEX_TARGET:
        verdict = (f"Met: through our layer, a filtered draw at {LARGEST:,} rows is {ours:.1f} "
                   f"times faster with the index.")
    else:
        verdict = (f"Missed: through our layer, a filtered draw at {LARGEST:,} rows is "
                   f"{ours:.1f} times faster with the index, {INDEX_TARGET / ours:.2f} times "
                   f"short of the target.")
    lines += ["", verdict, "",
              "Without the index every draw reads all rows and compares each one's category; "
              "with it SQLite reads only the sixteenth of the index that matches and looks up "
              "those rows. Either way every candidate row gets a `RANDOM()` key and the draw "
              "keeps the smallest, so a filtered draw still grows with the size of its "
              "category, and the gain is bounded by the share of rows the category has "
              "(one in sixteen here). \"-- Any --\" has no filter and reads the whole table "
              "with or without the index.", ""]
    return "\n".join(lines)


def section_startup(draws, plot):
    return "## Start-up\n\nNot measured yet.\n"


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
    arguments = parser.parse_args()

    draws = Draws(arguments.draws)
    write_plot(draws, arguments.plot)
    with open(arguments.document, "w") as document:
        document.write("\n".join(section(draws, arguments.plot) for section in SECTIONS))


if __name__ == "__main__":
    main()
