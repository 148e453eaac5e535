#!/usr/bin/python3
"""A real FTP server for the transfer tests and the benchmark.

Usage: ftp_server.py ROOT [RATE]
Serves ROOT on 127.0.0.1 with a port the system picks, and prints that port on the first
line of standard output. RATE limits each data connection to that many bytes a second, so a
transfer lasts long enough to be watched. Users: anonymous (read only), "writer"/"secret" (full rights),
"reader"/"secret" (read only).
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root = sys.argv[1]
    logging.basicConfig(level=logging.CRITICAL)
    auth = DummyAuthorizer()
    auth.add_anonymous(root)
    auth.add_user("writer", "secret", root, perm="elradfmwMT")
    auth.add_user("reader", "secret", root, perm="elr")

    class Handler(FTPHandler):
        authorizer = auth
        # The client listens on loopback; pyftpdlib checks the PORT address against the
        # control peer already.
        permit_foreign_addresses = False
        timeout = 60
        auth_failed_timeout = 0.1  # the default 3 s pause only slows the tests
    Handler.banner = "ready"
    if len(sys.argv) > 2:
        class Throttled(ThrottledDTPHandler):
            read_limit = write_limit = int(sys.argv[2])
        Handler.dtp_handler = Throttled
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 64
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
