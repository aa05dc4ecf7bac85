#!/usr/bin/env python3
"""PSS of one process with its pages split only among the given processes.

    run_pss.py PID OTHER_PID...   prints the figure in kB

The kernel's PSS splits each page among every process on the machine that maps
it, so the same app reads lower while other programs map the same libraries
and higher once they stop. This splits each of PID's resident pages among the
mappings of it in PID and the OTHER_PIDs alone (a run's launcher, its X server,
sound server and peer): the app's share of a desktop where nothing else maps
what it maps, the same whatever else the machine runs. Needs root (the page
frame numbers of /proc/PID/pagemap).
"""
import struct
import sys

PAGE = 4096
PRESENT = 1 << 63
PFN_MASK = (1 << 55) - 1


def frames(pid):
    """The page frame of every resident page PID maps, once per mapping."""
    out = []
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in maps:
            span = line.split()[0]
            if line.rstrip().endswith("[vsyscall]"):
                continue
            lo, hi = (int(x, 16) for x in span.split("-"))
            pagemap.seek(lo // PAGE * 8)
            data = pagemap.read((hi - lo) // PAGE * 8)
            for (entry,) in struct.iter_unpack("Q", data):
                if entry & PRESENT:
                    pfn = entry & PFN_MASK
                    if pfn == 0:
                        raise SystemExit("run_pss.py: no page frame numbers (needs root)")
                    out.append(pfn)
    return out


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    pids = list(dict.fromkeys(sys.argv[1:]))
    counts = {}
    own = None
    for pid in pids:
        try:
            got = frames(pid)
        except (FileNotFoundError, ProcessLookupError):
            continue  # a helper that has gone maps nothing
        if own is None:
            own = got
        for pfn in got:
            counts[pfn] = counts.get(pfn, 0) + 1
    if own is None:
        raise SystemExit(f"run_pss.py: process {pids[0]} not found")
    print(round(sum(PAGE / counts[pfn] for pfn in own) / 1024))


if __name__ == "__main__":
    main()
