#!/usr/bin/env python3
"""The speed report: every case against its yardstick, as a ratio with its goal.

  report.py BUILD

reads what `make bench` (scripts/bench.sh) left in BUILD/bench:
  results/*.json   the Google Benchmark programs (repetitions run in random
                   interleaving; the medians are taken), in-process pairs;
  compare/*.tsv    the comparison scripts' paired whole-process times
                   (measure.py pair) and peak memory;
and writes BUILD/bench/report.md (a table) and BUILD/bench/report.svg (a bar
per ratio against its goal line). A ratio is the case's time over its
yardstick's, both measured in the same run; below the goal is better, and a
goal of "-" marks a row kept for information.
"""
import glob
import json
import os
import platform
import sys
import time

# In-process pairs: label, program, case, yardstick, yardstick's name, goal.
IN_PROCESS = [
    ("filtered resampler 4000x3000 4:2:0 -> 800x600", "bench_scaling", "BM_Resampler_420_800x600_Filtered",
     "BM_Libyuv_I420ScaleBox_ToRGB565_800x600", "libyuv box scale + RGB565", "1.2"),
    ("filtered resampler, portable kernels (information)", "bench_scaling",
     "BM_Resampler_420_800x600_FilteredPortable", "BM_Libyuv_I420ScaleBox_ToRGB565_800x600",
     "libyuv box scale + RGB565", "-"),
    ("StretchDIBits 24 -> 16 at 1:1, 800x480", "platform_blit_bench", "BM_StretchDIBits24To16OneToOne",
     "BM_MemcpySource24Bytes", "memcpy of the source", "1.5"),
    ("RotateBuffer 90, 800x480 RGB565", "viewer_photo_rotate_bench", "BM_RotateBuffer16/90", "BM_CopyBuffer16",
     "a copy of the buffer", "2.0"),
    ("RotateBuffer 270, 800x480 RGB565", "viewer_photo_rotate_bench", "BM_RotateBuffer16/270", "BM_CopyBuffer16",
     "a copy of the buffer", "2.0"),
    ("PNG open, 1920x1080 RGBA (photo class)", "bench_gif_png_tiff_photo", "BM_PhotoOpen_Png1920x1080Rgba",
     "BM_PlainOpen_Png1920x1080Rgba", "libpng's simplified read", "1.15"),
    ("TIFF open, 3 pages of 1600x1200 (photo class)", "bench_gif_png_tiff_photo",
     "BM_PhotoOpen_Tiff3Pages1600x1200", "BM_PlainOpen_Tiff3Pages1600x1200", "libtiff's RGBA pages", "1.15"),
    ("upright turn (orientation 6), 1008x756 JPEG plane", "bench_orientation", "BM_OrientPlane/6",
     "BM_OrientPlaneModel/6", "the per-sample model", "0.5"),
    ("upright half turn (orientation 3), 1008x756 JPEG plane", "bench_orientation", "BM_OrientPlane/3",
     "BM_OrientPlaneModel/3", "the per-sample model", "0.5"),
]

# The order of the table; rows not named here follow in the order
# they were measured.
ORDER = [
    "lxview view 4000x3000 baseline JPEG, 800x480",
    "same at --memory 33554432 (decoded at 1/4)",
    "progressive 4000x3000",
    "lxview thumb 160x120 of it",
    "thumb 160x120, embedded EXIF thumbnail (information)",
    "lxview view 1920x1080 RGBA PNG",
    "lxview view 3-page TIFF, every page shown",
    "lxview info TIFF",
    "filtered resampler 4000x3000 4:2:0 -> 800x600",
    "filtered resampler, portable kernels (information)",
    "StretchDIBits 24 -> 16 at 1:1, 800x480",
    "RotateBuffer 90, 800x480 RGB565",
    "RotateBuffer 270, 800x480 RGB565",
    "PNG open, 1920x1080 RGBA (photo class)",
    "TIFF open, 3 pages of 1600x1200 (photo class)",
    "upright turn (orientation 6), 1008x756 JPEG plane",
    "upright half turn (orientation 3), 1008x756 JPEG plane",
    "100 thumbnails 160x120, one lxview batch on all cores",
    "100 thumbnails 160x120, one lxview process per file (information)",
    "lxview view 12 MP JPEG at --memory 33554432, peak RSS",
]

