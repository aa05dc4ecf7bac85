#!/usr/bin/env python3
"""Source rules that the compiler does not check (CTest lint.sources).

- no file-scope `using namespace` in a .cpp: unity builds merge several files
  into one unit, so it would leak into the files after it.
- Boost.Multiprecision only in core/text/big_int.h, and that header only in
  .cpp files: it costs seconds in every unit that sees it.
- no mutable statics in src/ (a `static` variable without const or constexpr,
  in a function, a namespace or a class) outside the allow-list below: process
  state lives in registry entries or in objects the composition root builds,
  so a test starts from an empty registry and resets nothing else.
- the transport's postApi is called only by repositories (src/repositories/)
  and the network layer (src/core/net/): services and pages get typed records
  from a repository, never a raw reply.
- a tooltip in src/ is a translated text (`setToolTip(zk::tr(...))`), empty, or
  goes through `plainToolTip`/`setPlainToolTip` (widgets/ui/plain_tool_tip.h):
  Qt shows a tooltip that looks like markup as rich text, and text from
  outside is shown as plain text, as labels are.
- src/ decodes UTF-8 text from JSON or other std::string through toQString
  (core/json.h), never QString::fromStdString: Qt drops a leading U+FEFF as
  a byte-order mark, which in a JSON value is a character of the text.
- JSON in src/ is zk::Json (core/json.h), never QJsonDocument: its reader
  drops a leading U+FEFF from a value and sorts the keys it writes.
- text is never given a fixed size in src/ (`setPointSizeF(14)`,
  `setPixelSize(12)`): the user's text size scales it through
  `KitTextScale::points`/`pixels` (widgets/ui/text_scale.h).
- a widget takes another's place in a layout through replaceInLayout
  (widgets/ui/layout_clear.h), never QLayout::replaceWidget itself: the item
  that held the old widget comes back to the caller, who must delete it.
- a layout is emptied through clearLayoutLater or takeLayoutWidgets
  (widgets/ui/layout_clear.h), never a `takeAt(0)` loop of its own: such a
  loop leaves the widgets of a layout inside it orphaned in the page, and a
  widget it lets go with deleteLater stays findable and shown until then.
- the tests wait for a task through test::await (tests/support/await.h),
  never QCoro::waitFor itself: QCoro 0.8's waitFor never leaves its loop when
  the task threw, so the test hangs until CTest's timeout.

Usage: check_sources.py <src dir> [<tests dir> ...]
"""
import os
import re
import sys

from lint_text import report, sources

NAMESPACE_OPEN = re.compile(r"^namespace\s*([\w:]*)\s*\{\s*$")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace")
BOOST_MP = re.compile(r'^\s*#\s*include\s+<boost/multiprecision')
BIG_INT = re.compile(r'^\s*#\s*include\s+"core/text/big_int\.h"')
STATIC_DECL = re.compile(r"^\s*(?:inline\s+)?static\s+(?!_assert|_cast)(.*)$")
IMMUTABLE = re.compile(r"^(?:inline\s+|thread_local\s+)*(?:const|constexpr|constinit\s+const)\b")

# headers (relative to src/) that may include core/text/big_int.h, and why.
BIG_INT_ALLOW = {
    "models/money/balance/balance_values.h": "the ledger's records carry 38-digit amounts as fields; only the balance area sees it",
    "services/money/balance/balance_amount_rules.h": "the typed amount is read into the ledger's integer; only the balance area sees it",
    "features/flow/forms/balance_rules.h": "order items and totals are 38-digit amounts; only the flow forms see it",
    "features/flow/forms/balance_views.h": "view rows carry those amounts and totals; only the flow forms see it",
    "features/flow/forms/ui/balance_form_parts.h": "the amount a view draws; only the flow forms see it",
    "models/shop/common/shop_amount.h": "marketplace amounts of up to 40 digits are summed per unit; only shop records include it",
    "services/shop/editing/shop_param_fixed.h": "a capability parameter's scaled value; only the parameter check and its tests include it",
}

