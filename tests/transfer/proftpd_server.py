#!/usr/bin/python3
"""ProFTPD (with mod_tls) for the transfer tests, on 127.0.0.1 or ::1.

Usage: proftpd_server.py passive-only|active-only ROOT [CERTFOLDER KIND [any-session]]
(see ftpd.py). The user "writer" logs in with the password "secret", as the calling user,
with ROOT as the current folder: a user of its own password file with the calling user's ids,
so the same configuration runs as root (which ProFTPD allows only with RootLogin) and as an
ordinary user, who can neither change users nor chroot.
"""
import grp
import os
import pwd
import subprocess

import ftpd

# Debian's FTP servers exclude one another: scripts/deps unpacks ProFTPD beside the installed
# vsftpd, into the first of these; a machine that has it installed instead has the second.
PROFTPD = next((p for p in ("/opt/cleaner-tests/proftpd/usr/sbin/proftpd", "/usr/sbin/proftpd")
                if os.access(p, os.X_OK)), "/usr/sbin/proftpd")
MODULES = os.path.join(os.path.dirname(os.path.dirname(PROFTPD)), "lib", "proftpd")
USER, PASSWORD = "writer", "secret"

CONFIG = """\
ServerType standalone
ServerName "transfer tests"
Port {port}
DefaultAddress {address}
SocketBindTight on
UseIPv6 {ipv6}
PidFile {scratch}/proftpd.pid
ScoreboardFile {scratch}/proftpd.scoreboard
DelayTable none
SystemLog {scratch}/proftpd.log
User {owner}
Group {group}
<IfModule mod_ctrls.c>
  ControlsEngine off
</IfModule>
TransferLog none
WtmpLog off
UseReverseDNS off
<IfModule mod_delay.c>
  DelayEngine off
</IfModule>
AuthOrder mod_auth_file.c
AuthUserFile {scratch}/passwd
AuthGroupFile {scratch}/group
RequireValidShell off
UseFtpUsers off
RootLogin on
AllowOverwrite on
Umask 022
<Limit {refused}>
  DenyAll
</Limit>
"""

TLS_CONFIG = """\
ModulePath {modules}
LoadModule mod_tls.c
TLSEngine on
TLSRequired on
TLSECCertificateFile {cert}
TLSECCertificateKeyFile {key}
TLSVerifyClient off
TLSLog {scratch}/tls.log
{options}
"""


def private(path, text):
    # ProFTPD refuses password files that others can read.
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write(text)


def command(scratch, address, port, root, mode, tls):
    uid, gid = os.getuid(), os.getgid()
    owner, group = pwd.getpwuid(uid).pw_name, grp.getgrgid(gid).gr_name
    hashed = subprocess.run(["openssl", "passwd", "-6", PASSWORD], check=True,
                            capture_output=True, text=True).stdout.strip()
    # The server runs as the calling user too, whom it knows only from this file (no login).
    private(os.path.join(scratch, "passwd"), f"{USER}:{hashed}:{uid}:{gid}::{root}:/bin/sh\n"
                                             f"{owner}:*:{uid}:{gid}::{root}:/bin/sh\n")
    private(os.path.join(scratch, "group"), f"{group}:x:{gid}:\n")
    conf = os.path.join(scratch, "proftpd.conf")
    with open(conf, "w") as f:
        f.write(CONFIG.format(address=address, ipv6="on" if ":" in address else "off", port=port,
                              scratch=scratch, owner=owner, group=group,
                              refused="EPRT PORT" if mode == "passive-only" else "EPSV PASV"))
        if tls:
            f.write(TLS_CONFIG.format(modules=MODULES, cert=tls.cert, key=tls.key, scratch=scratch,
                                      options="" if tls.resume else
                                      "TLSOptions NoSessionReuseRequired"))
    # -n: in the foreground; -q: no start-up chatter.
    return [PROFTPD, "-n", "-q", "-c", conf]


if __name__ == "__main__":
    ftpd.main("proftpd", PROFTPD, command)
