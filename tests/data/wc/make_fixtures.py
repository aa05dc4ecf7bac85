#!/usr/bin/env python3
"""Writes wc_fixtures.json: relay envelopes (types 0 and 1), the HKDF key and
topic of an X25519 agreement, a sealed vault record and one record per
WcVaultCorrupt reason. Needs Debian's python3-cryptography; every value is
fixed, so a second run writes the same file."""
import base64
import hashlib
import json
import os

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey
from cryptography.hazmat.primitives.ciphers.aead import AESGCM, ChaCha20Poly1305
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat

b64 = lambda b: base64.b64encode(b).decode()
raw = lambda k: k.public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)

dapp = X25519PrivateKey.from_private_bytes(bytes(range(1, 33)))
wallet = X25519PrivateKey.from_private_bytes(bytes(range(101, 133)))
shared = dapp.exchange(wallet.public_key())
sym = HKDF(algorithm=hashes.SHA256(), length=32, salt=None, info=b"").derive(shared)
topic = hashlib.sha256(sym).hexdigest()

iv0 = bytes(range(200, 212))
plain0 = b'{"id":1,"jsonrpc":"2.0","method":"wc_sessionPing","params":{}}'
env0 = b"\x00" + iv0 + ChaCha20Poly1305(sym).encrypt(iv0, plain0, None)
iv1 = bytes(range(50, 62))
plain1 = b'{"id":2,"jsonrpc":"2.0","result":{"cacaos":[]}}'
env1 = b"\x01" + raw(wallet) + iv1 + ChaCha20Poly1305(sym).encrypt(iv1, plain1, None)

sn = "U1001"
dek = bytes(range(7, 39))
nonce = bytes(range(150, 166))
aad = f"zemko-wc-vault|v1|{sn}|dapp".encode()


def payload(**over):
    p = {"v": 1, "sn": sn, "role": "dapp", "storage": {"1.0//jsonRpcHistory": {}}, "secure": {}, "app": {}}
    p.update(over)
    for k, v in list(p.items()):
        if v is None:
            del p[k]
    return json.dumps(p, separators=(",", ":")).encode()


def record(plain, key=dek, n=nonce, sealed_sn=sn):
    ct = AESGCM(key).encrypt(n, plain, f"zemko-wc-vault|v1|{sealed_sn}|dapp".encode())
    return json.dumps({"v": 1, "nonce": b64(n), "ct": b64(ct)}, separators=(",", ":"))


good_plain = payload()
corrupt = [
    {"reason": "gcm", "file": record(good_plain, sealed_sn="U2002")},
    {"reason": "length", "file": json.dumps({"v": 1, "nonce": b64(nonce), "ct": b64(bytes(16))})},
    {"reason": "nonce", "file": json.dumps({"v": 1, "nonce": b64(bytes(12)), "ct": b64(bytes(40))})},
    {"reason": "version", "file": json.dumps({"v": 2, "nonce": b64(nonce), "ct": b64(bytes(40))})},
    {"reason": "json", "file": "{not json"},
    {"reason": "json", "file": record(b"\xff\xfe not utf-8")},
    {"reason": "version", "file": record(payload(v=2))},
    {"reason": "sn", "file": record(payload(sn="U2002"))},
    {"reason": "role", "file": record(payload(role="wallet"))},
    {"reason": "section", "file": record(payload(storage={"k": 1}))},
    {"reason": "section", "file": record(payload(secure=None))},
    {"reason": "app", "file": record(payload(app=None))},
    {"reason": "key", "file": record(good_plain), "dek": "not base64!"},
]

out = {
    "agreement": {
        "dapp_private": bytes(range(1, 33)).hex(), "wallet_private": bytes(range(101, 133)).hex(),
        "wallet_public": raw(wallet).hex(), "shared": shared.hex(), "sym_key": sym.hex(), "topic": topic,
    },
    "type0": {"key": sym.hex(), "iv": iv0.hex(), "plain": plain0.decode(), "envelope": b64(env0)},
    "type1": {"key": sym.hex(), "sender_public": raw(wallet).hex(), "iv": iv1.hex(), "plain": plain1.decode(),
              "envelope": b64(env1)},
    "vault": {"sn": sn, "dek": b64(dek), "nonce": nonce.hex(), "aad": aad.decode(), "plain": good_plain.decode(),
              "file": record(good_plain)},
    "corrupt": corrupt,
}
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "wc_fixtures.json"), "w") as f:
    json.dump(out, f, indent=1)
    f.write("\n")
