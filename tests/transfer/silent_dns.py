#!/usr/bin/python3
"""Runs a test program with a name server that never answers.

Usage: silent_dns.py COMMAND...
The program runs in namespaces of its own (user, mount and network; unshare(1)), where
/etc/resolv.conf names a name server on 127.0.0.1 that reads every question and drops it,
with a resolver time-out of minutes. CLEANER_SILENT_DNS_HOST names a host that only that
name server could resolve. Exits with COMMAND's status.
"""
import fcntl
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading

HOST = "ftp.silent-dns.test"
RESOLV = "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n"


def loopback_up():
    """A new network namespace has its loopback interface down."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        req = struct.pack("16sh", b"lo", 0)
        flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, req))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh", b"lo", flags | IFF_UP))


def drop_questions(sock):
    while True:
        sock.recvfrom(4096)


def inside(command):
    loopback_up()
    with tempfile.NamedTemporaryFile("w", prefix="resolv-", suffix=".conf") as conf:
        conf.write(RESOLV)
        conf.flush()
        subprocess.run(["mount", "--bind", conf.name, "/etc/resolv.conf"], check=True)
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        udp.bind(("127.0.0.1", 53))
        # A resolver that gets no UDP answer may try TCP: that is held open and silent too.
        tcp = socket.socket()
        tcp.bind(("127.0.0.1", 53))
        tcp.listen(8)
        threading.Thread(target=drop_questions, args=(udp,), daemon=True).start()
        held = []
        threading.Thread(target=lambda: [held.append(tcp.accept()) for _ in iter(int, 1)],
                         daemon=True).start()
        env = dict(os.environ, CLEANER_SILENT_DNS_HOST=HOST)
        return subprocess.run(command, env=env).returncode


def main():
    if os.environ.get("CLEANER_SILENT_DNS_INSIDE") == "1":
        sys.exit(inside(sys.argv[1:]))
    env = dict(os.environ, CLEANER_SILENT_DNS_INSIDE="1")
    status = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "--net",
                             sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                            env=env).returncode
    sys.exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
