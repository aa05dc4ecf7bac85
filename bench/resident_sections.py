#!/usr/bin/env python3
"""Resident pages of a running process split by the ELF section of the file
they map (readelf -SW for each mapped library), from /proc/PID/pagemap.

  bench/resident_sections.py PID [TOP]

Prints the section names summed over every mapped ELF file (KiB resident, of
them private copies), then the TOP largest (file, section) pairs. Pages that
map no section of a file (headers, padding) count as "(other)". Reading
another process's pagemap needs the same user (and its PFNs are not used)."""
import collections
import os
import struct
import subprocess
import sys

PAGE = os.sysconf("SC_PAGE_SIZE")


def sections(path, cache={}):
    if path in cache:
        return cache[path]
    out = []
    try:
        text = subprocess.run(["readelf", "-SW", path], capture_output=True, text=True, check=True).stdout
    except (subprocess.CalledProcessError, FileNotFoundError):
        cache[path] = None
        return None
    for line in text.splitlines():
        line = line.replace("[ ", "[")
        parts = line.split()
        if len(parts) < 6 or not parts[0].startswith("[") or parts[0] == "[Nr]":
            continue
        name, kind, off, size = parts[1], parts[2], int(parts[4], 16), int(parts[5], 16)
        if kind == "NOBITS" or size == 0 or name == "":
            continue
        out.append((off, off + size, name))
    cache[path] = sorted(out)
    return cache[path]


def main():
    pid = int(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    by_name = collections.Counter()
    by_name_private = collections.Counter()
    by_pair = collections.Counter()
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb") as pm:
        for line in maps:
            f = line.split()
            if len(f) < 6 or not f[5].startswith("/"):
                continue
            path = f[5]
            secs = sections(path)
            if not secs:
                continue
            start, end = (int(x, 16) for x in f[0].split("-"))
            off = int(f[2], 16)
            pm.seek(start // PAGE * 8)
            data = pm.read((end - start) // PAGE * 8)
            for i in range(len(data) // 8):
                (entry,) = struct.unpack_from("<Q", data, i * 8)
                if not entry >> 63 & 1:
                    continue
                file_page = off + i * PAGE
                hit = "(other)"
                for s0, s1, name in secs:
                    if s0 < file_page + PAGE and s1 > file_page:
                        hit = name
                        break
                kb = PAGE // 1024
                by_name[hit] += kb
                if not entry >> 61 & 1:
                    by_name_private[hit] += kb
                by_pair[(os.path.basename(path), hit)] += kb
    print(f"{'KiB':>7} {'private':>7}  section (every mapped ELF file)")
    for name, kb in by_name.most_common():
        print(f"{kb:7d} {by_name_private[name]:7d}  {name}")
    print(f"{sum(by_name.values()):7d} {sum(by_name_private.values()):7d}  total")
    print()
    for (lib, name), kb in by_pair.most_common(top):
        print(f"{kb:7d}  {lib} {name}")


if __name__ == "__main__":
    main()
