#!/usr/bin/python3
"""A scripted FTP server that misbehaves on purpose, one connection at a time.

Usage: fault_server.py MODE [LOGFILE]
Prints its port on the first line of standard output; LOGFILE gets every command received.

MODE says what goes wrong:
  silent    accepts and never says a word
  quirky    works, but the way some servers do: multi-line replies, 230 at USER, the data
            connection opened only after RETR, and "125" with "226" in one write
  drop      RETR sends part of the file, then resets the data connection and replies 426
  stall     RETR sends part of the file, then neither sends more nor closes
  nodata    in active mode RETR and STOR answer 150 but never connect, then reply 425 (a
            server that cannot reach the client); passive mode works
  early     RETR answers 150 and 226 before its data connection reaches the client
  size:TEXT SIZE answers with TEXT as the whole reply line
  bye       answers 421 to SIZE and closes
  short     RETR sends the first 10 bytes of the file that SIZE announced, then 226
  hostile   refuses EPSV and names 127.0.0.2 in its 227 reply, where a canary listens on the
            same port as its real data port on 127.0.0.1; the canary logs "CANARY" on a call
  noquit    never answers QUIT
  nomode    refuses PORT, EPRT, EPSV and PASV alike
  echo      refuses PASS with a reply that repeats the password
Every mode but hostile answers EPSV and PASV with a data port on 127.0.0.1.
"""
import socket
import struct
import sys
import threading
import time

PAYLOAD = bytes(range(256)) * 1024  # 256 KiB


def main():
    mode = sys.argv[1]
    log = open(sys.argv[2], "a") if len(sys.argv) > 2 else None
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(8)
    print(srv.getsockname()[1], flush=True)
    while True:
        conn, _ = srv.accept()
        try:
            serve(conn, mode, log)
        except OSError:
            pass
        finally:
            conn.close()


def serve(conn, mode, log):
    if mode == "silent":
        while conn.recv(4096):
            pass
        return
    f = conn.makefile("rb")
    send = lambda text: conn.sendall(text.encode())
    if mode == "quirky":
        send("220-Welcome to the\r\n220-quirky server\r\n 220 not the end\r\n220 ready\r\n")
    else:
        send("220 ready\r\n")
    data = {"port": None, "listener": None}

    def log_line(text):
        if log:
            log.write(text + "\n")
            log.flush()

    def passive_listener():
        if data["listener"]:
            data["listener"].close()
        lst = socket.socket()
        lst.bind(("127.0.0.1", 0))
        lst.listen(1)
        lst.settimeout(5)
        data["listener"], data["port"] = lst, None
        return lst.getsockname()[1]

    def open_data():
        if data["listener"]:
            conn, _ = data["listener"].accept()
            data["listener"].close()
            data["listener"] = None
            return conn
        return socket.create_connection(data["port"])

    while True:
        line = f.readline()
        if not line:
            return
        cmd = line.decode().rstrip("\r\n")
        if log:
            log.write(cmd + "\n")
            log.flush()
        verb, _, arg = cmd.partition(" ")
        verb = verb.upper()
        if verb == "USER":
            send("230 logged in at once\r\n" if mode == "quirky" else "331 password\r\n")
        elif verb == "PASS":
            send("530 wrong password %s\r\n" % arg if mode == "echo" else "230 ok\r\n")
        elif mode == "nomode" and verb in ("PORT", "EPRT", "EPSV", "PASV"):
            send("500 %s not allowed\r\n" % verb)
        elif verb == "TYPE":
            send("200 binary\r\n")
        elif verb == "SYST":
            send("215-UNIX\r\n215 Type: L8\r\n" if mode == "quirky" else "215 UNIX\r\n")
        elif verb == "SIZE":
            if mode.startswith("size:"):
                send(mode[5:] + "\r\n")
            elif mode == "bye":
                send("421 going down\r\n")
                return
            else:
                send("213 %d\r\n" % len(PAYLOAD))
        elif verb == "PORT":
            p = [int(x) for x in arg.split(",")]
            if data["listener"]:
                data["listener"].close()
                data["listener"] = None
            data["port"] = (".".join(map(str, p[:4])), p[4] * 256 + p[5])
            send("200 port ok\r\n")
        elif verb == "EPSV" and mode != "hostile":
            send("229 Entering Extended Passive Mode (|||%d|)\r\n" % passive_listener())
        elif verb == "PASV":
            port = passive_listener()
            host = "127,0,0,1"
            if mode == "hostile":
                canary(port, log_line)
                host = "127,0,0,2"
            send("227 Entering Passive Mode (%s,%d,%d)\r\n" % (host, port // 256, port % 256))
        elif verb == "RETR":
            retr(send, mode, open_data, data["listener"] is None)
        elif verb == "STOR":
            stor(send, mode, open_data, data["listener"] is None)
        elif verb == "QUIT":
            if mode == "noquit":
                continue
            send("221 bye\r\n")
            return
        else:
            send("502 not here\r\n")


def canary(port, log_line):
    """Listens on 127.0.0.2 at the data port's number; a client that goes there is caught."""
    lst = socket.socket()
    lst.bind(("127.0.0.2", port))
    lst.listen(1)

    def watch():
        try:
            conn, _ = lst.accept()
            log_line("CANARY")
            conn.close()
        except OSError:
            pass
    threading.Thread(target=watch, daemon=True).start()


def cannot_connect_back(send):
    send("150 opening\r\n")
    time.sleep(0.2)
    send("425 cannot open data connection\r\n")


def retr(send, mode, open_data, active):
    if mode == "nodata" and active:
        cannot_connect_back(send)
        return
    if mode == "early":
        send("150 opening\r\n226 done\r\n")
        time.sleep(0.2)
    elif mode != "quirky":
        send("150 opening\r\n")
    data = open_data()
    if mode == "quirky":
        data.sendall(PAYLOAD)
        data.close()
        send("125 going\r\n226 done\r\n")
    elif mode == "drop":
        data.sendall(PAYLOAD[: len(PAYLOAD) // 2])
        time.sleep(0.2)
        data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        data.close()
        send("426 connection lost\r\n")
    elif mode == "stall":
        data.sendall(PAYLOAD[: len(PAYLOAD) // 2])
        time.sleep(5)
        data.close()
    elif mode == "short":
        data.sendall(PAYLOAD[:10])
        data.close()
        send("226 done\r\n")
    else:
        data.sendall(PAYLOAD)
        data.close()
        if mode != "early":
            send("226 done\r\n")


def stor(send, mode, open_data, active):
    if mode == "nodata" and active:
        cannot_connect_back(send)
        return
    send("150 send it\r\n")
    data = open_data()
    got = 0
    while True:
        chunk = data.recv(65536)
        if not chunk:
            break
        got += len(chunk)
    data.close()
    send("226 stored %d\r\n" % got)


if __name__ == "__main__":
    main()