# file (relative to src/) : name -> why it stays a mutable static.
STATIC_ALLOW = {
    "core/registry.cpp:r": "the registry itself: every other piece of process state lives in it",
    "core/text/time_format.cpp:kept": "the system time zone as last read, per thread, read again each second",
    "platform/media/video_transcoder.cpp:seq": "an atomic sequence number for temporary file names",
    "themes/theme_data.cpp:cache": "theme data computed once per skin and never changed",
    "themes/theme_color.cpp:cache": "colour roles computed once per skin and never changed",
    "crypto/crypto_primitives.cpp:kEmpty": "a writable empty buffer a C API wants for empty input; never written",
    "platform/media/media_backend.cpp:value": "whether the media module was loaded into the process; a loaded library stays",
    "platform/media/media_backend.cpp:backend": "the loaded media module's entry point, resolved once per process",
    "platform/webview/web_view_port.cpp:loadedFactory": "the loaded web view plugin's factory, resolved once per process; a loaded plugin stays",
    "platform/media/qt_backend/qt_media_backend.cpp:backend": "the module's one backend object, handed out through its C entry point",
    "platform/codes/code_reader.cpp:value": "whether the barcode module was loaded into the process; a loaded library stays",
    "platform/codes/code_reader.cpp:reader": "the loaded barcode module's reader, resolved once per process",
    "platform/codes/zxing_reader/zxing_code_reader.cpp:reader": "the module's one reader object, handed out through its C entry point",
    "platform/position/position_backend.cpp:value": "whether the position module was loaded into the process; a loaded library stays",
    "crypto/crypto_primitives.cpp:c": "an OpenSSL cipher fetched once and never changed",
    "core/net_hooks.cpp:t": "the one-time TLS preparation before the first handshake and the deployment roots' vouch, process-wide as Qt's TLS configuration is",
    "core/uncaught_error.cpp:previous": "the message handler before the toolkit hook; Qt's handler is process-wide",
    "services/wallet/state/wallet_address_marks.cpp:cache": "the address-type memo every address text shares, at most 512 texts; losing it only costs a decode",
    "page_parts/wallet/parts/ui/wallet_address_text.cpp:heights": "a label's height of one line and of two per font and text format, which every ASCII address text shares, at most 64 fonts; losing it only costs two layouts",
    "platform/oauth/external_launchers.cpp:heldLink": "the link Qt's message handler holds back while the desktop services have it; Qt's handler is process-wide",
    "widgets/ui/app_form_card.cpp:samples": "the form card's shadow and surface drawn once per colour and pixel ratio, at most 8 small pictures; losing them only costs a draw",
    "services/chat/im/ui/im_avatar.cpp:circles": "the avatar's round backing drawn once per size, colour and pixel ratio, at most 16 small pictures; losing them only costs a draw",
    "widgets/ui/app_badge.cpp:sizes": "a badge label's width and its font's height per text and font, which every badge shares, at most 256 texts; losing it only costs a measure",
    "widgets/ui/app_text_field.cpp:sizes": "a field line's sizes per text, font and wrap, which every field shares, at most 256 texts; losing it only costs a layout",
    "services/staff/shop_ops/ui/shop_ops_text_column.cpp:known": "a font's line height and spacing, which every console text line shares, at most 64 fonts; losing it only costs two layouts",
    "platform/pinning/tls_trust_roots.cpp:installed": "the compiled-in roots are taken once per process, as the TLS configuration they join is process-wide",
}
POST_API = re.compile(r"\bpostApi\b")
POST_API_HOMES = ("repositories/", "core/net/")
# folder (relative to src/) -> why it still calls postApi itself.
POST_API_ALLOW: dict[str, str] = {}
TOOLTIP = re.compile(r"(?:\bsetToolTip|QToolTip::showText)\s*\(")
TOOLTIP_OK = re.compile(r"\bsetToolTip\s*\(\s*(?:zk::tr\s*\(|plainToolTip\s*\(|QString\s*\(\s*\)|\{\s*\})")
FIXED_FONT = re.compile(r"\.set(?:PointSize|PointSizeF|PixelSize)\s*\(\s*(?:[^()?]*\?\s*)?[\d.]+\s*(?::\s*[\d.]+\s*)?\)")
# file (relative to src/) -> why its text keeps a fixed size.
FIXED_FONT_ALLOW = {
    "widgets/ui/list_builders.cpp": "the bottom bar's labels: navLabelScale scales and fits them",
    "features/account/guide_auth/ui/more_login_sheet.cpp": "a stand-in size only for measuring a font that has none",
}
FROM_STD_STRING = re.compile(r"\bQString::fromStdString\s*\(")
QT_JSON = re.compile(r"\bQJsonDocument\b")
REPLACE_WIDGET = re.compile(r"\breplaceWidget\s*\(")
REPLACE_WIDGET_HOME = "widgets/ui/layout_clear.h"
TAKE_FIRST = re.compile(r"(?<![\w.])takeAt\s*\(\s*0\s*\)")
# file (relative to src/) -> why it still empties a layout by hand.
TAKE_FIRST_ALLOW = {
    "app/startup/ui/register_shop_library_editor_ui.cpp": "the SKU reference sheet's rows, which still go by "
                                                          "hand; they move to clearLayoutLater",
}
WAIT_FOR = re.compile(r"\bQCoro\s*::\s*waitFor\s*\(")
WAIT_FOR_HOME = os.path.join("support", "await.h")
FILE_SCOPE_USING = re.compile(
r"^using namespace\s+(?!std::(\w+::)?\w*literals\b)[\w:]+\s*;")


def strip_templates(text):
    """Drops template argument lists (nested), so "std::function<void()> f" reads "std::function f"."""
    out, depth = [], 0
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">" and depth:
            depth -= 1
        elif not depth:
            out.append(ch)
    return "".join(out)


