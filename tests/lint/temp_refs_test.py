#!/usr/bin/env python3
"""check_temp_refs.py against a small source tree: which references bound
through a temporary it refuses, and what it leaves (a reference bound straight
to a temporary, a local kept first, readers returning by value, comments).
Usage: temp_refs_test.py <scripts dir>
"""
import pathlib
import re
import subprocess
import sys
import tempfile

READERS = r'''
namespace rd {
const Json& at(const Json& value, const char* key);
const Json& list(const Json& value);
}
Json& shopDocList(Json& parent, const char* key);
'''

BAD = r'''
void a(const Result& r) {
    const Json& p = rd::at(r.value().value_or(Json()), "problems");                        // 3
    const Json& q = rd::list(rd::at(Json::object(), "x"));                                  // 4
    for (const Json& item : rd::list(r.value().value_or(Json::array()))) use(item);         // 5
    const auto& [k, v] = rd::at(Json::parse(text), "k");                                    // 6
    const Json& w = r.value().value_or(Json())["k"];                                        // 7
    Json&& x = rd::at(                                                                      // 8
        opt.value_or(Json{}), "k");
    const Json& y = opt.value_or(Json()).at("k");                                           // 10
}
'''

GOOD = r'''
// const Json& p = rd::at(r.value().value_or(Json()), "problems");
void b(const Result& r, const std::optional<Json>& opt, Json& doc) {
    const Json reply = r.value().value_or(Json());
    const Json& p = rd::at(reply, "problems");
    const Json& whole = opt.value_or(Json());
    const QList<BtcOut>& sent = outs.value_or(fallback);
    const Json& plain = cond ? opt.value_or(Json()) : Json();
    const Json& items = r.value()->value("items", Json());
    for (const ShopBatchItem& item : batchItems(r.value().value_or(Json::object()))) use(item);
    Json& list = shopDocList(doc, "caps_on");
    const char* s = "rd::at(opt.value_or(Json()), \"k\")";
    bool same = a & b == c;
}
'''

LOCAL = r'''
Json arr(const Json& v) { return v.is_array() ? v : Json::array(); }
void c(const Json& doc) {
    for (const Json& m : arr(doc.value("media", Json::array()))) use(m);
}
'''

OTHER = r'''
const Json& arr(const Json& value);
'''


def main():
    script = pathlib.Path(sys.argv[1]) / "check_temp_refs.py"
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        (src / "models").mkdir(parents=True)
        (src / "features").mkdir(parents=True)
        (src / "models/read.h").write_text(READERS)
        (src / "models/other.h").write_text(OTHER)
        (src / "features/bad.cpp").write_text(BAD)
        (src / "features/good.cpp").write_text(GOOD)
        (src / "features/local.cpp").write_text(LOCAL)
        run = subprocess.run([sys.executable, str(script), str(src)], capture_output=True, text=True)
        found = sorted((m.group(1), int(m.group(2))) for m in re.finditer(r"src/([\w/.]+):(\d+): ", run.stdout))
        wanted = sorted(("features/bad.cpp", n) for n in (3, 4, 5, 6, 7, 8, 10))
        if found != wanted or run.returncode != 1:
            failures += 1
            print(f"exit {run.returncode}\nfound  {found}\nwanted {wanted}\n{run.stdout}")
        (src / "features/bad.cpp").unlink()
        clean = subprocess.run([sys.executable, str(script), str(src)], capture_output=True, text=True)
        if clean.returncode != 0:
            failures += 1
            print(f"a clean tree fails:\n{clean.stdout}")
    print(f"{2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
