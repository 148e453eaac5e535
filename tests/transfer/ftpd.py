"""What the launchers of the system FTP servers the transfer tests run (vsftpd_server.py,
proftpd_server.py) share: the arguments, the free port, the wait for the greeting, the end.

A launcher's arguments: [ipv6] passive-only|active-only ROOT [CERTFOLDER KIND [any-session]]
It serves ROOT with the right to upload and replace files on 127.0.0.1 (with "ipv6": on ::1),
and prints the control port on the first line of standard output ("0" when the server did not
come up).
"passive-only" refuses PORT and EPRT, "active-only" refuses PASV and EPSV. The server runs
until the launcher is stopped, and goes with it however it ends; its configuration and log live
in a temporary folder.
With CERTFOLDER and KIND, TLS is required for the login and every data connection, and data
connections must resume the control connection's session (both servers' own default); the
certificate of KIND (see tls_certs.py) is made in CERTFOLDER. "any-session" lets a data
connection start a session of its own, for a client whose TLS cannot resume one.
"""
import collections
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import tls_certs

# The server's certificate and key, and whether data connections must resume the session.
Tls = collections.namedtuple("Tls", "cert key resume")


def free_port(address):
    with socket.socket(socket.AF_INET6 if ":" in address else socket.AF_INET) as s:
        s.bind((address, 0))
        return s.getsockname()[1]


def listening(address, port):
    try:
        with socket.create_connection((address, port), timeout=0.5) as s:
            return s.recv(64).startswith(b"220")
    except OSError:
        return False


def die_with_parent():
    """The server goes when the launcher goes, even when it is killed without a chance to clean
    up."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(address, command):
    """Runs command(port) (the server's command line, its configuration written) on a free
    port of address; returns (process, port), or (None, 0)."""
    # A port found free can be taken by someone else before the server binds it: try a few.
    for _ in range(5):
        port = free_port(address)
        # Its own process group, so the sessions it forks go with it.
        proc = subprocess.Popen(command(port), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, start_new_session=True,
                                preexec_fn=die_with_parent)
        deadline = time.monotonic() + 10
        while proc.poll() is None and time.monotonic() < deadline:
            if listening(address, port):
                return proc, port
            time.sleep(0.05)
        stop(proc)
    return None, 0


def stop(proc):
    # At once, sessions and all: nothing of an orderly end is needed, and ProFTPD's, with a
    # session open, takes about as long as the launcher is given before it is killed itself
    # (leaving its temporary folder behind).
    if proc and proc.poll() is None:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()


def main(name, program, command):
    """Runs the server at program for the launcher's arguments until the launcher is stopped.
    command(scratch, address, port, root, mode, tls) writes the configuration into the scratch
    folder and returns the command line; tls is a Tls or None."""
    args = sys.argv[1:]
    address = "127.0.0.1"
    if args[:1] == ["ipv6"]:
        address, args = "::1", args[1:]
    # Without links: the Wine prefix's own ("dosdevices/c:") would put a colon in a password
    # file's home field.
    mode, root = args[0], os.path.realpath(args[1])
    if mode not in ("passive-only", "active-only"):
        sys.exit("mode: passive-only or active-only")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    scratch = tempfile.mkdtemp(prefix=name + "-")
    proc = None
    try:
        tls = None
        if len(args) > 3:
            cert, key = tls_certs.make(args[2], args[3])
            tls = Tls(cert, key, args[4:5] != ["any-session"])
        port = 0
        if os.access(program, os.X_OK):
            proc, port = start(address,
                               lambda port: command(scratch, address, port, root, mode, tls))
        print(port, flush=True)
        if proc:
            proc.wait()
    finally:
        stop(proc)
        shutil.rmtree(scratch, ignore_errors=True)
