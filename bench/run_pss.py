#!/usr/bin/env python3
"""PSS of one process with its pages split only among the given processes.

    run_pss.py PID OTHER_PID...           prints the figure in kB
    run_pss.py --files PID OTHER_PID...   and below it, per mapped file (anonymous
                                          memory as one), that part, RSS and
                                          the part no other process of the run maps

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


def frames(pid, names=None):
    """The page frame of every resident page PID maps, once per mapping; with
    names (a list), the mapped file of each page beside it in names."""
    out = []
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in maps:
            fields = line.split(maxsplit=5)
            span = fields[0]
            if line.rstrip().endswith("[vsyscall]"):
                continue
            name = fields[5].strip() if len(fields) > 5 else ""
            if not name.startswith("/") or name.startswith(("/memfd:", "/SYSV")):
                name = name if name.startswith(("/memfd:", "/SYSV")) else "(anonymous)"
            lo, hi = (int(x, 16) for x in span.split("-"))
            pagemap.seek(lo // PAGE * 8)
            data = pagemap.read((hi - lo) // PAGE * 8)
            for (entry,) in struct.iter_unpack("Q", data):
                if entry & PRESENT:
                    pfn = entry & PFN_MASK
                    if pfn == 0:
                        raise SystemExit("run_pss.py: no page frame numbers (needs root)")
                    out.append(pfn)
                    if names is not None:
                        names.append(name)
    return out


def main():
    args = sys.argv[1:]
    by_file = bool(args) and args[0] == "--files"
    if by_file:
        args = args[1:]
    if not args:
        raise SystemExit(__doc__)
    pids = list(dict.fromkeys(args))
    counts = {}
    own = None
    names = []
    for pid in pids:
        try:
            got = frames(pid, names if own is None and by_file else None)
        except (FileNotFoundError, ProcessLookupError):
            continue  # a helper that has gone maps nothing
        if own is None:
            own = got
        for pfn in got:
            counts[pfn] = counts.get(pfn, 0) + 1
    if own is None:
        raise SystemExit(f"run_pss.py: process {pids[0]} not found")
    print(round(sum(PAGE / counts[pfn] for pfn in own) / 1024))
    if by_file:
        mine = {}
        for pfn in own:
            mine[pfn] = mine.get(pfn, 0) + 1
        part, rss, alone = {}, {}, {}
        for pfn, name in zip(own, names):
            part[name] = part.get(name, 0) + PAGE / counts[pfn]
            rss[name] = rss.get(name, 0) + PAGE
            if counts[pfn] == mine[pfn]:
                alone[name] = alone.get(name, 0) + PAGE
        print(f"{'run kB':>8} {'RSS kB':>8} {'alone kB':>8}  file")
        for name in sorted(part, key=lambda n: -part[n]):
            print(f"{part[name] / 1024:8.0f} {rss[name] // 1024:8d} {alone.get(name, 0) // 1024:8d}  {name}")


if __name__ == "__main__":
    main()
