#!/usr/bin/env python3
"""Checks the include direction of src/ (the floor order in docs/architecture.md).

Fails on:
- an include from a lower floor to a higher one (or between two folders of one floor);
- a feature including another feature, or a page part another page part (the
  unit is <floor>/<section>/<area>: two areas of one section are two units);
- a folder at a product floor's top level that is neither a section nor one
  of the floor's few shared entries (TOP_ENTRIES): a new area goes into its
  section;
- logic (a file outside every "ui" folder) including a view (a file inside one);
- the UI kit including the platform or a repository (it reaches them through
  interfaces its owners install);
- a view of a feature (features/*/ui/, not register_*) including services/,
  repositories/ or platform/: views stop at their controller;
- services/<a> including services/<b> of another area (<a>, <b>: a section's
  area, or a shared service) unless <a>'s area lists
  <b>'s among its dependencies in src/CMakeLists.txt, and two service folders
  including each other;
- a string literal outside src/routing/ whose text is a route path of
  kRoutePaths in routing/app_pages.cpp (also with a query, a fragment or a
  ":param" part): code names routes by RouteId. Comments are not read.
Usage: check_layers.py <src dir>
"""
import os
import re
import sys

# Lowest first. A folder may include its own files and those of lower floors.
FLOORS = [
    ("core", "pq"),
    ("platform",),
    ("crypto",),
    ("models",),
    ("themes", "locales"),
    ("repositories",),
    ("routing",),
    ("widgets",),
    ("services",),
    ("layout",),
    ("page_parts",),
    ("features",),
    ("app",),
]
FLOOR_OF = {name: i for i, names in enumerate(FLOORS) for name in names}
# The product's sections: each product floor holds <floor>/<section>/<area>/.
SECTIONS = {"account", "chat", "money", "wallet", "shop", "content", "flow", "home", "system", "staff"}
# What a product floor may hold at its top level besides its sections.
TOP_ENTRIES = {
    "features": set(),
    "page_parts": set(),
    "services": {"clipboard", "country", "diagnostics", "dict", "display", "files", "media", "push",
                 "session", "translate", "update"},
    "models": {"common", "files"},
    "repositories": {"files"},
}
KIT_MAY_NOT = {"platform", "repositories"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
VIEW_MAY_NOT = ("services/", "repositories/", "platform/")
AREA = re.compile(r"zk_area\((\w+)(.*?)\)\s*$", re.S | re.M)
# Views still reaching past their controller, being moved (each goes with its fix).
VIEW_PENDING: set[str] = {
}
# Headers of services/ that feature views may include, each with its reason.
VIEW_MAY_INCLUDE = {
    "services/shop/stock/ui/shop_stock_reset_editor.h": "the refill form block the pool editor and the SKU stock sheet embed",
    "services/shop/stock/ui/shop_slot_rule_editor.h": "the slot rule form block the pool editor and the SKU stock sheet embed",
    "services/flow/engine/ui/flow_form_editor.h": "the base class every flow form's editor extends",
    # The console's texts, order card and amounts, no calls: every console page says and draws them alike.
    "services/staff/shop_ops/shop_ops_texts.h": "the console's code texts and badge tones every console page shows",
    "services/staff/shop_ops/ui/admin_shop_order_card.h": "the order card, amounts and captions every console page draws",
    "services/shop/fund/ui/shop_fund_settle_card.h": "the settlement card the store's funds pages and the console's funds section draw",
    "services/staff/shop_ops/ui/shop_ops_text_column.h": "the lines a console card or a long console page draws with one widget",
    "services/shop/notice/ui/shop_bcast_preview_card.h": "the broadcast card the buyer's broadcast page and the staff preview of a broadcast request draw",
    # The storefront's shared listing components, drawn by every shop page over the list its controller made.
    "services/shop/kit/shop_paged_list.h": "the paged card list a shop page's controller makes and its view draws",
    "services/shop/kit/ui/shop_browse_layout.h": "the category frame the browse and store pages draw",
    "services/shop/kit/ui/shop_card_list_view.h": "the one card list of every shop listing",
    "services/shop/kit/ui/shop_feature_off_panel.h": "the body every shop page shows while the shop is off",
    "services/shop/kit/ui/shop_form_rows.h": "the plain rows, lines and sheet pieces the merchant pages are built from",
    "services/shop/kit/ui/shop_filter_groups.h": "the shared filter groups and listing notes of the shop pages",
    "services/shop/kit/ui/shop_paged_list_view.h": "a paged card list with its states, as every shop listing shows it",
    "services/shop/kit/ui/shop_select_bar.h": "the selection button, batch row and ticks every shop list page selects with",
    "services/shop/refund/ui/shop_refund_parts.h": "the after-sale tiles, timeline, proof strips, verdict and credit cards every refund page draws",
    # The merchant pages' shared pieces: widgets and texts, no calls.
    "services/shop/kit/ui/shop_console.h": "the store and item state texts and badges every merchant page shows",
    "services/shop/kit/ui/shop_console_rows.h": "the console rows other shop areas contribute, which the console page draws",
    "services/shop/kit/ui/shop_lang_fields.h": "the three-language input every merchant form edits shop texts with",
    "services/shop/kit/ui/shop_edit_slots.h": "the sections other areas plug into the product editor, which its page places",
    # The shop's form inputs the product editor's sections edit with.
    "services/shop/cart/ui/shop_qty_stepper.h": "the quantity input of the unit section's minimum and step",
    "services/shop/places/ui/shop_time_segments.h": "a day's time segments, as the sale windows edit them",
    "services/shop/media/ui/shop_media_image.h": "the one shop picture, as the editor's media strip shows a stored one",
    "services/shop/stock/ui/shop_int_field.h": "the whole-number input every stock form edits counts and days with",
    "services/shop/price/ui/shop_price_breakdown_view.h": "the price breakdown card the simulation, product page and checkout show",
    # The operations console's pages draw money, buyers' proof and codes as the shop does.
    "services/shop/kit/ui/shop_price_text.h": "the only ways shop money is drawn",
    "services/shop/media/ui/shop_private_image.h": "the private picture a buyer's payment proof is shown with, never cached",
    "services/staff/shop_ops/shop_ops_texts.h": "the console's code texts and badge tones, pure texts, every console page shows",
    # Pure texts, no calls: the store's order row, order page, claim card and console say an order alike.
    "services/shop/morder/shop_morder_texts.h": "the merchant order state, buyer and action texts every store order view shows",
}
# Service folder pairs still including each other, being untangled.
BOTH_WAYS_PENDING: set[frozenset] = set()
# Page parts other parts may build on, each with its reason.
PART_KITS = {
    "staff/kit": "the staff kit (paged list, admin card, decision bar) every staff page and part is made of",
}
# Route texts that may stay literals outside routing/, each with its reason:
# text -> reason, or (file relative to src/, text) -> reason.
ROUTE_LITERALS_ALLOWED = {
    "/": "the root's path is also the path separator (and the core router's own root)",
    ("models/wallet/common/wallet_tx_url.cpp", "/#/transaction/"): "a block explorer's page, not a route",
    ("repositories/flow/common/flow_repository.cpp", "/admin/flow/todo"): "the server's to-do list, named like its page",
    ("repositories/flow/common/flow_repository.cpp", "/admin/flow/detail"): "the server's instance, named like its page",
    ("repositories/shop/catalog/shop_catalog_api.cpp", "/shop/catalog/mine"): "the server's list of a store's submissions, named like its page",
    ("repositories/shop/manage/shop_manage_api.cpp", "/shop/open"): "the server's call that opens a store, named like its page",
    ("repositories/staff/admin/admin_ugc_api.cpp", "/admin/ugc/emergency"): "the server's takedown call, named like its page",
}


def read_areas(src):
    """folder (relative to src/) -> area; area -> the areas it depends on."""
    path = os.path.join(src, "CMakeLists.txt")
    folder_area, deps = {}, {}
    if not os.path.exists(path):
        return folder_area, deps
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r"zk_area\((\w+)([^)]*)\)", text):
        name, body = m.group(1), m.group(2)
        words = body.split()
        mode, ds = None, set()
        for w in words:
            if w in ("DIRS", "EXCLUDE", "DEPS", "UI_DEPS"):
                mode = w
            elif mode == "DIRS":
                folder_area[w] = name
            elif mode in ("DEPS", "UI_DEPS") and w.startswith("zk_"):
                ds.add(re.sub(r"_ui$", "", w[3:]))
        deps[name] = ds
    return folder_area, deps


