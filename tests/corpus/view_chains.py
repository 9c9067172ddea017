#!/usr/bin/env python3
"""Every valid picture of the corpus through lxview's turn and zoom chains.

view_chains.py LXVIEW CORPUS_DIR [--jobs N]

For each valid file of CORPUS_DIR/MANIFEST.tsv and each screen of 240x320,
320x240 and 400x300, one `lxview view` plays the frames or pages through
(so that turns are allowed) and then runs, one after another, the chains
rot:90, rot:270, in,rot:90, in,in,rot:270 and one,rot:90, each started
from the fitted, unturned picture (a turn fits the picture again, and
rot:0 puts it back upright before the next chain). Every run must succeed
and print nothing a sanitizer says; a crash, a hang or a failure fails the
test. Prints one line per failing run and a summary; exits 1 if any run
fell short.
"""
import concurrent.futures
import csv
import os
import subprocess
import sys
import tempfile

SCREENS = ["240x320", "320x240", "400x300"]
CHAINS = ["rot:90", "rot:270", "in,rot:90", "in,in,rot:270", "one,rot:90"]
# Manual-clock time for animations and page sequences to finish, so that
# the picture may be turned.
PLAY = "wait:10000"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer")


def actions():
    steps = [PLAY]
    for i, chain in enumerate(CHAINS):
        if i:
            steps.append("rot:0")
        steps.append(chain)
    return ",".join(steps)


def run_one(lxview, path, screen, shot):
    cmd = [lxview, "view", path, "--size", screen, "--do", actions(), "--out", shot]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    except subprocess.TimeoutExpired:
        return "timed out"
    marks = [m for m in SANITIZER_MARKS if m in p.stderr]
    if p.returncode != 0 or marks:
        first = next((line for line in p.stderr.splitlines() if any(m in line for m in SANITIZER_MARKS)),
                     p.stderr.strip().splitlines()[0] if p.stderr.strip() else "")
        return "exit %d %s" % (p.returncode, first.strip())
    return None


def main(argv):
    jobs = 4
    if "--jobs" in argv:
        i = argv.index("--jobs")
        jobs = int(argv[i + 1])
        del argv[i:i + 2]
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    lxview, corpus = argv
    with open(os.path.join(corpus, "MANIFEST.tsv")) as f:
        files = [r["file"] for r in csv.DictReader(f, delimiter="\t") if r["kind"] == "valid"]
    work = tempfile.mkdtemp()
    runs = [(name, screen) for name in files for screen in SCREENS]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = {
            pool.submit(run_one, lxview, os.path.join(corpus, name), screen,
                        os.path.join(work, "shot%d.png" % i)): (name, screen)
            for i, (name, screen) in enumerate(runs)
        }
        for future in concurrent.futures.as_completed(futures):
            problem = future.result()
            if problem:
                failures.append("%s at %s: %s" % (*futures[future], problem))
    for line in sorted(failures):
        print("  " + line)
    print("view chains %s over %d valid files x %d screens: %d runs, %d failed" %
          (actions(), len(files), len(SCREENS), len(runs), len(failures)))
    return 1 if failures or not runs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
