#!/usr/bin/env python3
"""check_temp_refs.py against a small source tree: which references bound
through a temporary it refuses, and what it leaves (a reference bound straight
to a temporary, a local kept first, readers returning by value, comments).
Usage: temp_refs_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import faulty_then_clean, tally, write_tree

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
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {"models/read.h": READERS, "models/other.h": OTHER, "features/bad.cpp": BAD,
                         "features/good.cpp": GOOD, "features/local.cpp": LOCAL})
        failures = faulty_then_clean(script, src, src / "features/bad.cpp", r"src/([\w/.]+):(\d+): ",
                                     [("features/bad.cpp", n) for n in (3, 4, 5, 6, 7, 8, 10)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
