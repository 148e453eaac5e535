#!/usr/bin/python3
"""A real FTP server for the transfer tests and the benchmark.

Usage: ftp_server.py ROOT
Serves ROOT on 127.0.0.1 with a port the system picks, and prints that port on the first
line of standard output. Users: anonymous (read only), "writer"/"secret" (full rights),
"reader"/"secret" (read only).
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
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
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 64
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
