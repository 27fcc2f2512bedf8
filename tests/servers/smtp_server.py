#!/usr/bin/python3
"""SMTP test server on 127.0.0.1 (aiosmtpd). Prints "READY <port>" once it listens.

Every accepted message goes to <outdir>/msg-NNNN.eml exactly as received (after
dot-unstuffing), its envelope to msg-NNNN.env (JSON). Files appear atomically and
before the server answers the end of DATA.
"""
import argparse
import asyncio
import itertools
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir, reject):
        self.outdir = outdir
        self.reject = {a.lower() for a in reject}
        self.counter = itertools.count(1)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.reject:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = next(self.counter)
        base = os.path.join(self.outdir, "msg-%04d" % n)
        with open(base + ".env.tmp", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        os.rename(base + ".env.tmp", base + ".env")
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".tmp", base + ".eml")
        return "250 2.0.0 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--outdir", required=True)
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--implicit-tls", action="store_true")
    p.add_argument("--auth-requires-tls", action="store_true")
    p.add_argument("--reject", action="append", default=[])
    p.add_argument("--refuse-starttls", action="store_true",
                   help="offer STARTTLS (with --cert) but answer it 454")
    p.add_argument("--mechanism", action="append", default=[],
                   help="offer only these AUTH mechanisms (PLAIN, LOGIN); default both")
    p.add_argument("--port", type=int, default=0)
    a = p.parse_args()

    ctx = None
    if a.cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword)
                and auth_data.login.decode() == a.user
                and auth_data.password.decode() == a.password):
            return AuthResult(success=True)
        # handled=False makes the server answer 535; otherwise the client waits.
        return AuthResult(success=False, handled=False)

    handler = Handler(a.outdir, a.reject)
    offered = {m.upper() for m in a.mechanism}
    excluded = [m for m in ("PLAIN", "LOGIN") if offered and m not in offered]

    server_class = SMTP
    if a.refuse_starttls:
        class RefusingSMTP(SMTP):
            async def smtp_STARTTLS(self, arg):
                await self.push("454 4.7.0 TLS not available due to temporary reason")

        server_class = RefusingSMTP

    def factory():
        return server_class(handler,
                    hostname="testserver.local",
                    decode_data=False,
                    # Room for a 200 MB attachment (the default is 32 MB).
                    data_size_limit=512 * 1024 * 1024,
                    tls_context=ctx if a.starttls else None,
                    require_starttls=False,
                    authenticator=authenticator if a.user is not None else None,
                    # Without a user no AUTH is offered at all.
                    auth_require_tls=a.auth_requires_tls or a.user is None,
                    auth_required=False,
                    auth_exclude_mechanism=excluded)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=a.port,
                           ssl=ctx if a.implicit_tls else None))
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("READY %d\n" % port)
    sys.stdout.flush()
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
