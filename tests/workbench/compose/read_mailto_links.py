#!/usr/bin/python3
"""Reads a stored message as a mail program would: takes its HTML part, finds every
mailto link with Python's html.parser and splits it with urllib.parse (RFC 6068:
the address is the path, each field value is percent-decoded, "+" stays "+").
Prints a JSON list of {"address", "subject", "text"}."""
import email
import email.policy
import json
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit


class Links(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.current = None

    def handle_starttag(self, tag, attrs):
        href = dict(attrs).get("href") or ""
        if tag == "a" and href.lower().startswith("mailto:"):
            parts = urlsplit(href)
            fields = {}
            for pair in parts.query.split("&"):
                if pair:
                    name, _, value = pair.partition("=")
                    fields[unquote(name).lower()] = unquote(value)
            self.current = {"address": unquote(parts.path), "subject": fields.get("subject"), "text": ""}
            self.links.append(self.current)

    def handle_endtag(self, tag):
        if tag == "a":
            self.current = None

    def handle_data(self, data):
        if self.current is not None:
            self.current["text"] += data


msg = email.message_from_bytes(open(sys.argv[1], "rb").read(), policy=email.policy.default)
html = msg.get_body(preferencelist=("html",))
parser = Links()
parser.feed(html.get_content() if html is not None else "")
print(json.dumps(parser.links))
