#!/usr/bin/python3
"""A POP3 peer that offers STLS and then refuses it, for the one behaviour no
Dovecot configuration shows. Prints "READY <port>" once it listens; every line
a client sends is appended to --log (so a test can see that no PASS came)."""
import argparse
import socketserver
import sys


class Session(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write(text.encode() + b"\r\n")
        self.wfile.flush()

    def handle(self):
        self.reply("+OK test POP3 ready")
        for raw in self.rfile:
            line = raw.decode("latin-1").rstrip("\r\n")
            with open(self.server.log, "a") as f:
                f.write(line + "\n")
            command = line.split(" ", 1)[0].upper()
            if command == "CAPA":
                self.reply("+OK\r\nUSER\r\nSTLS\r\nSASL PLAIN\r\n.")
            elif command == "STLS":
                self.reply("-ERR TLS not available just now")
            elif command == "AUTH":
                # The next line is the client's answer: the secret itself.
                self.reply("+ ")
            elif command == "QUIT":
                self.reply("+OK bye")
                return
            else:
                self.reply("+OK")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    a = p.parse_args()
    server = socketserver.TCPServer(("127.0.0.1", 0), Session)
    server.log = a.log
    sys.stdout.write("READY %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
