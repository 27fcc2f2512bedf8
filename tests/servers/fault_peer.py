#!/usr/bin/python3
"""Scripted SMTP, POP3 and FTP peers for the faults no real server can be made to
show. Prints "READY <port>" once it listens; every line a client sends is
appended to --log as "<connection> <line>".

POP3 (--protocol pop3) serves three messages over STLS (--cert/--key); message
2 carries the fault:
  drop-retr    RETR 2 sends half the message, then closes the connection
  no-dot       RETR 2 sends the whole message, then closes before the "." line
  list-off     LIST sizes are 100 bytes too many or too few (messages whole)
  stall-retr   RETR 2 sends half the message, then says nothing more
  understate   LIST names 1000 bytes for message 2, RETR 2 sends 51 MB
  no-stls      no STLS offered (a client must not send USER/PASS)
SMTP (--protocol smtp):
  silent       accepts and never greets (also for POP3)
  stall-mail   greets and answers EHLO, then never answers MAIL FROM
  plain-auth   offers AUTH PLAIN without STARTTLS
  junk-ehlo    greets, then answers EHLO with a line that is not SMTP
  slow-<ms>    a well-behaved server that waits <ms> milliseconds before every reply
FTP (--protocol ftp): an anonymous login, passive uploads kept in memory:
  stall-stor   takes the data of STOR, then never answers
  keep-old     refuses RNTO onto a name that exists, and refuses DELE
For every protocol:
  junk-greeting  greets with an HTTP error page instead
  silent-quit    never answers QUIT (and keeps the connection open)
"""
import argparse
import socket
import socketserver
import ssl
import sys
import threading
import time

MESSAGES = [
    b"From: eins@example.org\r\nSubject: Eins\r\n\r\nErste Nachricht\r\n",
    b"From: zwei@example.org\r\nSubject: Zwei\r\n\r\n" + b"Zeile der zweiten Nachricht ..........................\r\n" * 2000,
    b"From: drei@example.org\r\nSubject: Drei\r\n\r\nDritte Nachricht\r\n",
]
BIG = 51 * 1024 * 1024


