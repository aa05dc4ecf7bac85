"""The executable's code is laid out as the order file says (cmake/ZkCodeOrder.cmake).

    code_order_test.py <order file> <executable>

Of the listed functions the executable defines, the first ones lie at rising
addresses in the file's order, and together they fill one stretch of the text
that little else shares. Fails where the link dropped the order (a linker flag
lost, the file no longer read) or where the file names nothing the code has.
The type names lie after the read-only data, the namespace's own class names
first (cmake/zemko_rodata.ld): none is left among the data the start reads.
"""

import subprocess
import sys

order_path, binary = sys.argv[1], sys.argv[2]
with open(order_path, encoding="ascii") as f:
    order = [line.strip() for line in f if line.strip()]
if not order:
    sys.exit(f"{order_path} is empty")

# name -> (address, size) of the text's functions; names defined more than once
# (local ones of several units) are left out: each of them may sit anywhere.
nm = subprocess.run(["nm", "--defined-only", "-S", binary], check=True, capture_output=True, text=True).stdout
where, twice = {}, set()
for line in nm.splitlines():
    parts = line.split()
    if len(parts) != 4 or parts[2] not in "tTwW":
        continue
    name = parts[3]
    if name in where:
        twice.add(name)
    where[name] = (int(parts[0], 16), int(parts[1], 16))
for name in twice:
    del where[name]

listed = [n for n in order if n in where]
# Of a file recorded on an optimised build, an unoptimised one still has most.
if len(listed) < len(order) // 4:
    sys.exit(f"{binary} defines {len(listed)} of the {len(order)} functions {order_path} lists")

# The app's own functions, each in a section of its own (-ffunction-sections);
# a library's archive may hold several in one section, placed by its first.
first = [n for n in listed if n.startswith(("_ZN2zk", "_ZNK2zk"))][:200]
for a, b in zip(first, first[1:]):
    if where[b][0] < where[a][0]:
        sys.exit(f"{b} lies before {a} in {binary}, against the order of {order_path}")

names = set(listed)
low = min(where[n][0] for n in listed)
high = max(where[n][0] + where[n][1] for n in listed)
starts = {where[n][0] for n in listed}
# Aliases of a listed function (a constructor's complete and base forms) are
# no strangers; functions that share a listed one's section (and so its place)
# are the only others expected in the stretch.
strangers = sum(size for name, (addr, size) in where.items()
                if name not in names and addr not in starts and low <= addr < high)
if strangers > (high - low) // 20:
    sys.exit(f"{strangers} of the {high - low} bytes between the listed functions of {binary} are others'")
print(f"{len(listed)} listed functions in {(high - low) / 2**20:.1f} MB, {strangers} bytes of others among them")

# section name -> (start, end) of its addresses
sections = {}
for line in subprocess.run(["readelf", "-SW", binary], check=True, capture_output=True, text=True).stdout.splitlines():
    parts = line.replace("[ ", "[").split()
    if len(parts) > 5 and parts[0].startswith("[") and parts[0] != "[Nr]":
        sections[parts[1]] = (int(parts[3], 16), int(parts[3], 16) + int(parts[5], 16))
for need in (".rodata", ".rodata.typenames"):
    if need not in sections:
        sys.exit(f"{binary} has no {need} section: the type names were not moved")
names = {}  # type name -> address
for line in nm.splitlines():
    parts = line.split()
    if len(parts) == 4 and parts[3].startswith("_ZTS"):
        names[parts[3]] = int(parts[0], 16)
lo, hi = sections[".rodata.typenames"]
for name, addr in names.items():
    if not lo <= addr < hi:
        sys.exit(f"the type name {name} lies outside .rodata.typenames of {binary}")
ours = [a for n, a in names.items() if n.startswith("_ZTSN2zk")]
others = [a for n, a in names.items() if not n.startswith("_ZTSN2zk")]
if not ours or not others:
    sys.exit(f"{binary} has {len(ours)} of the namespace's type names and {len(others)} others")
if max(ours) > min(others):
    sys.exit(f"the namespace's type names of {binary} are not all before the others")
print(f"{len(names)} type names after the read-only data, {len(ours)} of the namespace's first")
