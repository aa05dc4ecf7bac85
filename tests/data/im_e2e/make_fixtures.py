#!/usr/bin/python3
# Writes im_e2e_fixtures.json: direct envelopes, device-key signatures, key
# fingerprints and safety codes computed independently of the client with
# Debian's python3-cryptography, from the fixed inputs named below (seeds,
# content key, salts). Run with the system interpreter:
#   /usr/bin/python3 make_fixtures.py > im_e2e_fixtures.json
import base64
import hashlib
import json

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

RAW = serialization.Encoding.Raw, serialization.PublicFormat.Raw


def b64(b: bytes) -> str:
    return base64.b64encode(b).decode("ascii")


def filled(byte: int) -> bytes:
    return bytes((byte + i) & 0xFF for i in range(32))


def x_pub(seed: bytes) -> bytes:
    return X25519PrivateKey.from_private_bytes(seed).public_key().public_bytes(*RAW)


def x_shared(seed: bytes, pub: bytes) -> bytes:
    return X25519PrivateKey.from_private_bytes(seed).exchange(X25519PublicKey.from_public_bytes(pub))


def seal(data: bytes, key: bytes, salt: bytes) -> bytes:
    # Sealed blob, algorithm 1: 00 01 01, salt, AES-256-GCM(HKDF-SHA512) with the header as AAD.
    header = b"\x00\x01\x01" + salt
    aes = HKDF(algorithm=hashes.SHA512(), length=32, salt=salt, info=b"aesgcm-encrypt").derive(key)
    return header + AESGCM(aes).encrypt(salt[:16], data, header)


def direct(sender_pub: bytes, entries, body: bytes) -> bytes:
    out = b"\x02\x01" + sender_pub + len(entries).to_bytes(2, "big")
    for key, wrapped in entries:
        k = key.encode("utf-8")
        out += bytes([len(k)]) + k + len(wrapped).to_bytes(2, "big") + wrapped
    return out + body


# --- Inputs
SENDER_SEED = filled(0x10)
RECIPIENTS = [  # recipient key, device seed
    ("20001:dev-a", filled(0x40)),
    ("20002:dev-b", filled(0x70)),
    ("20002:手机", filled(0xA0)),
]
OUTSIDER_SEED = filled(0xD0)
CONTENT_KEY = filled(0x01)
BODY_SALT = filled(0x21)
WRAP_SALTS = [filled(0x31), filled(0x51), filled(0x61)]
TEXT = "Hello 你好 👋 — sealed for three devices"

ACCOUNT_SEED = filled(0x80)
SIGNED = ("20001", "dev-a", b64(x_pub(filled(0x40))))
FINGERPRINT_KEYS = [b64(x_pub(filled(0x40))), b64(x_pub(filled(0x70))), b64(x_pub(filled(0xA0)))]
SAFETY_KEYS = [b64(Ed25519PrivateKey.from_private_bytes(filled(0x80)).public_key().public_bytes(*RAW)),
               b64(Ed25519PrivateKey.from_private_bytes(filled(0x90)).public_key().public_bytes(*RAW))]
# A second device of account 20001 showing its pairing code: the device key of seed 0xC0.
PAIR_SEED = filled(0xC0)
PAIR = ("20001", "dev-b")

# A group message under a group content key, and one device's copy of that key:
# a direct envelope from the sender's device to 20002:dev-b whose text is the
# key's base64 (44 characters, so a 35 + 44 + 16 = 95-byte body).
GROUP_KEY = filled(0x05)
GROUP_KEY_ID = "5e1f0a2b3c4d6e7f"
GROUP_SALT = filled(0x45)
GROUP_TEXT = "Group hello 群组 👋 — one key for every member"
COPY_RECIPIENT = RECIPIENTS[1]
COPY_CONTENT_KEY = filled(0x09)
COPY_BODY_SALT = filled(0x19)
COPY_WRAP_SALT = filled(0x29)


def group(key_id: str, body: bytes) -> bytes:
    k = key_id.encode("utf-8")
    return b"\x02\x02" + bytes([len(k)]) + k + body


