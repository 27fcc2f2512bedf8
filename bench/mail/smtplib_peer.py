#!/usr/bin/python3
"""The peer of bench_responsive: Python's smtplib sends the same messages the
same way (one connection each, STARTTLS, AUTH) and prints its own CPU time."""
import argparse
import resource
import smtplib
import ssl
import time
from email.message import EmailMessage


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--cafile", required=True)
    p.add_argument("--count", type=int, default=300)
    a = p.parse_args()
    html = "<html><body>" + "<p>Absatz mit Umlauten äöü und etwas Text, damit die Nachricht ~20 kB hat.</p>" * 200 \
        + "</body></html>"
    context = ssl.create_default_context(cafile=a.cafile)
    start = time.monotonic()
    cpu0 = resource.getrusage(resource.RUSAGE_SELF)
    sent = 0
    for i in range(a.count):
        m = EmailMessage()
        m["From"] = "Newsletter <versand@example.org>"
        m["To"] = "leser%d@example.com" % i
        m["Subject"] = "Grüße zur Ausgabe 7"
        m.set_content(html)
        m.add_alternative(html, subtype="html")
        with smtplib.SMTP("127.0.0.1", a.port) as s:
            s.starttls(context=context)
            s.login(a.user, a.password)
            s.send_message(m)
            sent += 1
    seconds = time.monotonic() - start
    cpu1 = resource.getrusage(resource.RUSAGE_SELF)
    cpu = (cpu1.ru_utime - cpu0.ru_utime) + (cpu1.ru_stime - cpu0.ru_stime)
    print("%d %.3f %.3f" % (sent, seconds, cpu))


if __name__ == "__main__":
    main()