# Why a row stays above its goal, shown when it does: what the case does
# that its yardstick does not.
NOTES = {
    "lxview view 4000x3000 baseline JPEG, 800x480":
        "189 bands, each a synchronous redraw sent to the window thread (a thread wake-up per band); the "
        "whole picture's 18 MB of planes written once (large pages); then the filtered pass (about 6 ms) and "
        "the screenshot; djpeg streams rows",
    "same at --memory 33554432 (decoded at 1/4)":
        "the filtered pass (five bilinear samples a pixel, about 6 ms); start-up: the component, the platform "
        "and the codec loaded at run time (about 4 ms); 48 band messages; libjpeg's 4:4:4 planes at 1/4 "
        "averaged to the photo's 4:2:0",
    "progressive 4000x3000":
        "the whole picture's planes written beside libjpeg's coefficient buffer; the filtered pass and the "
        "screenshot",
    "lxview thumb 160x120 of it":
        "process start-up: three shared libraries of ours, libstdc++ and the codec plugin loaded and "
        "relocated (about 3 ms; djpeg loads libjpeg alone)",
    "lxview view 1920x1080 RGBA PNG":
        "the codec's BGR rows and alpha plane and the composite: 14 MB of fresh pages against libpng's 8 MB",
    "lxview view 3-page TIFF, every page shown":
        "each page a 24-bit copy of libtiff's raster, laid out and rendered on the page timer's thread",
    "StretchDIBits 24 -> 16 at 1:1, 800x480":
        "source and screen (1.9 MB) do not fit a core's L2: the byte-shuffle kernel runs at the speed of "
        "memory, below memcpy's; the ratio moves with the machine's memory traffic",
    "RotateBuffer 90, 800x480 RGB565": "a transpose in 16 x 8 register blocks: half a memcpy's speed",
    "RotateBuffer 270, 800x480 RGB565": "a transpose in 16 x 8 register blocks: half a memcpy's speed",
}


def yardstick_name(command):
    words = command.split()
    if not words:
        return "?"
    name = os.path.basename(words[0])
    if name == "djpeg":
        return "djpeg -scale " + words[words.index("-scale") + 1] if "-scale" in words else "djpeg"
    if name == "plain_decode" and len(words) > 1:
        return {"png": "a plain libpng program", "tiff": "a plain libtiff program"}.get(words[1], name)
    if name == "vipsthumbnail":
        return "one vipsthumbnail call"
    if name == "identify":
        return "identify -ping"
    return name


def duration(ms):
    if ms < 1.0:
        return "%.1f us" % (ms * 1e3)
    return "%.1f ms" % ms


def benchmark_medians(build):
    medians = {}
    for path in glob.glob(os.path.join(build, "bench", "results", "*.json")):
        program = os.path.splitext(os.path.basename(path))[0]
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            name = b.get("run_name", b.get("name"))
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}.get(b.get("time_unit", "ns"), 1e-6)
            ms = float(b["real_time"]) * unit
            # The median when there are repetitions, else the single run.
            if b.get("run_type") == "aggregate" or (program, name) not in medians:
                medians[(program, name)] = ms
    return medians


def in_process_rows(build):
    medians = benchmark_medians(build)
    rows = []
    for label, program, case, yard, yard_name, goal in IN_PROCESS:
        a, b = medians.get((program, case)), medians.get((program, yard))
        if a is None or b is None or b <= 0:
            continue
        rows.append(dict(label=label, kind="in process", case_ms=a, yard_ms=b, ratio=a / b, goal=goal,
                         yardstick=yard_name))
    return rows


def whole_process_rows(build):
    rows = []
    for path in sorted(glob.glob(os.path.join(build, "bench", "compare", "*.tsv"))):
        memory = os.path.basename(path) == "memory.tsv"
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if memory and len(parts) >= 5:
                    label, goal, kb, limit, ratio = parts[:5]
                    rows.append(dict(label=label, kind="peak memory", case_ms=None, yard_ms=None,
                                     value="%d KiB of %d KiB" % (int(kb), int(limit)), ratio=float(ratio),
                                     goal=goal, yardstick="the 32 MiB it is told it has"))
                elif len(parts) >= 7:
                    label, goal, a, b, ratio, case, yard = parts[:7]
                    rows.append(dict(label=label, kind="whole process", case_ms=float(a), yard_ms=float(b),
                                     ratio=float(ratio), goal=goal, yardstick=yardstick_name(yard)))
    return rows


def ordered(rows):
    rank = {label: i for i, label in enumerate(ORDER)}
    return sorted(rows, key=lambda r: rank.get(r["label"], len(ORDER)))


