#!/usr/bin/env python3
"""Times the cleaner emptying a tree against `find DIR -mindepth 1 -delete` on an identical tree.

The two run alternately, several times each, on fresh copies of the same tree; the script prints
the median time of each, the median of the per-round ratios and each one's peak memory.
Goals: at most 2.0 times find on empty files, at most 1.2 times on 1 KiB files; the cleaner's
peak memory must not grow with the number of files (compare --files 10000 and 100000).

  bench/delete_bench.py [--cleaner build/release/cleaner/cleaner] [--files 100000] [--size 0]
                        [--rounds 5]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_tree(root, files, size):
    """files spread over 1,000 leaf folders three levels deep (10 x 10 x 10)."""
    per_leaf = max(1, files // 1000)
    data = b"x" * size
    for a in range(10):
        for b in range(10):
            for c in range(10):
                leaf = os.path.join(root, f"a{a}", f"b{b}", f"c{c}")
                os.makedirs(leaf)
                for i in range(per_leaf):
                    with open(os.path.join(leaf, f"f{i:05d}.dat"), "wb") as f:
                        f.write(data)


def timed(cmd, env):
    """Runs cmd; returns (seconds, peak resident KiB) of that child alone."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{cmd[0]} failed with status {status}")
    return elapsed, usage.ru_maxrss


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--cleaner", default=os.path.join(here, "..", "build", "release", "cleaner", "cleaner"))
    p.add_argument("--files", type=int, default=100000)
    p.add_argument("--size", type=int, default=0)
    p.add_argument("--rounds", type=int, default=5)
    args = p.parse_args()

    scratch = tempfile.mkdtemp(prefix="cleaner-bench-")
    try:
        template = os.path.join(scratch, "template")
        os.makedirs(template)
        make_tree(template, args.files, args.size)
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "offscreen", "APPDATA": os.path.join(scratch, "appdata"),
                    "HOME": scratch, "TEMP": os.path.join(scratch, "temp")})
        env.pop("BRASTELO_REGISTRY", None)
        cleaner_times, find_times, ratios = [], [], []
        cleaner_rss = find_rss = 0
        for _ in range(args.rounds):
            for who in ("cleaner", "find"):
                target = os.path.join(scratch, "target")
                subprocess.run(["cp", "-a", template, target], check=True)
                subprocess.run(["sync"], check=True)
                if who == "cleaner":
                    t, rss = timed([args.cleaner, target], env)
                    cleaner_times.append(t)
                    cleaner_rss = max(cleaner_rss, rss)
                else:
                    t, rss = timed(["find", target, "-mindepth", "1", "-delete"], env)
                    find_times.append(t)
                    find_rss = max(find_rss, rss)
                left = sum(len(d) + len(f) for _, d, f in os.walk(target))
                if left:
                    sys.exit(f"{who} left {left} entries behind")
                shutil.rmtree(target)
            ratios.append(cleaner_times[-1] / find_times[-1])
        print(f"tree: {args.files} files of {args.size} bytes in 1000 folders, {args.rounds} rounds")
        print(f"cleaner: median {statistics.median(cleaner_times):.3f} s, peak {cleaner_rss} KiB")
        print(f"find:    median {statistics.median(find_times):.3f} s, peak {find_rss} KiB")
        print(f"ratio cleaner/find: median {statistics.median(ratios):.2f}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
