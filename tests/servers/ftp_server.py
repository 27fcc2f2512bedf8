#!/usr/bin/python3
"""FTP test server on 127.0.0.1 (pyftpdlib). Prints "READY <port>" once it listens.

One user with full rights in --home. --cert/--key switch on AUTH TLS (offered,
not required). --log records the dialogue (pyftpdlib masks PASS).

Known limit: pyftpdlib closes a TLS data connection whose handshake starts
before the transfer command, which libcurl 7.88 does; over TLS only the control
connection (login, certificate check) can be tested against this server.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--passive-from", type=int, default=0)
    p.add_argument("--passive-to", type=int, default=0)
    p.add_argument("--log")
    p.add_argument("--anonymous", action="store_true",
                   help="also take an anonymous login, with write rights in --home")
    p.add_argument("--truncate-uploads", type=int, default=-1,
                   help="cut every received file to this many bytes (and still answer 226)")
    p.add_argument("--dead-passive", action="store_true",
                   help="refuse EPSV and answer PASV with a port where nothing listens")
    p.add_argument("--cut-upload-after", type=int, default=0,
                   help="drop every upload's data connection after this many bytes (426)")
    p.add_argument("--refuse-rename-over", action="store_true",
                   help="refuse RNTO onto a name that exists (553), as many Windows servers do")
    a = p.parse_args()

    if a.log:
        logging.basicConfig(filename=a.log, level=logging.DEBUG)

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.home, perm="elradfmwMT")
    if a.anonymous:
        authorizer.add_anonymous(a.home, perm="elradfmwMT")
    if a.cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = a.cert
        handler.keyfile = a.key
        handler.tls_control_required = False
        handler.tls_data_required = False
    else:
        handler = FTPHandler
    if a.dead_passive:
        base = handler

        class DeadPassiveHandler(base):
            def ftp_EPSV(self, line):
                self.respond("502 EPSV not implemented here.")

            def ftp_PASV(self, line):
                import socket
                probe = socket.socket()
                probe.bind(("127.0.0.1", 0))
                port = probe.getsockname()[1]
                probe.close()
                self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port // 256, port % 256))

        handler = DeadPassiveHandler
    if a.truncate_uploads >= 0:
        base = handler

        class TruncatingHandler(base):
            def on_file_received(self, file):
                os.truncate(file, a.truncate_uploads)

        handler = TruncatingHandler
    if a.refuse_rename_over:
        base = handler

        class NoOverwriteHandler(base):
            def ftp_RNTO(self, path):
                if os.path.exists(path):
                    self.respond("553 Cannot rename: file exists.")
                    self._rnfr = None
                    return
                return base.ftp_RNTO(self, path)

        handler = NoOverwriteHandler
    if a.cut_upload_after:
        from pyftpdlib.handlers import DTPHandler
        limit = a.cut_upload_after

        class CuttingDTPHandler(DTPHandler):
            def handle_read(self):
                if not self.receive:
                    return DTPHandler.handle_read(self)
                chunk = self.recv(self.ac_in_buffer_size)
                if not chunk:
                    self.transfer_finished = True
                    return
                chunk = chunk[:max(0, limit - self.tot_bytes_received)]
                self.tot_bytes_received += len(chunk)
                self.file_obj.write(chunk)
                if self.tot_bytes_received >= limit:
                    # What was received stays in the file, as after a broken line.
                    self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
                    self.close()

            handle_read_event = handle_read

        handler.dtp_handler = CuttingDTPHandler
    handler.authorizer = authorizer
    # A failed login is answered at once (the default waits 3 s).
    handler.auth_failed_timeout = 0
    if a.passive_from and a.passive_to:
        handler.passive_ports = range(a.passive_from, a.passive_to + 1)

    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    sys.stdout.write("READY %d\n" % port)
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
