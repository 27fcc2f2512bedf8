#!/usr/bin/python3
"""Peer for the send benchmark: the same mailing done with smtplib and the email
package, one connection a message. Prints "PEER <messages> <seconds> <cpu seconds>"."""
import argparse
import smtplib
import time
from email.message import EmailMessage

p = argparse.ArgumentParser()
p.add_argument("--port", type=int, required=True)
p.add_argument("--count", type=int, required=True)
p.add_argument("--html", required=True)
p.add_argument("--attachment", required=True)
a = p.parse_args()

html = open(a.html, encoding="utf-8").read()
attachment = open(a.attachment, "rb").read()
start, cpu = time.monotonic(), time.process_time()
for n in range(1, a.count + 1):
    address = "empfaenger%d@example.org" % n
    values = [("&lt;ANREDE&gt;", "Frau"), ("&lt;VORNAME&gt;", "Vorname%d" % n),
              ("&lt;NACHNAME&gt;", "Nachname%d" % n), ("&lt;EMAIL&gt;", address),
              ("!EMAIL!", address), ("&lt;EMPFAENGER_ANZAHL&gt;", str(a.count))]
    body = html
    text = html
    for marker, value in values:
        body = body.replace(marker, value)
    for marker, value in values:
        text = text.replace(marker.replace("&lt;", "<").replace("&gt;", ">"), value)
    msg = EmailMessage()
    msg["From"] = "Absender <absender@example.org>"
    msg["To"] = address
    msg["Subject"] = "Neuigkeiten im März"
    msg["X-Priority"] = "3"
    msg.set_content(text, cte="quoted-printable")
    msg.add_alternative(body, subtype="html", cte="quoted-printable")
    msg.add_attachment(attachment, maintype="application", subtype="pdf", filename="preisliste.pdf")
    with smtplib.SMTP("127.0.0.1", a.port) as s:
        s.send_message(msg)
print("PEER %d %.6f %.6f" % (a.count, time.monotonic() - start, time.process_time() - cpu))
