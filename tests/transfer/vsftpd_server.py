#!/usr/bin/python3
"""vsftpd for the transfer tests, run by the calling user on 127.0.0.1.

Usage: vsftpd_server.py passive-only|active-only ROOT [CERTFOLDER KIND [any-session]]
Serves ROOT to the anonymous user (any password) with the right to upload and replace files,
and prints the control port on the first line of standard output ("0" when vsftpd did not come
up). "passive-only" refuses PORT and EPRT, "active-only" refuses PASV and EPSV. The server runs
until this script is stopped; its configuration and log live in a temporary folder.
With CERTFOLDER and KIND, TLS is required for the login and every data connection, with
vsftpd's own default that data connections resume the control connection's session; the
certificate of KIND (see tls_certs.py) is made in CERTFOLDER. "any-session" lets a data
connection start a session of its own, for a client whose TLS cannot resume one.
"""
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

VSFTPD = "/usr/sbin/vsftpd"

CONFIG = """\
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port={port}
background=NO
run_as_launching_user=YES
seccomp_sandbox=NO
secure_chroot_dir={empty}
anonymous_enable=YES
no_anon_password=YES
local_enable=NO
anon_root={root}
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
connect_from_port_20=NO
port_enable={port_enable}
pasv_enable={pasv_enable}
xferlog_enable=NO
vsftpd_log_file={log}
"""

TLS_CONFIG = """\
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
ssl_ciphers=HIGH
rsa_cert_file={cert}
rsa_private_key_file={key}
require_ssl_reuse={reuse}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5) as s:
            return s.recv(64).startswith(b"220")
    except OSError:
        return False


def die_with_parent():
    """vsftpd goes when this script goes, even when it is killed without a chance to clean up."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(scratch, root, mode, tls=""):
    """Starts vsftpd on a free port; returns (process, port), or (None, 0)."""
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty, exist_ok=True)
    conf = os.path.join(scratch, "vsftpd.conf")
    # A port found free can be taken by someone else before vsftpd binds it: try a few.
    for _ in range(5):
        port = free_port()
        with open(conf, "w") as f:
            f.write(CONFIG.format(port=port, empty=empty, root=os.path.abspath(root),
                                  log=os.path.join(scratch, "vsftpd.log"),
                                  port_enable="NO" if mode == "passive-only" else "YES",
                                  pasv_enable="NO" if mode == "active-only" else "YES"))
            f.write(tls)
        # Its own process group, so the sessions it forks go with it.
        proc = subprocess.Popen([VSFTPD, conf], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, start_new_session=True,
                                preexec_fn=die_with_parent)
        deadline = time.monotonic() + 10
        while proc.poll() is None and time.monotonic() < deadline:
            if listening(port):
                return proc, port
            time.sleep(0.05)
        stop(proc)
    return None, 0


def stop(proc):
    if proc and proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(2)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def main():
    mode, root = sys.argv[1], sys.argv[2]
    if mode not in ("passive-only", "active-only"):
        sys.exit("mode: passive-only or active-only")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    scratch = tempfile.mkdtemp(prefix="vsftpd-")
    proc = None
    try:
        tls = ""
        if len(sys.argv) > 4:
            cert, key = tls_certs.make(sys.argv[3], sys.argv[4])
            reuse = "NO" if sys.argv[5:6] == ["any-session"] else "YES"
            tls = TLS_CONFIG.format(cert=cert, key=key, reuse=reuse)
        proc, port = start(scratch, root, mode, tls) if os.access(VSFTPD, os.X_OK) else (None, 0)
        print(port, flush=True)
        if proc:
            proc.wait()
    finally:
        stop(proc)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