def met(row):
    if row["goal"] == "-":
        return "-"
    return "yes" if row["ratio"] <= float(row["goal"]) else "no"


def machine():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = ""
    try:
        load = " load average %.1f," % os.getloadavg()[0]
    except OSError:
        pass
    return "%s, %d cores,%s %s" % (cpu, os.cpu_count() or 0, load, time.strftime("%Y-%m-%d %H:%M"))


def write_markdown(rows, path):
    lines = [
        "# Speed report",
        "",
        "Every case against its yardstick, measured in the same run (whole-process pairs alternate their",
        "runs; the in-process ones are Google Benchmark repetitions in random interleaving); the ratio is",
        "the case's median time over the yardstick's, so below the goal is better. Absolute times vary",
        "between machines and with their load; the ratios are what the goals are about.",
        "",
        "Machine: %s." % machine(),
        "",
        "![ratios against their goals](report.svg)",
        "",
        "| work | kind | case | yardstick | ratio | goal | met | note |",
        "|---|---|---:|---|---:|---:|:---:|---|",
    ]
    for r in rows:
        if r["case_ms"] is not None:
            case = duration(r["case_ms"])
            yard = "%s, %s" % (r["yardstick"], duration(r["yard_ms"]))
        else:
            case = r["value"]
            yard = r["yardstick"]
        goal = "-" if r["goal"] == "-" else "<= %s" % r["goal"]
        lines.append("| %s | %s | %s | %s | %.2f | %s | %s | %s |" %
                     (r["label"], r["kind"], case, yard, r["ratio"], goal, met(r),
                      NOTES.get(r["label"], "") if met(r) == "no" else ""))
    if not rows:
        lines.append("| (nothing measured: run `make bench`) | | | | | | | |")
    lines += [
        "",
        "Rows marked \"information\" have no goal of their own. The 100-thumbnail goal is a batch at least",
        "twice as fast as one vipsthumbnail call, a ratio of 0.5 or less.",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_svg(rows, path):
    label_w, bar_w, row_h, top, bottom = 430, 420, 26, 40, 36
    width = label_w + bar_w + 70
    height = top + row_h * max(1, len(rows)) + bottom
    goals = [float(r["goal"]) for r in rows if r["goal"] != "-"]
    scale_max = max([r["ratio"] for r in rows] + goals + [1.0]) * 1.1

    def x(v):
        return label_w + bar_w * v / scale_max

    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="12">' %
        (width, height),
        '<rect width="100%" height="100%" fill="white"/>',
        '<text x="10" y="22" font-size="14" font-weight="bold">Case time over yardstick time '
        '(bar), goal (line); below the goal is better</text>',
    ]
    # Axis: 1.0 and whole ratios.
    tick = 0.5 if scale_max <= 3 else 1.0
    v = 0.0
    while v <= scale_max:
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>' %
                   (x(v), top - 6, x(v), top + row_h * len(rows)))
        out.append('<text x="%.1f" y="%d" text-anchor="middle" fill="#666">%.1f</text>' %
                   (x(v), top + row_h * len(rows) + 16, v))
        v += tick
    for i, r in enumerate(rows):
        y = top + i * row_h
        ok = met(r)
        colour = {"yes": "#4c9a2a", "no": "#d9822b"}.get(ok, "#8c8c8c")
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>' % (label_w - 8, y + 17, escape(r["label"])))
        out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>' %
                   (label_w, y + 5, max(1.0, x(r["ratio"]) - label_w), row_h - 10, colour))
        out.append('<text x="%.1f" y="%d" fill="#333">%.2f</text>' % (x(r["ratio"]) + 4, y + 17, r["ratio"]))
        if r["goal"] != "-":
            gx = x(float(r["goal"]))
            out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="black" stroke-width="2"/>' %
                       (gx, y + 2, gx, y + row_h - 2))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main(argv):
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    build = argv[0]
    rows = ordered(whole_process_rows(build) + in_process_rows(build))
    os.makedirs(os.path.join(build, "bench"), exist_ok=True)
    md = os.path.join(build, "bench", "report.md")
    svg = os.path.join(build, "bench", "report.svg")
    write_markdown(rows, md)
    write_svg(rows, svg)
    print("report: %s and %s (%d rows, %d of %d goals met)" %
          (md, svg, len(rows), sum(1 for r in rows if met(r) == "yes"), sum(1 for r in rows if r["goal"] != "-")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
