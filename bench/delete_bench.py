#!/usr/bin/env python3
"""Times the cleaner emptying a tree against the floor of that work and against `find -delete`.

The floor (bench/delete_floor.c, compiled here with the system's C compiler) does what the
cleaner cannot leave out: a walk relative to open folders that unlinks every entry and appends
the same time-stamped log line per entry, opening the log for each line (non-blocking), checking
it with fstat, writing and closing it. `find DIR -mindepth 1 -delete` writes no log at all.

The three run in turn, several rounds, each on a fresh copy of the same tree; the script prints
the median wall and processor (user + system) time of each, the medians of the per-round
ratios, each one's peak memory and the machine's load before and after. On a busy machine the
wall times mostly measure the wait for a processor; the processor times stay comparable.
Goals: at most 1.05 times the floor on empty files; the cleaner's peak memory must not grow
with the number of files (compare --files 10000 and 100000).

Trees (--shape): "leaves" spreads the files over 1,000 leaf folders three levels deep;
"deep" puts them into chains of --depth nested folders, every level holding some, so that a
walk holds more folders than its handle budget.

  bench/delete_bench.py [--cleaner build/release/cleaner/cleaner] [--files 100000] [--size 0]
                        [--rounds 5] [--shape leaves|deep] [--depth 300]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_leaves(root, files, data):
    """files spread over 1,000 leaf folders three levels deep (10 x 10 x 10)."""
    per_leaf = max(1, files // 1000)
    for a in range(10):
        for b in range(10):
            for c in range(10):
                leaf = os.path.join(root, f"a{a}", f"b{b}", f"c{c}")
                os.makedirs(leaf)
                for i in range(per_leaf):
                    with open(os.path.join(leaf, f"f{i:05d}.dat"), "wb") as f:
                        f.write(data)


def make_chains(root, files, data, depth):
    """Chains of `depth` nested folders, each level holding the same number of files."""
    per_level = 10
    chains = max(1, files // (depth * per_level))
    for chain in range(chains):
        fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
        name = f"k{chain}"
        for _ in range(depth):
            os.mkdir(name, dir_fd=fd)
            sub = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = sub
            for i in range(per_level):
                f = os.open(f"f{i}.dat", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
                os.write(f, data)
                os.close(f)
            name = "d"
        os.close(fd)
    return chains * depth * per_level


def timed(cmd, env, report):
    """Runs cmd; returns its (wall seconds, processor seconds, peak resident KiB).

    GNU time starts it: a child forked from this interpreter would count the interpreter's
    own memory as its peak."""
    start = time.perf_counter()
    status = subprocess.call(["/usr/bin/time", "-f", "%U %S %M", "-o", report] + cmd, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{cmd[0]} failed with status {status}")
    with open(report) as f:
        user, system, peak = f.read().split()[-3:]
    return elapsed, float(user) + float(system), int(peak)


def count_left(target):
    """Entries left under target, without following links or long paths."""
    left = 0
    for _, dirs, files, _ in os.fwalk(target):
        left += len(dirs) + len(files)
    return left


def load():
    return "/".join(f"{x:.2f}" for x in os.getloadavg())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--cleaner", default=os.path.join(here, "..", "build", "release", "cleaner", "cleaner"))
    p.add_argument("--files", type=int, default=100000)
    p.add_argument("--size", type=int, default=0)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--shape", choices=("leaves", "deep"), default="leaves")
    p.add_argument("--depth", type=int, default=300)
    p.add_argument("--cc", default=os.environ.get("CC", "cc"))
    args = p.parse_args()

    scratch = tempfile.mkdtemp(prefix="cleaner-bench-")
    try:
        floor = os.path.join(scratch, "delete_floor")
        subprocess.run([args.cc, "-O2", "-o", floor, os.path.join(here, "delete_floor.c")],
                       check=True)
        template = os.path.join(scratch, "template")
        os.makedirs(template)
        data = b"x" * args.size
        if args.shape == "leaves":
            make_leaves(template, args.files, data)
            files = max(1, args.files // 1000) * 1000
            shape = f"{files} files of {args.size} bytes in 1000 leaf folders"
        else:
            files = make_chains(template, args.files, data, args.depth)
            shape = f"{files} files of {args.size} bytes in chains {args.depth} folders deep"
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "offscreen", "APPDATA": os.path.join(scratch, "appdata"),
                    "HOME": scratch, "TEMP": os.path.join(scratch, "temp")})
        env.pop("BRASTELO_REGISTRY", None)
        floor_log = os.path.join(scratch, "floor.log")
        target = os.path.join(scratch, "target")
        commands = {
            "cleaner": [args.cleaner, target],
            "floor": [floor, target + "/", floor_log],
            "find": ["find", target, "-mindepth", "1", "-delete"],
        }
        times = {who: [] for who in commands}
        cpu = {who: [] for who in commands}
        rss = {who: 0 for who in commands}
        ratios = {"floor": [], "find": []}
        cpu_ratios = {"floor": [], "find": []}
        report = os.path.join(scratch, "time.txt")
        load_before = load()
        for _ in range(args.rounds):
            for who, cmd in commands.items():
                subprocess.run(["cp", "-a", template, target], check=True)
                subprocess.run(["sync"], check=True)
                t, c, peak = timed(cmd, env, report)
                times[who].append(t)
                cpu[who].append(c)
                rss[who] = max(rss[who], peak)
                left = count_left(target)
                if left:
                    sys.exit(f"{who} left {left} entries behind")
                shutil.rmtree(target)
            for yardstick in ratios:
                ratios[yardstick].append(times["cleaner"][-1] / times[yardstick][-1])
                cpu_ratios[yardstick].append(cpu["cleaner"][-1] / max(cpu[yardstick][-1], 0.01))
        print(f"tree: {shape}, {args.rounds} rounds; load {load_before} before, {load()} after")
        for who in commands:
            print(f"{who + ':':9}median {statistics.median(times[who]):.3f} s wall,"
                  f" {statistics.median(cpu[who]):.3f} s processor, peak {rss[who]} KiB")
        for yardstick in ratios:
            for kind, values in (("wall", ratios[yardstick]), ("processor", cpu_ratios[yardstick])):
                print(f"ratio cleaner/{yardstick}, {kind}: median {statistics.median(values):.3f}"
                      f" (rounds: {' '.join(f'{r:.3f}' for r in values)})")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
