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
  nodata    RETR answers 150 but never connects, then replies 425
  early     RETR answers 150 and 226 before its data connection reaches the client
  size:TEXT SIZE answers with TEXT as the whole reply line
  bye       answers 421 to SIZE and closes
"""
import socket
import struct
import sys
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
    port = None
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
            send("230 ok\r\n")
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
            port = (".".join(map(str, p[:4])), p[4] * 256 + p[5])
            send("200 port ok\r\n")
        elif verb == "RETR":
            retr(conn, send, mode, port)
        elif verb == "STOR":
            stor(send, mode, port)
        elif verb == "QUIT":
            send("221 bye\r\n")
            return
        else:
            send("502 not here\r\n")


def retr(conn, send, mode, port):
    if mode == "nodata":
        send("150 opening\r\n")
        time.sleep(0.2)
        send("425 cannot open data connection\r\n")
        return
    if mode == "early":
        send("150 opening\r\n226 done\r\n")
        time.sleep(0.2)
    elif mode != "quirky":
        send("150 opening\r\n")
    data = socket.create_connection(port)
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
    else:
        data.sendall(PAYLOAD)
        data.close()
        if mode != "early":
            send("226 done\r\n")


def stor(send, mode, port):
    send("150 send it\r\n")
    data = socket.create_connection(port)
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
