"""What the lint self tests share: a small source tree in a temporary folder,
a check run over it as CTest runs it, and the tally."""
import pathlib
import re
import subprocess
import sys
import tempfile


def write_tree(root, files):
    """Writes {path relative to root: text}, making the folders."""
    for rel, text in files.items():
        path = pathlib.Path(root) / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(script, *args):
    return subprocess.run([sys.executable, str(script), *map(str, args)], capture_output=True, text=True)


def faulty_then_clean(script, src, bad, finding, wanted):
    """Runs script over src, which must fail naming exactly `wanted` (the groups
    of each `finding` match, digits as numbers), then again without the file
    `bad`, which must pass. The number of the two runs that went wrong."""
    failures = 0
    result = run(script, src)
    found = sorted(tuple(int(g) if g.isdigit() else g for g in m.groups()) for m in re.finditer(finding, result.stdout))
    wanted = sorted(wanted)
    if found != wanted or result.returncode != 1:
        failures += 1
        print(f"exit {result.returncode}\nfound  {found}\nwanted {wanted}\n{result.stdout}")
    pathlib.Path(bad).unlink()
    clean = run(script, src)
    if clean.returncode != 0:
        failures += 1
        print(f"a clean tree fails:\n{clean.stdout}")
    return failures


def view_then_fixed(script, header, view, bad_lines, fixed, *args):
    """Runs script over a tree of one view (header and view: {path relative to
    src: text}, args after the tree), which must fail naming exactly
    bad_lines(its text), then over fixed(its text), which must pass. The number
    of the two runs that went wrong."""
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, header)
        (rel, text), = view.items()
        write_tree(src, view)
        result = run(script, src, *args)
        named = {int(m.group(1)) for m in re.finditer(rf"^{re.escape(rel)}:(\d+):", result.stdout, re.M)}
        want = bad_lines(text)
        if result.returncode != 1 or named != want:
            failures += 1
            print(f"faulty tree: exit {result.returncode}; missed lines {sorted(want - named)}, "
                  f"wrongly named {sorted(named - want)}\n{result.stdout}")
        write_tree(src, {rel: fixed(text)})
        result = run(script, src, *args)
        if result.returncode != 0:
            failures += 1
            print(f"fixed tree: exit {result.returncode}\n{result.stdout}\n{fixed(text)}")
    return failures


def tally(total, failures):
    print(f"{total - failures} passed, {failures} failed")
    return 1 if failures else 0