def mutable_static(line):
    """The variable name of a mutable static declared on this line, else None."""
    m = STATIC_DECL.match(line)
    if not m:
        return None
    rest = m.group(1)
    if IMMUTABLE.match(rest):
        return None
    head = strip_templates(rest)
    # Up to the initialiser or the end of the declaration.
    head = re.split(r"[=;{]", head, maxsplit=1)[0]
    if "(" in head:
        return None  # a function (or a function pointer, which is not used here)
    names = re.findall(r"[A-Za-z_]\w*", head.replace("[", " [").split("[")[0])
    if not names:
        return None
    if names[-1] in ("const", "constexpr"):
        return None
    return names[-1]


def check(roots):
    errors = []
    src_root = os.path.normpath(roots[0]) if roots else "src"
    # Folder order, as os.walk lists it: the findings come out in the order they always have.
    for path in sources(roots, ordered=False):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        stack = []  # enclosing namespaces ("" for an anonymous one)
        rel = os.path.relpath(path, src_root)
        home = rel.replace(os.sep, "/")
        for no, line in enumerate(lines, 1):
            opened = NAMESPACE_OPEN.match(line)
            if opened:
                stack.append(opened.group(1) or "")
            elif NAMESPACE_CLOSE.match(line) and stack:
                stack.pop()
            # Inside a uniquely named namespace a using-directive stays there.
            shared_scope = not stack or stack[-1] in ("", "zk", "test")
            if BOOST_MP.match(line) and not path.endswith("core/text/big_int.h"):
                errors.append(f"{path}:{no}: Boost.Multiprecision outside core/text/big_int.h")
            if BIG_INT.match(line) and path.endswith(".h") and rel not in BIG_INT_ALLOW:
                errors.append(f"{path}:{no}: core/text/big_int.h included from a header")
            if path.endswith(".cpp") and shared_scope and FILE_SCOPE_USING.match(line):
                errors.append(f"{path}:{no}: file-scope using namespace (leaks into the next unity files)")
            if not rel.startswith("..") and POST_API.search(line.split("//", 1)[0]):
                if not home.startswith(POST_API_HOMES) and not home.startswith(tuple(POST_API_ALLOW)):
                    errors.append(f"{path}:{no}: postApi outside src/repositories/ and src/core/net/ (add a "
                                  "repository method that returns a typed record)")
            code = line.split("//", 1)[0]
            if not rel.startswith("..") and TOOLTIP.search(code) and not TOOLTIP_OK.search(code) \
                    and "plainToolTip(" not in code:
                errors.append(f"{path}:{no}: tooltip of text that may come from outside: use setPlainToolTip "
                              "(widgets/ui/plain_tool_tip.h) or a translated text")
            if not rel.startswith("..") and FROM_STD_STRING.search(code) and home != "core/json.h":
                errors.append(f"{path}:{no}: QString::fromStdString drops a leading U+FEFF: use toQString (core/json.h)")
            if not rel.startswith("..") and QT_JSON.search(code):
                errors.append(f"{path}:{no}: QJsonDocument drops a leading U+FEFF from a value: read JSON with "
                              "parseJson (core/json.h)")
            if not rel.startswith("..") and REPLACE_WIDGET.search(code) and home != REPLACE_WIDGET_HOME:
                errors.append(f"{path}:{no}: QLayout::replaceWidget hands back an item to delete: use "
                              "replaceInLayout (widgets/ui/layout_clear.h)")
            if not rel.startswith("..") and TAKE_FIRST.search(code) and home != REPLACE_WIDGET_HOME \
                    and home not in TAKE_FIRST_ALLOW:
                errors.append(f"{path}:{no}: a layout emptied by hand: use clearLayoutLater, or takeLayoutWidgets "
                              "to keep the widgets (widgets/ui/layout_clear.h)")
            if not rel.startswith("..") and FIXED_FONT.search(code) and home not in FIXED_FONT_ALLOW:
                errors.append(f"{path}:{no}: text of a fixed size: scale it with KitTextScale::points/pixels "
                              "(widgets/ui/text_scale.h) so it follows the user's text size")
            if rel.startswith("..") and WAIT_FOR.search(code) and not path.endswith(WAIT_FOR_HOME):
                errors.append(f"{path}:{no}: QCoro::waitFor never ends when the task throws: wait with "
                              "test::await (tests/support/await.h)")
            if not rel.startswith(".."):
                name = mutable_static(line)

                if name and f"{rel}:{name}" not in STATIC_ALLOW:
                    errors.append(f"{path}:{no}: mutable static '{name}' (put it in a registry entry or an owned "
                                  "object; scripts/check_sources.py lists the few that stay)")
    return errors


def main():
    roots = sys.argv[1:] or ["src"]
    return report(check(roots), "source rule(s) broken (docs/architecture.md)")


if __name__ == "__main__":
    sys.exit(main())
