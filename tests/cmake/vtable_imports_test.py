"""The module's vtables reach imported functions through its own stubs (cmake/ZkVtableImports.cmake).

    vtable_imports_test.py <link script> <module>

Fails where a vtable slot still names another library's function (the link
lost the wrapping, or the script no longer finds the slots), or where a stub
does not jump on to the function it stands for.
"""

import importlib.util
import os
import re
import subprocess
import sys

script, module = sys.argv[1], sys.argv[2]
spec = importlib.util.spec_from_file_location("vtable_imports_link", script)
link = importlib.util.module_from_spec(spec)
spec.loader.exec_module(link)

left = sorted(link.vtable_imports(module))
if left:
    sys.exit(f"{len(left)} imported functions are still named by vtable slots of {module}, e.g. {left[:5]}")

# Each stub is one jump through the GOT entry of the function it is named after.
nm = subprocess.run(["nm", "--defined-only", module], check=True, capture_output=True, text=True).stdout
stubs = {line.split()[2][len("__wrap_"):]: int(line.split()[0], 16)
         for line in nm.splitlines() if " __wrap_" in line}
if len(stubs) < 100:
    sys.exit(f"{module} has {len(stubs)} vtable stubs, fewer than its widgets alone need")
got = {}
for line in subprocess.run([os.environ.get("READELF", "readelf"), "-W", "--relocs", module], check=True, capture_output=True,
                           text=True).stdout.splitlines():
    m = re.match(r"^([0-9a-f]+)\s+[0-9a-f]+\s+R_X86_64_GLOB_DAT\s+[0-9a-f]+\s+(\S+)", line)
    if m:
        got[int(m.group(1), 16)] = m.group(2).split("@")[0]
dump = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "-j", ".text", module,
                       "--start-address=%#x" % min(stubs.values()),
                       "--stop-address=%#x" % (max(stubs.values()) + 8)],
                      check=True, capture_output=True, text=True).stdout
jumps = {}
for m in re.finditer(r"^\s*([0-9a-f]+):\s+jmp\s+\*0x[0-9a-f]+\(%rip\)\s+#\s+([0-9a-f]+)", dump, re.M):
    jumps[int(m.group(1), 16)] = int(m.group(2), 16)
wrong = [name for name, at in stubs.items() if got.get(jumps.get(at)) != name]
if wrong:
    sys.exit(f"{len(wrong)} of {len(stubs)} stubs do not jump to their own function, e.g. {wrong[:5]}")
print(f"{len(stubs)} imported functions reached through stubs, no vtable slot names one")
