#!/usr/bin/python3
"""Reads a stored message with Python's email package and prints a JSON summary:
decoded headers, the display names of the address headers, and every leaf part with its
type, charset, file name, decoded
text (for text parts) or size and SHA-256 (for others)."""
import email
import email.policy
import hashlib
import json
import sys

raw = open(sys.argv[1], "rb").read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
out = {"headers": {}, "parts": [], "defects": [],
       "bare_lf": (raw.replace(b"\r\n", b"").count(b"\n") != 0),
       "content_type": msg.get_content_type()}
out["names"] = {}
for k in msg.keys():
    out["headers"][k] = str(msg[k])
    if hasattr(msg[k], "addresses"):
        out["names"][k] = [a.display_name for a in msg[k].addresses]
for part in msg.walk():
    out["defects"] += [type(d).__name__ for d in part.defects]
    if part.is_multipart():
        out["parts"].append({"type": part.get_content_type(), "multipart": True})
        continue
    entry = {"type": part.get_content_type(),
             "charset": part.get_content_charset() or "",
             "filename": part.get_filename() or "",
             "encoding": str(part.get("Content-Transfer-Encoding", ""))}
    payload = part.get_payload(decode=True) or b""
    entry["size"] = len(payload)
    entry["sha256"] = hashlib.sha256(payload).hexdigest()
    if part.get_content_maintype() == "text" and not entry["filename"]:
        entry["text"] = part.get_content()
    out["parts"].append(entry)
print(json.dumps(out))
