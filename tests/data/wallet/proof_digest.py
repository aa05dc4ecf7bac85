#!/usr/bin/python3
"""Ownership-proof digests made independently with pycryptodome (Debian's
python3-pycryptodome): Keccak-256 of 0x19, "Zem Ko Wallet Proof:\n", the UTF-8
byte length in decimal and the UTF-8 bytes. Prints message and digest per line."""
from Cryptodome.Hash import keccak

for message in ["abc", "Zem Ko \u94b1\u5305 \u00e9"]:
    m = message.encode("utf-8")
    h = keccak.new(digest_bits=256)
    h.update(b"\x19Zem Ko Wallet Proof:\n" + str(len(m)).encode() + m)
    print(repr(message), h.hexdigest())
