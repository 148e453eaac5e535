#!/usr/bin/python3
"""Times the system's FTP client against curl over loopback, in active and in passive mode,
uploading and downloading the same file to and from the same real FTP server
(tests/transfer/ftp_server.py).

The two clients run alternately (each first in every other round), several rounds each way and
mode; the script prints the median throughput of each, their ratio, and each client's peak
memory.
Goal: at least 0.9 times curl's throughput each way in each mode, with memory that does not grow
with the file size (compare --size 50 and 200).

With --tls both clients require explicit TLS (curl --ssl-reqd) against vsftpd with TLS required
for the login and the data (tests/transfer/vsftpd_server.py, one server for each mode, with a
certificate made for the run and its authority as the only trusted one). Debian 12's curl
(7.88) fails every active-mode transfer over TLS ("sa_addr inet_ntop() failed"), so with --tls
the modes default to passive alone; its uploads over TLS now and then end early (vsftpd keeps a
part and answers 426): such a run is made again, and the script says how many were.

The Windows build's driver (a --driver ending in .exe: build/win64/bench/ftp_bench_driver.exe)
runs under Wine through scripts/wine-run, in the prefix scripts/wine-env makes, with one
wineserver and the prefix's own programs kept for the whole run (wine_start), so that a run
pays only for starting its own process. That start-up is still Wine's, not the client's: the
script times the same driver run with no arguments (it only prints its usage) as often as the
transfers, and prints the client's throughput both as measured and with that median start-up
taken off its median time; curl's time is always as measured. The Windows client's TLS is
Schannel (Wine's, on GnuTLS): it verifies the server by the certificate's SHA-256 fingerprint,
so the prefix's certificate store stays as it is, and, as Wine's Schannel resumes no session,
vsftpd lets each data connection start a session of its own. Its peak memory is the driver's
process alone (the kept wineserver and the prefix's own programs are shared by every run and
not counted).

  bench/ftp_bench.py [--driver build/release/bench/ftp_bench_driver] [--size 200] [--rounds 3]
                     [--modes active,passive] [--tls]

Build the driver first: scripts/build release ftp_bench_driver (scripts/build win64
ftp_bench_driver for the Windows build's).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

USER, PASSWORD = "writer", "secret"


def timed(cmd, env, expect=0, may_fail=False):
    """Runs cmd; returns (seconds, peak resident KiB) of that child alone, or None when it failed
    and may."""
    start = time.perf_counter()
    with subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          env=env) as proc:
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        elapsed = time.perf_counter() - start
        if proc.returncode != expect:
            if may_fail:
                return None
            sys.exit(f"{' '.join(cmd)} failed: {proc.stderr.read().decode()}")
    return elapsed, usage.ru_maxrss


class Wine:
    """The prefix of scripts/wine-env, started for the run and stopped after it."""

    def __init__(self, scripts):
        self.run = os.path.join(scripts, "wine-run")
        # wine_start keeps one wineserver until wine_stop; the shell waits for the word to stop.
        self.holder = subprocess.Popen(
            ["bash", "-c", '. "$1"; wine_env; wine32_ready || true; wine_start; echo ready; '
             'read -r _; wine_stop', "wine", os.path.join(scripts, "wine-env")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.holder.stdout.readline().strip() != "ready":
            sys.exit("the Wine prefix could not be started")

    def env(self, env):
        # The prefix is complete already, and a 64-bit driver needs no look at the 32-bit
        # loader on every run.
        return dict(env, CLEANER_WINE32="none")

    @staticmethod
    def path(path):
        return "Z:" + path.replace("/", "\\")

    def stop(self):
        self.holder.stdin.close()
        self.holder.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--driver", default=os.path.join(here, "..", "build", "release", "bench",
                                                    "ftp_bench_driver"))
    p.add_argument("--size", type=int, default=200, help="MiB")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--modes")
    p.add_argument("--tls", action="store_true")
    args = p.parse_args()
    if args.modes is None:
        args.modes = "passive" if args.tls else "active,passive"
    if not os.path.exists(args.driver):
        sys.exit(f"no driver at {args.driver}; build the ftp_bench_driver target")
    args.driver = os.path.abspath(args.driver)

    scratch = tempfile.mkdtemp(prefix="ftp-bench-")
    server = None
    wine = None
    try:
        root = os.path.join(scratch, "root")
        local = os.path.join(scratch, "local")
        os.makedirs(root)
        os.chmod(scratch, 0o755)
        os.makedirs(local)
        source = os.path.join(local, "source.bin")
        with open(source, "wb") as f:
            chunk = os.urandom(1 << 20)
            for _ in range(args.size):
                f.write(chunk)
        scripts = os.path.join(here, "..", "tests", "transfer")
        certs = os.path.join(scratch, "certs")
        user, password = ("anonymous", "bench") if args.tls else (USER, PASSWORD)
        env = dict(os.environ, SSL_CERT_FILE=os.path.join(certs, "ca.pem"), SSL_CERT_DIR=certs)
        driver, local_path = [args.driver], (lambda path: path)
        if args.driver.endswith(".exe"):
            wine = Wine(os.path.join(here, "..", "scripts"))
            env = wine.env(env)
            driver, local_path = [wine.run, args.driver], wine.path

        def start(mode):
            cmd = (["/usr/bin/python3", os.path.join(scripts, "vsftpd_server.py"),
                    mode + "-only", root, certs, "trusted"] + (["any-session"] if wine else [])
                   if args.tls else
                   ["/usr/bin/python3", os.path.join(scripts, "ftp_server.py"), root])
            proc = subprocess.Popen(cmd, stdout=subprocess.PIPE)
            port = int(proc.stdout.readline() or 0)
            if port == 0:
                sys.exit("the FTP server did not come up")
            return proc, port

        curl_modes = {"active": ["--ftp-port", "127.0.0.1", "--disable-eprt"],
                      "passive": ["--ftp-pasv"]}
        tls_curl = ["--ssl-reqd", "--cacert", os.path.join(certs, "ca.pem")] if args.tls else []

        def run(mode, way, who, port):
            # The certificate names 127.0.0.1 too; the driver goes by "localhost".
            curl = ["curl", "-s", "-S"] + curl_modes[mode] + tls_curl
            url = f"ftp://{user}:{password}@127.0.0.1:{port}/"
            how = [mode + ("-tls" if args.tls else "")]
            if args.tls and wine:
                with open(os.path.join(certs, "trusted.sha256")) as f:
                    how.append(f.read().strip())
            remote = f"{who}-{way}.bin"
            if way == "put":
                cmd = (curl + ["-T", source, url + remote] if who == "curl" else
                       driver + ["put", str(port), user, password, local_path(source), remote]
                       + how)
            else:
                shutil.copyfile(source, os.path.join(root, remote))
                target = os.path.join(local, remote)
                cmd = (curl + ["-o", target, url + remote] if who == "curl" else
                       driver + ["get", str(port), user, password, local_path(target), remote]
                       + how)
            # Now and then curl's upload over TLS ends early (vsftpd keeps a part and answers
            # 426), whatever the session mode: such a run is made again, and counted.
            for _ in range(3):
                os.sync()  # each run starts with no other writes pending
                result = timed(cmd, env, may_fail=args.tls and who == "curl" and way == "put")
                if result:
                    break
                repeated[0] += 1
            else:
                sys.exit("curl failed three times running")
            seconds, rss = result
            moved = os.path.join(root if way == "put" else local, remote)
            if os.path.getsize(moved) != args.size << 20:
                sys.exit(f"{who} {way}: wrong size")
            os.remove(moved)
            return seconds, rss

        repeated = [0]
        print("load average before (1, 5, 15 min): %.2f %.2f %.2f" % os.getloadavg())
        for mode in args.modes.split(","):
            if server is None or args.tls:
                if server:
                    server.terminate()
                    server.wait()
                server, port = start(mode)
            for way in ("put", "get"):
                times = {"ours": [], "curl": []}
                peak = {"ours": 0, "curl": 0}
                starts = []
                for r in range(args.rounds):
                    if wine:
                        starts.append(timed(driver, env, expect=2)[0])
                    for who in (("ours", "curl") if r % 2 == 0 else ("curl", "ours")):
                        seconds, rss = run(mode, way, who, port)
                        times[who].append(seconds)
                        peak[who] = max(peak[who], rss)
                median = {w: statistics.median(t) for w, t in times.items()}
                rate = {w: args.size / t for w, t in median.items()}
                label = "upload  " if way == "put" else "download"
                print(f"{mode + (' tls' if args.tls else ''):11} {label} {args.size} MiB: ours {rate['ours']:7.1f} MiB/s, "
                      f"curl {rate['curl']:7.1f} MiB/s, ratio {rate['ours'] / rate['curl']:.2f}; "
                      f"peak memory ours {peak['ours'] // 1024} MiB, curl {peak['curl'] // 1024} MiB")
                if wine:
                    start_up = statistics.median(starts)
                    bare = args.size / max(median["ours"] - start_up, 1e-3)
                    print(f"{'':11} {label} without Wine's start-up ({start_up:.2f} s): ours "
                          f"{bare:7.1f} MiB/s, ratio {bare / rate['curl']:.2f}")
        if repeated[0]:
            print(f"curl's failed uploads made again: {repeated[0]}")
        print("load average after (1, 5, 15 min): %.2f %.2f %.2f" % os.getloadavg())
    finally:
        if server:
            server.terminate()
            server.wait()
        if wine:
            wine.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
