#!/usr/bin/env python3
"""Links a shared object whose vtables reach imported functions through local stubs.

Every slot a vtable fills with a function of another library (QObject::event,
QWidget::metric and the like, some 54,000 slots for 536 functions) is a
symbolic relocation: 24 bytes of table the loader reads, and keeps mapped, and
a symbol lookup, at every start. A slot that points at a stub of the module's
own is a relative one, which the packed table holds in a few bits; the stub
jumps on through the GOT, one entry per function.

Used as the target's linker launcher: the link command comes after "--". It
links once as asked, reads which imported functions the vtables name, then
links again with each such function wrapped (--wrap) by a stub that jumps to
it. Only vtable slots are counted: a function whose address is taken anywhere
else (a signal, whose address Qt compares) keeps its own. Where the first link
cannot tell (no symbol table), the module is linked as asked.
"""
import bisect
import os
import re
import subprocess
import sys


def run(cmd):
    completed = subprocess.run(cmd)
    if completed.returncode != 0:
        sys.exit(completed.returncode)


def readelf(args, path):
    tool = os.environ.get("READELF", "readelf")
    return subprocess.run([tool, "-W", *args, path], check=True, capture_output=True, text=True).stdout


def vtable_imports(path):
    """Names of the imported functions that the module's vtable slots alone point at."""
    imported_functions = set()
    for line in readelf(["--dyn-syms"], path).splitlines():
        f = line.split()
        if len(f) >= 8 and f[3] == "FUNC" and f[6] == "UND":
            imported_functions.add(f[7].split("@")[0])
    vtables = []
    for line in readelf(["--syms"], path).splitlines():
        f = line.split()
        if len(f) >= 8 and f[7].startswith("_ZTV") and f[6] != "UND" and f[3] == "OBJECT":
            size = int(f[2], 16) if f[2].startswith("0x") else int(f[2])
            vtables.append((int(f[1], 16), size))
    if not vtables:
        return set()
    vtables.sort()
    starts = [v[0] for v in vtables]

    def in_vtable(offset):
        i = bisect.bisect_right(starts, offset) - 1
        return i >= 0 and offset < vtables[i][0] + vtables[i][1]

    in_slots, elsewhere = set(), set()
    reloc = re.compile(r"^([0-9a-f]+)\s+[0-9a-f]+\s+R_X86_64_64\s+[0-9a-f]+\s+(\S+)")
    for line in readelf(["--relocs"], path).splitlines():
        m = reloc.match(line)
        if not m:
            continue
        name = m.group(2).split("@")[0]
        if name not in imported_functions:
            continue
        (in_slots if in_vtable(int(m.group(1), 16)) else elsewhere).add(name)
    return in_slots - elsewhere


STUB = """    .globl __wrap_{0}
    .hidden __wrap_{0}
    .type __wrap_{0},@function
    .p2align 3
__wrap_{0}:
    .cfi_startproc
    jmp *__real_{0}@GOTPCREL(%rip)
    .cfi_endproc
    .size __wrap_{0},.-__wrap_{0}
"""


def main(argv):
    if len(argv) < 4 or argv[1] != "--work" or "--" not in argv:
        sys.exit("usage: vtable_imports_link.py --work DIR -- LINK COMMAND...")
    work = argv[2]
    cmd = argv[argv.index("--") + 1:]
    if "-o" not in cmd:
        run(cmd)
        return
    out_at = cmd.index("-o") + 1
    os.makedirs(work, exist_ok=True)
    first = os.path.join(work, "first_link.so")
    run(cmd[:out_at] + [first] + cmd[out_at + 1:])
    try:
        found = vtable_imports(first)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"vtable_imports_link.py: {e}; linking without stubs", file=sys.stderr)
        found = set()
    names = sorted(n for n in found if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.$]*", n))
    os.remove(first)
    if not names:
        run(cmd)
        return
    asm = os.path.join(work, "vtable_imports.s")
    obj = os.path.join(work, "vtable_imports.o")
    rsp = os.path.join(work, "vtable_imports.rsp")
    with open(asm, "w") as f:
        f.write("# Generated at link time by cmake/vtable_imports_link.py.\n")
        f.write('    .section .text.zk_vtable_imports,"ax",@progbits\n')
        for n in names:
            f.write(STUB.format(n))
        f.write('    .section .note.GNU-stack,"",@progbits\n')
    with open(rsp, "w") as f:
        f.write("\n".join("--wrap=" + n for n in names) + "\n")
    run([cmd[0], "-c", "-x", "assembler", asm, "-o", obj])
    # The stubs run from the first frame on: they go first in the code's
    # order, where start-up's code lies, not wherever the link would put them.
    second = list(cmd)
    for i, arg in enumerate(second):
        if arg.startswith("-Wl,--symbol-ordering-file="):
            ordered = os.path.join(work, "code_order.txt")
            with open(arg.split("=", 1)[1]) as src, open(ordered, "w") as dst:
                dst.write("__wrap_" + names[0] + "\n")
                dst.write(src.read())
            second[i] = "-Wl,--symbol-ordering-file=" + ordered
    run(second + [obj, "-Wl,@" + rsp])


if __name__ == "__main__":
    main(sys.argv)