def area_of(folder_area, rel):
    best = None
    for folder, area in folder_area.items():
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, area)
    return best[1] if best else None


def unit_of(rel):
    """<section>/<area> or a shared top-level folder of a floor path; None for a file at the top."""
    parts = rel.split("/")
    if parts[1] in SECTIONS and len(parts) > 3:
        return parts[1] + "/" + parts[2]
    return parts[1] if len(parts) > 2 else None


def service_folder(rel):
    return unit_of(rel) if rel.split("/")[0] == "services" else None


def check_top_entries(src):
    errors = []
    for floor, allowed in sorted(TOP_ENTRIES.items()):
        path = os.path.join(src, floor)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if os.path.isdir(os.path.join(path, name)) and name not in SECTIONS and name not in allowed:
                errors.append(f"{floor}/{name}: not a section; an area goes to {floor}/<section>/{name} "
                              "(docs/architecture.md lists the sections)")
    return errors


def is_view(rel):
    return "ui" in rel.split("/")[:-1]


def route_paths(src):
    """The full paths of kRoutePaths in routing/app_pages.cpp; empty when absent."""
    path = os.path.join(src, "routing", "app_pages.cpp")
    if not os.path.exists(path):
        return set()
    text = open(path, encoding="utf-8").read()
    m = re.search(r"kRoutePaths\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not m:
        raise SystemExit(f"{path}: no kRoutePaths table")
    return set(re.findall(r'"([^"]*)"', m.group(1)))


def string_literals(code):
    """(line, text) of each string literal of C++ code, comments skipped."""
    out, i, n, line = [], 0, len(code), 1
    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
            i += 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += code.count("\n", i, j)
            i = j
        elif c == "'":
            k = i - 1
            while k >= 0 and (code[k].isalnum() or code[k] in "_.'"):
                k -= 1
            if k + 1 < i and code[k + 1].isdigit():  # a digit separator (30'000)
                i += 1
                continue
            j = i + 1
            while j < n and code[j] != "'" and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            k = i
            while k > 0 and (code[k - 1].isalnum() or code[k - 1] == "_"):
                k -= 1
            if code[k:i] in ("R", "uR", "UR", "LR", "u8R"):
                d = code.find("(", i)
                end = code.find(")" + code[i + 1:d] + '"', d)
                if d < 0 or end < 0:
                    break
                out.append((line, code[d + 1:end]))
                line += code.count("\n", i, end)
                i = end + (d - i) + 1
                continue
            j = i + 1
            while j < n and code[j] != '"' and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            out.append((line, code[i + 1:j]))
            i = j + 1
        else:
            i += 1
    return out


def route_of_literal(text, paths):
    """The route path a literal's text names, or None."""
    if text in paths:
        return text
    for sep in ("?", "#", "/:"):
        k = text.find(sep)
        if k > 0 and text[:k] in paths:
            return text[:k]
    return None


def check_route_literals(src):
    paths = route_paths(src)
    errors = []
    if not paths:
        return errors
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel.startswith("routing/"):
                continue
            code = open(path, encoding="utf-8", errors="replace").read()
            for no, text in string_literals(code):
                if route_of_literal(text, paths) is None:
                    continue
                if text in ROUTE_LITERALS_ALLOWED or (rel, text) in ROUTE_LITERALS_ALLOWED:
                    continue
                errors.append(f'{rel}:{no}: route path "{text}" as text; name it by RouteId '
                              "(routing/app_pages.h, routing/navigation.h)")
    return errors


def check(src):
    errors = check_route_literals(src) + check_top_entries(src)
    folder_area, area_deps = read_areas(src)
    service_edges = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            top = rel.split("/")[0]
            if top not in FLOOR_OF:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    if not os.path.exists(os.path.join(src, inc)):
                        continue  # generated, relative or third-party
                    itop = inc.split("/")[0]
                    where = f"{rel}:{no}: includes {inc}"
                    if itop not in FLOOR_OF:
                        continue
                    if itop != top and FLOOR_OF[itop] >= FLOOR_OF[top]:
                        errors.append(f"{where}: {top}/ may not include {itop}/ (floor order)")
                    if top == itop and top in ("features", "page_parts"):
                        mine, theirs = unit_of(rel), unit_of(inc)
                        if mine != theirs and not (top == "page_parts" and theirs in PART_KITS):
                            errors.append(f"{where}: {top}/{mine} may not include {top}/{theirs}")
                    if is_view(inc) and not is_view(rel) and not rel.startswith("app/main/"):
                        errors.append(f"{where}: logic may not include a view")
                    if top == "widgets" and itop in KIT_MAY_NOT:
                        errors.append(f"{where}: the UI kit may not include {itop}/")
                    parts = rel.split("/")
                    if (top == "features" and is_view(rel) and not name.startswith("register_")
                            and inc.startswith(VIEW_MAY_NOT) and rel not in VIEW_PENDING
                            and inc not in VIEW_MAY_INCLUDE):
                        errors.append(f"{where}: a view stops at its controller; hand it what it needs")
                    a, b = service_folder(rel), service_folder(inc)
                    if a and b and a != b:
                        service_edges.setdefault((a, b), where)
                        aa, ba = area_of(folder_area, rel), area_of(folder_area, inc)
                        if aa and ba and aa != ba and ba not in area_deps.get(aa, set()):
                            errors.append(f"{where}: area {aa} does not list {ba} among its dependencies")
    for (a, b), where in sorted(service_edges.items()):
        # Folders of one area build one library: a cycle between them stays inside it.
        one_area = area_of(folder_area, f"services/{a}") == area_of(folder_area, f"services/{b}") is not None
        if (a < b and (b, a) in service_edges and frozenset((a, b)) not in BOTH_WAYS_PENDING
                and not one_area):
            errors.append(f"{where}: services/{a} and services/{b} include each other "
                          f"(also {service_edges[(b, a)]})")
    return errors


def main():
    errors = check(sys.argv[1] if len(sys.argv) > 1 else "src")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} line(s) break the layer rules (docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
