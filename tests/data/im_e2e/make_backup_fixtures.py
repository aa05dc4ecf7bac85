#!/usr/bin/python3
"""Writes the chat backup fixtures from their inputs, independently of the
client's code: Argon2id (v0x13, 65536 KiB, 3 passes, 4 lanes, 32 bytes) of the
normalised recovery code, XChaCha20-Poly1305 with the header bytes as
associated data. Needs Debian's python3-argon2 and python3-nacl.

    /usr/bin/python3 tests/data/im_e2e/make_backup_fixtures.py

The tests only read what this writes."""
import json
import os

from argon2.low_level import Type, hash_secret_raw
from nacl.bindings import crypto_aead_xchacha20poly1305_ietf_encrypt

HERE = os.path.dirname(os.path.abspath(__file__))

CODE = "7Q2M-H4KD-9XZR-B6TN-1WCF-3GPV-8EYA-5JS0"  # the recovery code as shown
SALT = bytes(range(0x10, 0x20))                  # 16 bytes
NONCE = bytes(range(0x40, 0x58))                 # 24 bytes
AT = "2026-03-04T05:06:07.089Z"
SN = "1001"

BODY = {
    "sn": SN,
    "convs": [{
        "key": "1:1002", "convtype": 1, "id": "1002", "name": "Ana", "avatar": "", "unread": 0, "seq": 2,
        "readseq": 2, "mentionseq": 0, "clearseq": 0, "clearfloor": "", "lastmsgid": "m2",
        "lastmsgtime": "2026-03-04 05:00:00", "flags": 0, "draft": "", "remark": "", "membercount": 0,
        "updatetime": "2026-03-04 05:00:00", "preview": "see you",
    }],
    "friends": [{
        "sn": "1002", "name": "Ana", "avatar": "", "remark": "", "description": "", "groupid": 0, "flags": 0,
        "source": 0, "state": 1, "peerstate": 1, "createtime": "2026-01-01 00:00:00",
        "updatetime": "2026-01-01 00:00:00",
    }],
    "messages": {"1:1002": [
        {"id": "m1", "convkey": "1:1002", "fromsn": "1002", "kind": 1, "content": "你好", "extra": "",
         "replyto": "", "state": 1, "createtime": "2026-03-04 04:59:00", "seq": 1, "read": 1, "dlv": 1,
         "unv": 0, "cid": "", "pending": 0, "failed": 0, "undec": 0},
        {"id": "m2", "convkey": "1:1002", "fromsn": "1001", "kind": 1, "content": "see you", "extra": "",
         "replyto": "", "state": 1, "createtime": "2026-03-04 05:00:00", "seq": 2, "read": 0, "dlv": 1,
         "unv": 0, "cid": "c2", "pending": 0, "failed": 0, "undec": 0},
    ]},
}

ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"


def normalize(text):
    out = []
    for c in text.upper():
        if c == "O":
            out.append("0")
        elif c in "IL":
            out.append("1")
        elif c in ALPHABET:
            out.append(c)
    return "".join(out)


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def file_of(header, key, body, version=1):
    sealed = crypto_aead_xchacha20poly1305_ietf_encrypt(body, header, NONCE, key)
    return b"VIRURADE" + bytes([version, len(header) >> 8, len(header) & 0xFF]) + header + NONCE + sealed


def main():
    key = hash_secret_raw(normalize(CODE).encode("utf-8"), SALT, time_cost=3, memory_cost=65536, parallelism=4,
                          hash_len=32, type=Type.ID, version=0x13)
    msgs = sum(len(v) for v in BODY["messages"].values())
    import base64
    header = compact({"kdf": "argon2id", "salt": base64.b64encode(SALT).decode(), "alg": "xchacha20", "sn": SN,
                      "at": AT, "msgs": msgs})
    body = compact(BODY)
    good = file_of(header, key, body)
    files = {
        "backup.bak": good,
        "backup_truncated.bak": good[:11 + len(header) + 10],
        "backup_version2.bak": file_of(header, key, body, version=2),
        # Same length, still JSON: only the AEAD notices.
        "backup_header_digit.bak": file_of(header, key, body).replace(b'"msgs":2', b'"msgs":3', 1),
    }
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    inputs = {"code": CODE, "salt": SALT.hex(), "nonce": NONCE.hex(), "at": AT, "key": key.hex(),
              "header": header.decode("utf-8"), "body": BODY}
    with open(os.path.join(HERE, "backup_inputs.json"), "wb") as f:
        f.write(json.dumps(inputs, indent=1, ensure_ascii=False).encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
