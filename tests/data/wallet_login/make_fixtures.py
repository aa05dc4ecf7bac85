#!/usr/bin/python3
# Writes login_fixtures.json: the wallet login message, its digest and the
# proof JSON for a few addresses and nonces, computed independently of the
# client with Debian's python3-pycryptodome (Keccak-256). Run with the
# system interpreter: /usr/bin/python3 make_fixtures.py > login_fixtures.json
import json
from Cryptodome.Hash import keccak


def keccak256(data: bytes) -> bytes:
    h = keccak.new(digest_bits=256)
    h.update(data)
    return h.digest()


def checksum(address: str) -> str:
    body = address[2:].lower()
    digest = keccak256(body.encode("ascii")).hex()
    out = "".join(c.upper() if c.isalpha() and int(digest[i], 16) >= 8 else c for i, c in enumerate(body))
    return "0x" + out


def message(address: str, nonce: str) -> str:
    return "Zem Ko wallet login\nchain: evm\naddress: " + address + "\nnonce: " + nonce


def digest(msg: str) -> bytes:
    body = msg.encode("utf-8")
    return keccak256(b"\x19" + "Zem Ko Wallet Login:\n".encode("utf-8") + str(len(body)).encode("ascii") + body)


def proof(address: str, signature: str) -> str:
    # Key order and separators as the client writes them (compact).
    return json.dumps({"kind": "proof", "address": address, "signature": signature, "source": 1, "wallet": ""},
                      separators=(",", ":"))


CASES = [
    ("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "0123456789abcdef0123456789abcdef",
     "1b" * 65),
    ("0xFB6916095CA1DF60BB79CE92CE3EA74C37C5D359", "ffffffffffffffffffffffffffffffff",
     "AB" * 64 + "1C"),
    ("0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", "00000000000000000000000000000000",
     "0x" + "09" * 64 + "00"),
]

out = []
for addr, nonce, sig in CASES:
    eip55 = checksum(addr)
    msg = message(eip55, nonce)
    raw = sig[2:] if sig[:2] in ("0x", "0X") else sig
    out.append({
        "address": addr,
        "nonce": nonce,
        "signature": sig,
        "eip55": eip55,
        "message": msg,
        "digest": digest(msg).hex(),
        "proof": proof(eip55, "0x" + raw.lower()),
    })
print(json.dumps({"generator": "make_fixtures.py (python3-pycryptodome)", "cases": out}, indent=2))
