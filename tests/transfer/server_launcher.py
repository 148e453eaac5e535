#!/usr/bin/python3
"""Runs a Windows test program of the transfer tests and starts FTP servers for it.

Usage: server_launcher.py COMMAND...
A program under Wine cannot start the host's Python, so this script starts the servers on
its behalf. It listens on 127.0.0.1 and passes the port in CLEANER_SERVER_LAUNCHER. A client
connects and sends the number of words, then the script's name (from this folder) and its
arguments, one a line; paths come already in the host's form. The reply is the server's
first line (its port), "0" when it did not come up. The server runs until the client closes
the connection, so a test that dies takes its servers with it; every server still running is
stopped when COMMAND ends. Exits with COMMAND's status.
"""
import os
import socket
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
servers = set()
lock = threading.Lock()


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(1)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def serve(conn):
    proc = None
    try:
        f = conn.makefile("rb")
        count = int(f.readline())
        words = [f.readline().decode().rstrip("\n") for _ in range(count)]
        script = os.path.join(HERE, os.path.basename(words[0]))
        proc = subprocess.Popen(["/usr/bin/python3", script] + words[1:],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        with lock:
            servers.add(proc)
        line = proc.stdout.readline().decode().strip() or "0"
        conn.sendall((line + "\n").encode())
        while conn.recv(4096):
            pass
    except (OSError, ValueError, IndexError):
        pass
    finally:
        conn.close()
        if proc:
            stop(proc)
            with lock:
                servers.discard(proc)


def main():
    srv = socket.socket()
    srv.bind(("127.0.0.1", 0))
    srv.listen(16)
    env = dict(os.environ, CLEANER_SERVER_LAUNCHER=str(srv.getsockname()[1]))
    child = subprocess.Popen(sys.argv[1:], env=env)

    def accept():
        while True:
            conn, _ = srv.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()
    threading.Thread(target=accept, daemon=True).start()
    status = child.wait()
    with lock:
        for proc in list(servers):
            stop(proc)
    sys.exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
