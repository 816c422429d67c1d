#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A local FTP/FTPS server for the transfer tests: binds a free loopback port and prints it."""
import argparse
import errno
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--read-only", action="store_true")
    p.add_argument("--disk-full", action="store_true")
    p.add_argument("--tls13-only", action="store_true")
    p.add_argument("--no-utf8", action="store_true")
    a = p.parse_args()

    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.root, perm="elr" if a.read_only else "elradfmwMT")
    base = TLS_FTPHandler if a.cert else FTPHandler
    full = a.disk_full
    no_utf8 = a.no_utf8

    class Handler(base):
        def ftp_STOR(self, file, mode="w"):
            # A server whose disk is full answers the upload with 452.
            if full:
                self.respond("452 Insufficient storage space.")
                return
            return base.ftp_STOR(self, file, mode)

        def ftp_FEAT(self, line):
            # An older server that does not offer UTF-8 names.
            if not no_utf8:
                return base.ftp_FEAT(self, line)
            push = self.push
            self.push = lambda data: push(data.replace(" UTF8\r\n", ""))
            try:
                return base.ftp_FEAT(self, line)
            finally:
                del self.push

    Handler.authorizer = auth
    Handler.banner = "test server"
    Handler.passive_ports = None
    if a.cert:
        Handler.certfile = a.cert
        Handler.keyfile = a.key
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        # Clients resume the control channel's TLS session on the data channel; OpenSSL
        # refuses that unless the context has a session id.
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.use_certificate_chain_file(a.cert)
        context.use_privatekey_file(a.key)
        context.set_session_id(b"pokope-test")
        if a.tls13_only:
            context.set_min_proto_version(SSL.TLS1_3_VERSION)
        Handler.ssl_context = context

        class DataHandler(TLS_DTPHandler):
            # Clients that shake hands on the data channel before sending the command need
            # the server to take part at once, not only on its first write.
            def __init__(self, sock, cmd_channel):
                super().__init__(sock, cmd_channel)
                if self.cmd_channel._prot:
                    self._do_ssl_handshake()

        Handler.dtp_handler = DataHandler
    server = FTPServer(("127.0.0.1", a.port), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
