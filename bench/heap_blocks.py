#!/usr/bin/env python3
"""What a process's main heap holds, from its chunk headers (glibc malloc).

    bench/heap_blocks.py PID [TOP]

Walks the [heap] mapping chunk by chunk through /proc/PID/mem (needs the same
user or root) and prints the heap's size, the bytes in use and free, the
in-use bytes by block size (powers of two), the TOP largest blocks in use with
their first bytes, and the texts most blocks of 1 kB or less begin with (UTF-16
or Latin-1 after a header of up to 24 bytes, as Qt's strings and byte arrays
keep them): many copies of one text name the thing that keeps them. Only the
main arena is walked; the arenas of threads are in malloc_info."""
import collections
import struct
import sys


def main():
    pid = int(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    heap = None
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            if line.rstrip().endswith("[heap]"):
                heap = tuple(int(x, 16) for x in line.split()[0].split("-"))
    if not heap:
        print("no [heap] mapping")
        return
    lo, hi = heap
    with open(f"/proc/{pid}/mem", "rb") as mem:
        mem.seek(lo)
        data = mem.read(hi - lo)
    chunks = []
    at = 0
    while at + 16 <= len(data):
        size = struct.unpack_from("<Q", data, at + 8)[0] & ~7
        if size < 16 or at + size > len(data):
            break
        chunks.append((at, size))
        at += size
    used = []
    for i, (at, size) in enumerate(chunks[:-1]):  # the last one is the top
        if struct.unpack_from("<Q", data, chunks[i + 1][0] + 8)[0] & 1:  # the next one's PREV_INUSE
            used.append((at, size))
    in_use = sum(s for _, s in used)
    print(f"heap {(hi - lo) >> 10} kB, {len(used)} blocks in use {in_use >> 10} kB, "
          f"free or cached {((hi - lo) - in_use) >> 10} kB")
    by_size = collections.Counter()
    for _, size in used:
        by_size[1 << (size.bit_length() - 1)] += size
    for b in sorted(by_size):
        print(f"  blocks of {b}-{2 * b - 1} B: {by_size[b] >> 10} kB")
    for at, size in sorted(used, key=lambda c: -c[1])[:top]:
        print(f"  block of {size >> 10} kB at +{at:x}: {data[at + 16:at + 48].hex()}")
    texts = collections.Counter()
    for at, size in used:
        if size > 1024:
            continue
        body = data[at + 16:at + min(size, 112)]
        for off in (16, 24, 0, 8):
            seg = body[off:off + 48]
            if len(seg) >= 8 and all(32 <= seg[i] < 127 and seg[i + 1] == 0 for i in range(0, 8, 2)):
                texts[seg.decode("utf-16le", "replace").split("\0")[0][:32]] += 1
                break
            if len(seg) >= 6 and all(32 <= c < 127 for c in seg[:6]):
                texts[seg.split(b"\0")[0].decode("latin-1")[:32]] += 1
                break
    print("  texts small blocks begin with:")
    for text, n in texts.most_common(top * 2):
        print(f"    {n:6}  {text!r}")


if __name__ == "__main__":
    main()
