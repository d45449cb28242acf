#!/usr/bin/env python3
"""Writes the hostile seeds of the label load fuzzer into corpus/:
flood.kvz, a 6.5 label of about 1,100 minimal table objects (56 bytes each),
and bomb.kvz, a label whose password frame announces and inflates to 40 MB.
Both stay under the fuzzer's 64 KB input size. Usage: make_hostile_seeds.py"""
import base64
import os
import struct
import zlib

TABLE = b"KoRvAnTabBcCdDeEfFgGhHiIjJkLlMmNOpPqQrsStuUVwWxXyYzZ0123456789+/"
STANDARD = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def i32(v):
    return struct.pack("<i", v)


def text(b):
    return i32(len(b)) + b


def header(password_field=b""):
    out = b"Korvant" + struct.pack("<f", 6.5)
    out += text(b"") * 9 + i32(0) + i32(0) + text(password_field)
    out += text(b"c") + text(b"m")
    out += i32(0) + i32(0) + struct.pack("<f", 1.0) + text(b"")
    out += struct.pack("<ff", 50, 30) + i32(0) * 4 + text(b"") + i32(20) + i32(0) + text(b"")
    return out


TRAILER = i32(1586898)


def table_object():
    # caption, three flags, two integers, lock password, alias, two points, kind 11, interface flag
    return text(b"") + i32(0) * 5 + text(b"") + text(b"") + struct.pack("<ffff", 0, 0, 0, 0) + i32(11) + i32(0)


def password_field(frame):
    return base64.b64encode(frame).translate(bytes.maketrans(STANDARD, TABLE))


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    count = 1100
    flood = header() + i32(count) + table_object() * count + TRAILER
    zeros = 40 << 20
    frame = struct.pack("<II", 0x033E0F0D, zeros) + zlib.compress(bytes(zeros), 9)
    bomb = header(password_field(frame)) + i32(0) + TRAILER
    for name, data in (("flood.kvz", flood), ("bomb.kvz", bomb)):
        assert len(data) < 65536, name
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