def main():
    sender_pub = x_pub(SENDER_SEED)
    body = seal(TEXT.encode("utf-8"), CONTENT_KEY, BODY_SALT)
    entries = []
    for (key, seed), salt in zip(RECIPIENTS, WRAP_SALTS):
        entries.append((key, seal(CONTENT_KEY, x_shared(SENDER_SEED, x_pub(seed)), salt)))
    envelope = direct(sender_pub, entries, body)
    text_len = len(TEXT.encode("utf-8"))
    expected = 36 + sum(1 + len(k.encode("utf-8")) + 2 + 83 for k, _ in RECIPIENTS) + text_len + 51
    assert len(envelope) == expected

    account = Ed25519PrivateKey.from_private_bytes(ACCOUNT_SEED)
    signed = "|".join(SIGNED).encode("utf-8")

    keys = sorted(FINGERPRINT_KEYS)
    fingerprint = b64(hashlib.sha512("|".join(keys).encode("utf-8")).digest()[:16])
    digest = hashlib.sha512("|".join(sorted(SAFETY_KEYS)).encode("utf-8")).digest()
    groups = []
    at = 0
    while at + 4 < len(digest) and len(groups) < 12:
        groups.append("%05d" % (int.from_bytes(digest[at:at + 5], "big") % 100000))
        at += 5
    safety = " ".join(groups)
    assert len(safety) == 71

    pair_pub = b64(x_pub(PAIR_SEED))
    # Keys in this order, no blanks.
    pairing = json.dumps({"t": "kiv-e2e-pair", "sn": PAIR[0], "dev": PAIR[1], "pub": pair_pub},
                         separators=(",", ":"), ensure_ascii=False)
    pair_signed = "|".join((PAIR[0], PAIR[1], pair_pub)).encode("utf-8")

    group_envelope = group(GROUP_KEY_ID, seal(GROUP_TEXT.encode("utf-8"), GROUP_KEY, GROUP_SALT))
    group_key_text = b64(GROUP_KEY)
    copy_body = seal(group_key_text.encode("ascii"), COPY_CONTENT_KEY, COPY_BODY_SALT)
    assert len(copy_body) == 95
    copy_wrapped = seal(COPY_CONTENT_KEY, x_shared(SENDER_SEED, x_pub(COPY_RECIPIENT[1])), COPY_WRAP_SALT)
    key_copy = direct(sender_pub, [(COPY_RECIPIENT[0], copy_wrapped)], copy_body)

    header = b"\x02\x01" + sender_pub
    bad_utf8 = header + b"\x00\x01" + b"\x02\xff\xfe" + b"\x00\x01" + b"w"
    count_past = header + b"\x00\x02" + b"\x01a\x00\x01w"
    print(json.dumps({
        "inputs": {
            "senderSeed": SENDER_SEED.hex(),
            "recipients": [{"key": k, "seed": s.hex(), "pub": b64(x_pub(s))} for k, s in RECIPIENTS],
            "outsiderSeed": OUTSIDER_SEED.hex(),
            "contentKey": CONTENT_KEY.hex(),
            "bodySalt": BODY_SALT.hex(),
            "wrapSalts": [s.hex() for s in WRAP_SALTS],
            "text": TEXT,
            "accountSeed": ACCOUNT_SEED.hex(),
            "signed": list(SIGNED),
            "fingerprintKeys": FINGERPRINT_KEYS,
            "safetyKeys": SAFETY_KEYS,
        },
        "direct": {
            "senderPub": b64(sender_pub),
            "envelope": envelope.hex(),
            "size": expected,
        },
        "deviceSignature": {
            "identityPub": b64(account.public_key().public_bytes(*RAW)),
            "signedBytes": signed.hex(),
            "sig": b64(account.sign(signed)),
        },
        "fingerprint": fingerprint,
        "safetyCode": safety,
        "pairing": {
            "seed": PAIR_SEED.hex(),
            "sn": PAIR[0],
            "dev": PAIR[1],
            "pub": pair_pub,
            "payload": pairing,
            # The first eight key bytes in hex, four digits a group.
            "shortKey": " ".join(x_pub(PAIR_SEED)[:8].hex()[i:i + 4] for i in range(0, 16, 4)),
            "sig": b64(account.sign(pair_signed)),
        },
        "group": {
            "key": group_key_text,
            "keyId": GROUP_KEY_ID,
            "salt": GROUP_SALT.hex(),
            "text": GROUP_TEXT,
            "envelope": group_envelope.hex(),
            # No key id: not a group envelope the engine can name a key for.
            "emptyKeyId": group("", group_envelope[3 + len(GROUP_KEY_ID):]).hex(),
            # A key id length past the end of the bytes.
            "keyIdPastEnd": (b"\x02\x02\x20" + b"abc").hex(),
        },
        "keyCopy": {
            "recipient": COPY_RECIPIENT[0],
            "contentKey": COPY_CONTENT_KEY.hex(),
            "bodySalt": COPY_BODY_SALT.hex(),
            "wrapSalt": COPY_WRAP_SALT.hex(),
            "envelope": key_copy.hex(),
            "bodySize": len(copy_body),
        },
        "failures": {
            "short35": (header + b"\x00")[:35].hex(),
            "countPastEntries": count_past.hex(),
            "badUtf8Key": bad_utf8.hex(),
            "recipientKey256": "k" * 256,
        },
    }, ensure_ascii=False, indent=1))


main()
