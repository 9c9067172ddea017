#!/usr/bin/env python3
"""Whole-process timing for the comparison scripts.

  measure.py run RESULTS GROUP NAME -- COMMAND [ARG...]
      times COMMAND (standard output and error discarded) with hyperfine
      when it is installed, else with a loop over time.perf_counter, and
      appends "GROUP<TAB>NAME<TAB>mean_ms<TAB>stddev_ms<TAB>min_ms" to
      RESULTS. RUNS and WARMUP in the environment override the run counts.
  measure.py table RESULTS
      prints one table per group; the group's first row is the reference
      and every row shows its mean time divided by the reference's.
  measure.py pair PAIRS LABEL GOAL -- CASE [ARG...] --vs-- YARDSTICK [ARG...]
      times a case and its yardstick in one run, alternating them (one run
      of each, RUNS times, after WARMUP rounds) so that both see the same
      machine, and appends "LABEL<TAB>GOAL<TAB>case_ms<TAB>yardstick_ms
      <TAB>ratio<TAB>CASE<TAB>YARDSTICK" (medians) to PAIRS. A command is
      run by the shell when it is a single argument with spaces.
"""
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def time_with_hyperfine(cmd, runs, warmup):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", str(warmup),
                        "--runs", str(runs), "--export-json", out, "--", shlex.join(cmd)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            r = json.load(f)["results"][0]
        return r["mean"] * 1e3, (r["stddev"] or 0.0) * 1e3, r["min"] * 1e3
    finally:
        os.unlink(out)


def time_with_loop(cmd, runs, warmup):
    samples = []
    for i in range(warmup + runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if i >= warmup:
            samples.append((time.perf_counter() - t0) * 1e3)
    sd = statistics.stdev(samples) if len(samples) > 1 else 0.0
    return statistics.mean(samples), sd, min(samples)


def run(args):
    results, group, name = args[0], args[1], args[2]
    cmd = args[4:] if len(args) > 3 and args[3] == "--" else args[3:]
    runs = int(os.environ.get("RUNS", "15"))
    warmup = int(os.environ.get("WARMUP", "2"))
    # Fail early, with the command's own message, if it does not work at all.
    probe = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if probe.returncode != 0:
        sys.stderr.write("measure: %s failed (%d): %s\n" % (" ".join(cmd), probe.returncode,
                                                            probe.stderr.decode(errors="replace").strip()))
        return 1
    timer = time_with_hyperfine if shutil.which("hyperfine") else time_with_loop
    mean, sd, best = timer(cmd, runs, warmup)
    with open(results, "a") as f:
        f.write("%s\t%s\t%.3f\t%.3f\t%.3f\n" % (group, name, mean, sd, best))
    return 0


def table(args):
    groups = {}
    with open(args[0]) as f:
        for line in f:
            group, name, mean, sd, best = line.rstrip("\n").split("\t")
            groups.setdefault(group, []).append((name, float(mean), float(sd), float(best)))
    width = max(len(n) for rows in groups.values() for n, *_ in rows)
    print("whole-process times; \"x ref\" is the mean over the mean of the group's first row")
    for group, rows in groups.items():
        ref = rows[0][1]
        print("\n%s" % group)
        print("  %-*s %10s %9s %9s %8s" % (width, "command", "mean ms", "+- ms", "min ms", "x ref"))
        for name, mean, sd, best in rows:
            print("  %-*s %10.1f %9.1f %9.1f %8.2f" % (width, name, mean, sd, best, mean / ref))
    return 0


def run_once(cmd):
    shell = len(cmd) == 1 and " " in cmd[0]
    t0 = time.perf_counter()
    subprocess.run(cmd[0] if shell else cmd, shell=shell, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return (time.perf_counter() - t0) * 1e3


def pair(args):
    pairs, label, goal = args[0], args[1], args[2]
    rest = args[3:]
    if not rest or rest[0] != "--" or "--vs--" not in rest:
        sys.stderr.write(__doc__)
        return 2
    split = rest.index("--vs--")
    case, yardstick = rest[1:split], rest[split + 1:]
    runs = int(os.environ.get("RUNS", "9"))
    warmup = int(os.environ.get("WARMUP", "1"))
    for cmd in (case, yardstick):
        shell = len(cmd) == 1 and " " in cmd[0]
        probe = subprocess.run(cmd[0] if shell else cmd, shell=shell, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        if probe.returncode != 0:
            sys.stderr.write("measure: %s failed (%d): %s\n" % (" ".join(cmd), probe.returncode,
                                                                probe.stderr.decode(errors="replace").strip()))
            return 1
    a, b = [], []
    for i in range(warmup + runs):
        # Alternate which goes first, so neither always runs on a warmer cache.
        order = [(case, a), (yardstick, b)] if i % 2 == 0 else [(yardstick, b), (case, a)]
        for cmd, out in order:
            ms = run_once(cmd)
            if i >= warmup:
                out.append(ms)
    ca, cb = statistics.median(a), statistics.median(b)
    with open(pairs, "a") as f:
        f.write("%s\t%s\t%.3f\t%.3f\t%.4f\t%s\t%s\n" % (label, goal, ca, cb, ca / cb, " ".join(case),
                                                          " ".join(yardstick)))
    print("  %-58s %9.1f ms vs %9.1f ms  = %5.2f x  (goal %s)" % (label, ca, cb, ca / cb, goal))
    return 0


if __name__ == "__main__":
    verb = sys.argv[1] if len(sys.argv) > 1 else ""
    if verb == "run" and len(sys.argv) >= 6:
        sys.exit(run(sys.argv[2:]))
    if verb == "table" and len(sys.argv) == 3:
        sys.exit(table(sys.argv[2:]))
    if verb == "pair" and len(sys.argv) >= 9:
        sys.exit(pair(sys.argv[2:]))
    sys.stderr.write(__doc__)
    sys.exit(2)
