#!/usr/bin/python3
"""Certificates for the TLS tests, made at test time with the openssl command.

Usage: tls_certs.py FOLDER KIND
Makes FOLDER/ca.pem (a test authority, made once per folder) and, for KIND, the server's
FOLDER/KIND.pem and FOLDER/KIND.key, and FOLDER/KIND.sha256 with the certificate's SHA-256
fingerprint as openssl prints it (pairs of hexadecimal digits with colons). KIND is one of
  trusted     made out to localhost, 127.0.0.1 and ::1 by the test authority
  othername   made out to other.invalid by the test authority
  selfsigned  made out to localhost, 127.0.0.1 and ::1 by itself
"""
import os
import subprocess
import sys
import tempfile

OPENSSL = "openssl"
NAMES = {"trusted": "DNS:localhost,IP:127.0.0.1,IP:::1", "othername": "DNS:other.invalid",
         "selfsigned": "DNS:localhost,IP:127.0.0.1,IP:::1"}
KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def run(*args):
    subprocess.run([OPENSSL] + list(args), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make(folder, kind):
    """Returns the paths of the server's certificate and key."""
    os.makedirs(folder, exist_ok=True)
    ca, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    if not os.path.exists(ca):
        run("req", "-x509", *KEY, "-keyout", ca_key, "-out", ca, "-days", "2",
            "-subj", "/CN=Cleaner Test Authority " + os.urandom(4).hex())
    cert, key = os.path.join(folder, kind + ".pem"), os.path.join(folder, kind + ".key")
    cn = NAMES[kind].split(",")[0].split(":")[1]
    if kind == "selfsigned":
        run("req", "-x509", *KEY, "-keyout", key, "-out", cert, "-days", "2",
            "-subj", "/CN=" + cn, "-addext", "subjectAltName=" + NAMES[kind])
    else:
        with tempfile.TemporaryDirectory() as tmp:
            csr, ext = os.path.join(tmp, "csr"), os.path.join(tmp, "ext")
            with open(ext, "w") as f:
                f.write("subjectAltName=%s\nextendedKeyUsage=serverAuth\n" % NAMES[kind])
            run("req", "-new", *KEY, "-keyout", key, "-out", csr, "-subj", "/CN=" + cn)
            run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                "-out", cert, "-days", "2", "-extfile", ext)
    out = subprocess.run([OPENSSL, "x509", "-in", cert, "-noout", "-fingerprint", "-sha256"],
                         check=True, capture_output=True, text=True).stdout
    with open(os.path.join(folder, kind + ".sha256"), "w") as f:
        f.write(out.strip().split("=", 1)[1])
    return cert, key


if __name__ == "__main__":
    make(sys.argv[1], sys.argv[2])
