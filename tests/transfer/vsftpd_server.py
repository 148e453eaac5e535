#!/usr/bin/python3
"""vsftpd for the transfer tests, run by the calling user on 127.0.0.1 or ::1.

Usage: vsftpd_server.py passive-only|active-only ROOT [CERTFOLDER KIND [any-session]]
(see ftpd.py). The anonymous user logs in with any password.
"""
import os

import ftpd

VSFTPD = "/usr/sbin/vsftpd"

CONFIG = """\
{listen}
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


def command(scratch, address, port, root, mode, tls):
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty, exist_ok=True)
    conf = os.path.join(scratch, "vsftpd.conf")
    with open(conf, "w") as f:
        # One listener per family: listen for IPv4, listen_ipv6 for IPv6.
        listen = ("listen=NO\nlisten_ipv6=YES\nlisten_address6=" if ":" in address else
                  "listen=YES\nlisten_ipv6=NO\nlisten_address=") + address
        f.write(CONFIG.format(listen=listen, port=port, empty=empty, root=root,
                              log=os.path.join(scratch, "vsftpd.log"),
                              port_enable="NO" if mode == "passive-only" else "YES",
                              pasv_enable="NO" if mode == "active-only" else "YES"))
        if tls:
            f.write(TLS_CONFIG.format(cert=tls.cert, key=tls.key,
                                      reuse="YES" if tls.resume else "NO"))
    return [VSFTPD, conf]


if __name__ == "__main__":
    ftpd.main("vsftpd", VSFTPD, command)