class Session(socketserver.BaseRequestHandler):
    def setup(self):
        self.sock = self.request
        self.buf = b""
        with self.server.lock:
            self.server.count += 1
            self.number = self.server.count

    def send(self, data):
        if self.server.fault.startswith("slow-"):
            time.sleep(int(self.server.fault[5:]) / 1000)
        self.sock.sendall(data)

    def readline(self):
        while b"\n" not in self.buf:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                return None
            if not chunk:
                return None
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        line = line.rstrip(b"\r")
        with self.server.lock, open(self.server.log, "ab") as f:
            f.write(b"%d %s\n" % (self.number, line))
        return line

    def handle(self):
        fault = self.server.fault
        if fault == "silent":
            time.sleep(120)
            return
        try:
            if fault == "junk-greeting":
                self.send(JUNK)
                while self.readline() is not None:
                    pass
            elif self.server.protocol == "pop3":
                self.pop3(fault)
            elif self.server.protocol == "ftp":
                self.ftp(fault)
            else:
                self.smtp(fault)
        except (OSError, ssl.SSLError):
            pass

    def starttls(self):
        self.sock = self.server.tls.wrap_socket(self.sock, server_side=True)
        self.buf = b""

    def pop3(self, fault):
        self.send(b"+OK scripted POP3 ready\r\n")
        while True:
            line = self.readline()
            if line is None:
                return
            words = line.split(b" ")
            command = words[0].upper()
            if command == b"CAPA":
                caps = b"USER\r\n" + (b"" if fault == "no-stls" or isinstance(self.sock, ssl.SSLSocket) else b"STLS\r\n")
                self.send(b"+OK\r\n" + caps + b".\r\n")
            elif command == b"STLS":
                self.send(b"+OK begin TLS\r\n")
                self.starttls()
            elif command == b"STAT":
                self.send(b"+OK %d %d\r\n" % (len(MESSAGES), sum(len(m) for m in MESSAGES)))
            elif command == b"LIST":
                sizes = [len(m) for m in MESSAGES]
                if fault == "understate":
                    sizes[1] = 1000
                if fault == "list-off":
                    sizes = [s + (100 if i % 2 == 0 else -100) for i, s in enumerate(sizes)]
                self.send(b"+OK\r\n" + b"".join(b"%d %d\r\n" % (i + 1, s) for i, s in enumerate(sizes)) + b".\r\n")
            elif command == b"RETR":
                n = int(words[1])
                body = MESSAGES[n - 1]
                if n == 2 and fault == "no-dot":
                    self.send(b"+OK\r\n" + body)
                    return
                if n == 2 and fault in ("drop-retr", "stall-retr"):
                    self.send(b"+OK\r\n" + body[: len(body) // 2])
                    if fault == "stall-retr":
                        time.sleep(120)
                    return
                if n == 2 and fault == "understate":
                    self.send(b"+OK\r\n" + body[:-2])
                    line = b"\r\nx" + b"y" * 1022
                    for _ in range(BIG // len(line)):
                        self.send(line)
                    self.send(b"\r\n.\r\n")
                    continue
                self.send(b"+OK\r\n" + body + b".\r\n")
            elif command == b"QUIT":
                self.quit(fault, b"+OK bye\r\n")
                return
            else:
                self.send(b"+OK\r\n")

    def smtp(self, fault):
        self.send(b"220 scripted ESMTP\r\n")
        while True:
            line = self.readline()
            if line is None:
                return
            command = line.split(b" ")[0].upper()
            if command in (b"EHLO", b"HELO"):
                if fault == "junk-ehlo":
                    self.send(JUNK)
                    continue
                extra = b"250-AUTH PLAIN\r\n" if fault == "plain-auth" else b""
                self.send(b"250-scripted\r\n" + extra + b"250 SIZE 100000000\r\n")
            elif command == b"MAIL" and fault == "stall-mail":
                time.sleep(120)
                return
            elif command == b"QUIT":
                self.quit(fault, b"221 bye\r\n")
                return
            elif command == b"DATA":
                self.send(b"354 go on\r\n")
                while True:
                    data = self.readline()
                    if data is None or data == b".":
                        break
                self.send(b"250 queued\r\n")
            else:
                self.send(b"250 ok\r\n")


    def quit(self, fault, reply):
        if fault == "silent-quit":
            time.sleep(120)
            return
        self.send(reply)

    def ftp(self, fault):
        self.send(b"220 scripted FTP\r\n")
        data = None
        pending = None
        while True:
            line = self.readline()
            if line is None:
                return
            command, _, arg = line.partition(b" ")
            command = command.upper()
            if command == b"USER":
                self.send(b"331 password please\r\n")
            elif command == b"PASS":
                self.send(b"230 logged in\r\n")
            elif command == b"PWD":
                self.send(b'257 "/"\r\n')
            elif command in (b"EPSV", b"PASV"):
                data = socket.socket()
                data.bind(("127.0.0.1", 0))
                data.listen(1)
                port = data.getsockname()[1]
                if command == b"EPSV":
                    self.send(b"229 passive (|||%d|)\r\n" % port)
                else:
                    self.send(b"227 passive (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
            elif command == b"STOR" and data is not None:
                self.send(b"150 go on\r\n")
                conn, _ = data.accept()
                received = b""
                while True:
                    chunk = conn.recv(65536)
                    if not chunk:
                        break
                    received += chunk
                conn.close()
                data.close()
                data = None
                if fault == "stall-stor":
                    time.sleep(120)
                    return
                with self.server.lock:
                    self.server.files[arg] = received
                self.send(b"226 stored\r\n")
            elif command == b"SIZE":
                with self.server.lock:
                    stored = self.server.files.get(arg)
                self.send(b"213 %d\r\n" % len(stored) if stored is not None else b"550 no such file\r\n")
            elif command == b"RNFR":
                pending = arg
                self.send(b"350 go on\r\n")
            elif command == b"RNTO":
                with self.server.lock:
                    if fault == "keep-old" and arg in self.server.files:
                        self.send(b"553 file exists\r\n")
                        continue
                    self.server.files[arg] = self.server.files.pop(pending, b"")
                self.send(b"250 renamed\r\n")
            elif command == b"DELE":
                with self.server.lock:
                    if fault == "keep-old" or arg not in self.server.files:
                        self.send(b"550 not deleted\r\n")
                        continue
                    del self.server.files[arg]
                self.send(b"250 deleted\r\n")
            elif command == b"QUIT":
                self.quit(fault, b"221 bye\r\n")
                return
            elif command in (b"AUTH", b"FEAT", b"EPRT", b"PORT"):
                self.send(b"500 not here\r\n")
            else:
                self.send(b"200 ok\r\n")


# Not a reply of any of the three: an HTTP server's error page, its first line
# long and with a control character and UTF-8 in it.
JUNK = (b"HTTP/1.1 400 Bad Request \x1b[31mGr\xc3\xbc\xc3\x9fe " + b"x" * 300 + b"\r\n"
        b"Content-Type: text/html\r\n\r\n<html>Fehler</html>\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--protocol", choices=["pop3", "smtp", "ftp"], required=True)
    p.add_argument("--fault", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    a = p.parse_args()
    server = Server(("127.0.0.1", 0), Session)
    server.protocol = a.protocol
    server.fault = a.fault
    server.log = a.log
    server.lock = threading.Lock()
    server.count = 0
    server.files = {}
    server.tls = None
    if a.cert:
        server.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server.tls.load_cert_chain(a.cert, a.key)
    sys.stdout.write("READY %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
