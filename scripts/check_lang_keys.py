#!/usr/bin/env python3
"""Checks the texts: every key the code looks up is in every language pack,
counts take their forms, the code writes no marks of one language into a text,
and the packs' own texts are right by themselves.

A key missing from a pack shows as the raw key on screen. The key of each tr()
(trCount, trCountOf) is followed back to the literals that make it:
- a literal, a choice between literals (`tr(a ? QStringLiteral("x") : ...)`),
  or a literal in a wrapper (`QString::fromLatin1("x")`);
- a local variable: its initialiser and the values assigned to it in the
  function, or the elements it runs over in a range-for;
- a parameter: what the function's callers pass at that place (a lambda kept
  in a local is called within its function, one kept in a member wherever the
  member is called);
- a member of the class: what its files assign to it or initialise it with;
- a field of a row (`row.labelKey`, `tabs[i].label`): the column of that field
  in the table the row comes from; a field named "...Key" anywhere it is set;
- a function's result (`labelKeyOf(x)`, `titleKey()`): the literals it returns;
- a map of keys read with a fallback (`keys.value(k, QStringLiteral("x"))`);
- a literal prefix joined to a value (`tr(QStringLiteral("wk_") + n)`): every
  pack holds the same keys under the prefix, at least one;
- a value joined to a literal suffix (`tr(key + QStringLiteral("_desc"))`).
A tr() whose key cannot be followed back fails the check, unless it is in
ALLOWED below: texts the server sends, with a flag saying they are keys.

Counts: a text with forms (key + "_one", "_few"...) given its parameters through
a plain tr() shows the plural for one too; it goes through trCount or trCountOf
(the count read from a parameter). A pack holds a trCount text in each form its
language has (PLURAL_FORMS: English "_one", Russian "_one", "_few", "_many",
Chinese and Malay none), and a counted text in no form its language lacks: that
one is never read (docs/system/lang_packs.md lists the forms).

Marks (mark_findings): a mark of Chinese or Japanese punctuation (、；：（）「」。！？
and the full-width forms) the code writes into a text, as a character, an
escape or a code point, shows in every language: core/text/lang_marks.h gives
each language its own. Comments, a mark compared with or listed in a pattern's
character class (text being read), and a literal that holds words of those
languages itself (a Chinese diagnostic line) are not texts of that kind;
MARK_HOMES names the files whose marks are what they are about.

The packs (pack_findings): an English count beside a plural noun without its
singular, two such counts in one text, a plural guessed with "(s)", "log in"
or "log out" for signing in and out, and, in a pack of Latin script, a space
between a word and the mark after it.
Usage: check_lang_keys.py <src dir> <langs dir> [--test-tree]
"""
import glob
import json
import os
import re
import sys

# tr() sites whose key comes from the server: (file relative to src, the argument as written).
ALLOWED = {
    ("features/home/pages/ui/dashboard_view.cpp", "t.label"),  # a feed tab the server marks as a key
    ("features/shop/editing/shop_product_edit_controller.cpp", "key"),  # a product rule the server names
    ("features/shop/editing/shop_product_list_controller.cpp", "key"),  # a batch item's violation or error key
    ("services/shop/ship/shop_ship_texts.cpp", "key"),  # a simulation's refusal key the server names
    ("features/shop/clone/ui/shop_clone_view.cpp", "m.key"),  # a pre-check's block or warning key, shown without its text
    ("features/shop/catalog/shop_catalog_rules.cpp", "result.key"),  # a catalogue entry's failure the server names
    ("services/content/ugc/ugc_texts.cpp", "underscored"),  # a user-content failure or hint key the server names
    ("services/content/ugc/ugc_review_rules.cpp", "spec->ownerBadge"),  # the owner badge key a target type registers
    ("app/startup/ui/register_admin_ugc_ui.cpp", "spec->label"),  # the label key a target type registers
}

# tr() sites this checker cannot follow yet, each with the way its key travels. The list only
# shrinks: a site that becomes traceable, or goes, must leave it (the check says so).
NOT_FOLLOWED = {
    ("models/account/common/send_channel.cpp", "labelKey"),  # a channel's label, set per channel kind
    ("app/startup/ui/platform_ui_setup.cpp", "key"),  # the file picker's translate hook, a lambda handed over
    ("core/util/load_fail.cpp", "*key"),  # an optional key from a map of server keys
    ("features/account/app_lock_settings/ui/app_lock_settings_tiles.cpp", "m_state->subtitleKey()"),  # through a state object
    ("features/home/apps/ui/app_info_panel.cpp", "last->first"),  # a (key, count) pair
    ("features/flow/pages/flow_def_editor.cpp", "*broken"),  # the first rule validateFlowDef finds broken
    ("features/shop/price/shop_price_cond_controller.cpp", "*key"),  # the error key shopCondError gives
    ("features/flow/pages/flow_detail_controller.cpp", "last->title"),  # a last approval's question, other features register
    ("features/account/guide_auth/guide_auth_page.cpp", "m_titleKey"),  # a constructor argument of each page
    ("features/account/guide_auth/guide_auth_page.cpp", "key"),  # a toast hook of the sign-in pages
    ("features/home/my_page/ui/my_view.cpp", "titleKey"),  # a group helper's argument, from a table of groups
    ("features/account/screen_unlock/ui/gesture_widget.cpp", "m_controller.titleKey()"),  # through the gesture state
    ("features/home/services/ui/service_tiles.cpp", "emptyKey"),  # a constructor argument
    ("features/system/storage/storage_controller.cpp", "*category.confirmKey"),  # storage categories other areas add
    ("features/system/storage/ui/storage_view.cpp", "category.titleKey"),
    ("features/system/storage/ui/storage_view.cpp", "category.descKey"),
    ("features/system/storage/ui/storage_view.cpp", "cat.titleKey"),
    ("features/system/pages/ui/system_views.cpp", "titleKey"),  # a page bar's argument, some from pick arguments
    ("features/system/pages/ui/system_views.cpp", "g.title"),  # a group of the system layout
    ("features/system/pages/ui/system_views.cpp", "QString::fromLatin1(look.label)"),  # a map of row looks
    ("app/startup/ui/app_composition.cpp", "entry->titleKey"),  # a route's title, from the route table
    ("app/ui/unavailable_page.cpp", "key"),  # a route's title, from the route table
    ("layout/ui/shell_outlet.cpp", "entry->titleKey"),  # a route's title, from the route table
    ("services/country/ui/country_pick_views.cpp", "titleKey"),  # the picker's title, some from pick arguments
    ("widgets/app_block_editing.cpp", "key"),  # the block editor's texts, filled by its users
    ("widgets/ui/app_block_editor.cpp", "m_reupload"),
    ("widgets/ui/app_block_editor.cpp", "*error"),
    ("widgets/ui/app_error_state.cpp", "textKey"),  # a constructor argument, from the failure's lock key
    ("features/home/services/ui/services_view.cpp", "text"),  # a caption; the catalogue's own names go untranslated
}

IDENT = r"[A-Za-z_]\w*"
WRAPPERS = ("QStringLiteral", "QLatin1String", "QString::fromLatin1", "QString::fromUtf8", "QString",
            "QLatin1StringView", "QStringView", "std::move", "QByteArray")
STRING_ONLY = re.compile(r'^\s*(?:(?:' + '|'.join(re.escape(w) for w in WRAPPERS) + r')\s*\(\s*)?'
                         r'"((?:[^"\\]|\\.)*)"\s*\)?\s*$')
WRAPPED = re.compile(r'^\s*(?:' + '|'.join(re.escape(w) for w in WRAPPERS) + r')\s*\(')
TR_CALL = re.compile(r'(?<![\w.>:])(?:zk::)?(tr|trCount|trCountOf)\s*\(')
PLACEHOLDER = re.compile(r'@([A-Za-z][A-Za-z0-9_]*)')
# Where trCount itself picks a count's form.
COUNT_HOME = "core/text/count_text.cpp"
# The forms besides "other" (the plain key) each language says whole counts with, as
# core/text/count_text.cpp picks them (CLDR): (forms a pack must give, forms it may give).
FORM_SUFFIXES = ("zero", "one", "two", "few", "many")
_NO_FORMS = (set(), set())
_ONE = ({"one"}, {"one"})
_ROMANCE = ({"one"}, {"one", "many"})  # "many": whole millions, which read as the plain key if missing
PLURAL_FORMS = {
    **{lang: _NO_FORMS for lang in ("zh", "ja", "ko", "ms", "id", "in", "th", "vi", "lo", "km", "my", "dz", "to",
                                    "bo", "jv", "yo", "ig")},
    **{lang: ({"one", "few", "many"},) * 2 for lang in ("ru", "uk", "be", "pl")},
    **{lang: ({"one", "few"},) * 2 for lang in ("cs", "sk", "hr", "bs", "sr", "sh", "lt", "ro")},
    "ar": ({"zero", "one", "two", "few", "many"},) * 2,
    "mt": ({"one", "two", "few", "many"},) * 2,
    "he": ({"one", "two"},) * 2, "iw": ({"one", "two"},) * 2,
    "sl": ({"one", "two", "few"},) * 2,
    "lv": ({"zero", "one"},) * 2,
    **{lang: _ROMANCE for lang in ("fr", "pt", "es", "it", "ca")},
}


def says_count(keys, key, args):
    """Whether the text of key says trCount's count: a text without it (a button's label
    among counted ones) has no forms to give."""
    count = 'n'
    if len(args) > 3:
        named = re.search(r'"([A-Za-z][A-Za-z0-9_]*)"', args[3])
        if not named:
            return True
        count = named.group(1)
    text = keys.get(key) if isinstance(keys, dict) else None
    return not isinstance(text, str) or count in PLACEHOLDER.findall(text)


def plural_forms(pack):
    """(needed, allowed) forms of the language of a pack's file name ("en_US.json", "pt-rPT.json")."""
    code = os.path.splitext(os.path.basename(pack))[0].replace('-', '_')
    return PLURAL_FORMS.get(code.split('_')[0].lower(), _ONE)
BODY = re.compile(r'\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:mutable\s*)?'
                  r'(?:->\s*[\w:<>,*& ]{1,80}?)?\s*\{')
DECL_TYPE = (r'(?:static\s+)?(?:constexpr\s+)?(?:const\s+)?(?:QString|auto|char\s*const|char|QLatin1String|QStringView|'
             r'std::optional\s*<\s*QString\s*>|std::string)\s*(?:const\s*)?[&*]?\s*')
MAX_DEPTH = 6
KEY_SHAPE = re.compile(r'^[A-Za-z][A-Za-z0-9_]*$')
# A member or field that holds a key by its name ("labelKey", "m_titleKey"), followed wherever it is set.
NAMED_KEY = re.compile(r'^(?:m_)?[a-z]\w*Key$')
# Reads of a value that say nothing of where it comes from: the value before them is followed instead.
GENERIC = {'get', 'value', 'text', 'first', 'last', 'data', 'toString', 'at', 'front', 'back', 'constData',
           'trimmed', 'toLower', 'operator*'}


# ---- text helpers ------------------------------------------------------------

SPECIAL = re.compile(r'[/"\']')


def strip_comments(text):
    """Comments become blanks; strings, characters and line breaks stay where they were."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif c == '/' and text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(''.join(ch if ch == '\n' else ' ' for ch in text[i:j]))
            i = j
        elif c in '"\'':
            j = skip_string(text, i)
            out.append(text[i:j])
            i = j
        else:
            # up to the next character that may open a comment or a literal
            m = SPECIAL.search(text, i + 1)
            j = m.start() if m else n
            out.append(text[i:j])
            i = j
    return ''.join(out)


def skip_string(text, i):
    q = text[i]
    j = i + 1
    while j < len(text) and text[j] != q:
        j += 2 if text[j] == '\\' else 1
    return j + 1


def near(pattern, text, word, pos=0, endpos=None, before=300, after=100):
    """The matches pattern.finditer(text, pos, endpos) gives, where every match holds word with
    less than `before` characters ahead of it and `after` behind: searched only around the places
    word occurs (a pattern that starts with a run of names tries every place of a file otherwise)."""
    endpos = len(text) if endpos is None else endpos
    last = pos
    k = text.find(word, pos, endpos)
    while k >= 0:
        m = pattern.search(text, max(last, k - before), min(endpos, k + len(word) + after))
        if m and m.start() <= k:
            yield m
            last = m.end()
        k = text.find(word, max(k + 1, last), endpos)


def matching(text, i):
    """The index just past the bracket that closes the one at i."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    depth = 0
    j = i
    n = len(text)
    while j < n:
        c = text[j]
        if c in '"\'':
            j = skip_string(text, j)
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                return j + 1
        j += 1
    return n


def split_top(text, seps):
    """Splits at separators that stand outside brackets and strings."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in '"\'':
            i = skip_string(text, i)
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0 and c in seps:
            if c == '-' and text[i + 1:i + 2] == '>':
                i += 2
                continue
            parts.append(text[start:i])
            start = i + 1
        i += 1
    parts.append(text[start:])
    return parts


def args_of(text, open_paren):
    end = matching(text, open_paren)
    inner = text[open_paren + 1:end - 1]
    if not inner.strip():
        return [], end
    return [a.strip() for a in split_top(inner, ',')], end


def statement_end(text, i):
    """The index of the ';' that ends the statement going on at i (brackets skipped)."""
    n = len(text)
    while i < n and text[i] != ';':
        if text[i] in '([{':
            i = matching(text, i)
            continue
        if text[i] in '"\'':
            i = skip_string(text, i)
            continue
        if text[i] == '}':
            return i
        i += 1
    return i


def split_ternary(expr):
    """(condition, then, else) of a top-level conditional, or None."""
    depth, i, q, nested = 0, 0, None, 0
    while i < len(expr):
        c = expr[i]
        if c in '"\'':
            i = skip_string(expr, i)
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0 and c == ':' and expr[i + 1:i + 2] == ':':
            i += 2
            continue
        elif depth == 0 and c == '?':
            if q is None:
                q = i
            else:
                nested += 1
        elif depth == 0 and c == ':' and q is not None:
            if nested:
                nested -= 1
            else:
                return expr[:q], expr[q + 1:i], expr[i + 1:]
        i += 1
    return None


def range_for(head):
    """(declaration, range) of a range-for's head, or None (a '::' is no separator)."""
    depth, i = 0, 0
    while i < len(head):
        c = head[i]
        if c in '"\'':
            i = skip_string(head, i)
            continue
        if c in '([{<':
            depth += 1
        elif c in ')]}>':
            depth -= 1
        elif c == ':' and depth == 0:
            if head[i + 1:i + 2] == ':' or head[i - 1:i] == ':':
                i += 1
                continue
            return head[:i], head[i + 1:]
        i += 1
    return None


def unwrap(expr):
    expr = expr.strip()
    while expr.startswith('(') and matching(expr, 0) == len(expr):
        expr = expr[1:-1].strip()
    return expr


def braced_items(text):
    """The top-level items of a braced list's inside."""
    return [x.strip() for x in split_top(text, ',') if x.strip()]


class Found:
    """What an expression may give as a key. `settled`: followed to its end, even when that end
    sets no key yet (a field of a known struct that nothing fills)."""

    def __init__(self, keys=(), prefixes=(), ok=True, settled=False):
        self.keys, self.prefixes, self.ok, self.settled = set(keys), set(prefixes), ok, settled

    def __or__(self, other):
        return Found(self.keys | other.keys, self.prefixes | other.prefixes, self.ok and other.ok,
                     self.settled or other.settled)

    @property
    def traced(self):
        return self.ok and bool(self.keys or self.prefixes or self.settled)


NOTHING = Found(ok=False)


class Source:
    def __init__(self, path, rel):
        self.path, self.rel = path, rel
        with open(path, encoding="utf-8") as f:
            self.text = strip_comments(f.read())
        self.stem = os.path.splitext(rel)[0]
        self._bodies = None

    def line_of(self, pos):
        return self.text.count('\n', 0, pos) + 1

    def bodies(self):
        """(body start, body end, function name, lambda kept in a local, parameter names) of every
        function and lambda."""
        if self._bodies is not None:
            return self._bodies
        text = self.text
        out = []
        for m in BODY.finditer(text):
            body = m.end() - 1
            close_paren = m.start()
            depth, j = 0, close_paren
            while j >= 0:
                c = text[j]
                if c == ')':
                    depth += 1
                elif c == '(':
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            if j < 0:
                continue
            # A constructor's body follows its member initialisers: its parameters come before them.
            if re.search(r'(?:(?<!:):|,)\s*' + IDENT + r'\s*$', text[max(0, j - 200):j]):
                ctor = None
                for cm in re.finditer(r'\b(' + IDENT + r')\s*::\s*\1\s*\(', text[max(0, j - 3000):j]):
                    ctor = cm
                if not ctor:
                    continue
                j = max(0, j - 3000) + ctor.end() - 1
                close_paren = matching(text, j) - 1
            params = []
            for prm in split_top(text[j + 1:close_paren], ','):
                words = re.findall(IDENT, prm.split('=')[0])
                params.append(words[-1] if words else '')
            head = text[max(0, j - 300):j].rstrip()
            fn, local = None, False
            if head.endswith(']'):
                k = head.rfind('[')
                before = head[:k].rstrip()
                mm = re.search(r'((?:' + IDENT + r'\s*(?:\.|->)\s*)*)(' + IDENT + r')\s*=\s*$', before)
                if mm:
                    fn = mm.group(2)
                    if mm.group(1):
                        local = 'member:' + re.findall(IDENT, mm.group(1))[0] + ':' + str(j)
                    elif re.search(r'\b(?:auto|function\s*<[^;]*>)\s*' + re.escape(fn) + r'\s*=\s*$', before):
                        local = 'lambda'
                    else:
                        local = 'member'
            else:
                mm = re.search(r'(?:(' + IDENT + r')\s*::\s*)?(' + IDENT + r')\s*$', head)
                if mm and mm.group(2) not in ('if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof'):
                    fn = mm.group(2)
                    # Where its callers are: a member function is called by its class or on an object of it;
                    # a function of a file's own namespace only in that file.
                    if mm.group(1):
                        local = 'class:' + mm.group(1)
                    elif self.in_own_namespace(j) or re.search(r'\bstatic\s+[\w:<>]+\s*[&*]?\s*$', head[:mm.start()]):
                        local = 'file'
            out.append((body, matching(text, body), fn, local, params, (j, close_paren)))
        self._bodies = out
        return out

    def in_own_namespace(self, pos):
        """Whether pos lies in a namespace of the file's own (anonymous or "..._detail")."""
        if not hasattr(self, '_namespaces'):
            self._namespaces = []
            for m in re.finditer(r'\bnamespace\s*(' + IDENT + r')?\s*\{', self.text):
                name = m.group(1) or ''
                if not name or name.endswith('_detail'):
                    self._namespaces.append((m.end() - 1, matching(self.text, m.end() - 1)))
        return any(a < pos < b for a, b in self._namespaces)

    def enclosing(self, pos):
        """The bodies around pos, innermost first."""
        around = [b for b in self.bodies() if b[0] < pos < b[1]]
        return sorted(around, key=lambda b: -b[0])


# ---- the tracer ----------------------------------------------------------------

class Tracer:
    def __init__(self, src_dir, packs):
        self.packs = packs
        self.files = []
        for path in sorted(glob.glob(os.path.join(src_dir, "**", "*.*"), recursive=True)):
            if path.endswith((".cpp", ".h")):
                self.files.append(Source(path, os.path.relpath(path, src_dir)))
        self._cache = {}
        self._with = {}
        self._structs = None

    def files_with(self, word, among=None):
        if among:
            return [f for f in among if word in f.text]
        if word not in self._with:
            self._with[word] = [f for f in self.files if word in f.text]
        return self._with[word]

    def cached(self, key, compute):
        if key in self._cache:
            return self._cache[key]
        self._cache[key] = Found()  # a cycle adds nothing
        result = compute()
        self._cache[key] = result
        return result

    # -- expressions

    def values(self, expr, src, pos, depth=0):
        expr = unwrap(expr)
        if depth > MAX_DEPTH or not expr:
            return NOTHING
        m = STRING_ONLY.match(expr)
        if m:
            return Found({m.group(1)})
        t = split_ternary(expr)
        if t:
            return self.values(t[1], src, pos, depth + 1) | self.values(t[2], src, pos, depth + 1)
        terms = split_top(expr, '+')
        if len(terms) > 1:
            return self.joined(terms, src, pos, depth)
        if WRAPPED.match(expr):
            open_i = expr.index('(')
            if matching(expr, open_i) == len(expr):
                inner = args_of(expr, open_i)[0]
                return self.values(inner[0], src, pos, depth + 1) if inner else NOTHING
        if expr.startswith('*'):
            return self.values(expr[1:], src, pos, depth + 1)
        # codeKey(QLatin1String("p_"), code, lo, hi): p_lo .. p_hi and p_unknown.
        m = re.match(r'^(?:zk\s*::\s*)?codeKey\s*\(', expr)
        if m and matching(expr, m.end() - 1) == len(expr):
            args = args_of(expr, m.end() - 1)[0]
            prefix = STRING_ONLY.match(unwrap(args[0]).strip()) if args else None
            bounds = [re.fullmatch(r'\s*(-?\d+)\s*', a) for a in args[2:4]]
            if prefix and len(bounds) == 2 and all(bounds):
                lo, hi = (int(b.group(1)) for b in bounds)
                if hi - lo <= 100:
                    p = prefix.group(1)
                    return Found({p + str(n) for n in range(lo, hi + 1)} | {p + 'unknown'})
            return Found(prefixes={prefix.group(1)}) if prefix else NOTHING
        # map.value(k, QStringLiteral("fallback")): a table of keys read with a fallback.
        m = re.match(r'^(' + IDENT + r')\s*\.\s*value\s*\(', expr)
        if m and matching(expr, m.end() - 1) == len(expr):
            args = args_of(expr, m.end() - 1)[0]
            found = self.map_column(m.group(1), src, pos)
            for a in args[1:2]:
                found = found | self.values(a, src, pos, depth + 1)
            return found
        m = re.match(r'^((?:' + IDENT + r'\s*(?:::|\.|->)\s*)*)(' + IDENT + r')\s*(?=\()', expr)
        if m and matching(expr, m.end()) == len(expr):
            if m.group(2) in GENERIC and m.group(1):
                # value.get(): the value's own source
                inner = re.sub(r'\s*(?:\.|->)\s*$', '', m.group(1))
                return self.values(inner, src, pos, depth + 1) if inner else NOTHING
            if m.group(2) in GENERIC or m.group(2) == 'tr':
                return NOTHING  # a translated text is no key
            return self.returned(m.group(2), self.class_of_call(m.group(1), src, pos), src, depth)
        m = re.match(r'^((?:' + IDENT + r'\s*::\s*)*)(' + IDENT + r')\s*((?:\[[^\]]*\])?)\s*((?:(?:\.|->)\s*' + IDENT +
                     r'\s*)*)$', expr)
        if m and m.group(3):
            # An element of a table: a literal, or a field of a row.
            chain = re.findall(IDENT, m.group(4))
            table = re.sub(r'\s+', '', m.group(1)) + m.group(2)
            if len(chain) <= 1:
                return self.table_rows(table, src, pos, chain[0] if chain else None)
            return NOTHING
        m = re.match(r'^(' + IDENT + r')\s*((?:\[[^\]]*\])?)\s*((?:(?:\.|->)\s*' + IDENT + r'\s*)*)$', expr)
        if m:
            base, chain = m.group(1), re.findall(IDENT, m.group(3))
            if not chain:
                return self.variable(base, src, pos, depth)
            return self.field(base, chain, src, pos, depth)
        return NOTHING

    def joined(self, terms, src, pos, depth):
        lits = [STRING_ONLY.match(t.strip()) for t in terms]
        if lits[0] and not any(lits[1:]):
            return Found(prefixes={''.join(l.group(1) for l in lits[:1])})
        if not lits[0] and all(lits[1:]):
            base = self.values(terms[0], src, pos, depth + 1)
            suffix = ''.join(l.group(1) for l in lits[1:])
            # A prefix-built key with a suffix: the keys between the two ("\0" parts them).
            patterns = {p + '\0' + suffix for p in base.prefixes if '\0' not in p}
            return Found({k + suffix for k in base.keys}, patterns, ok=base.ok and bool(base.keys or patterns))
        return NOTHING

    # -- names

    def variable(self, name, src, pos, depth):
        for body, close, fn, local, params, span in src.enclosing(pos):
            found = self.local(name, src, body, close, pos, depth)
            if found is not None:
                return found
            if name in params:
                return self.passed(fn, local, params.index(name), src, body, depth)
        return self.member(name, src, depth)

    def local(self, name, src, body, close, pos, depth):
        """The values of a local of the body declared before pos, or None when it has none."""
        text = src.text
        region = text[body:pos]
        n = re.escape(name)
        # for (const char* key : {"a", "b"}) / for (const auto& key : table) / for (auto& [a, key] : table)
        for m in re.finditer(r'\bfor\s*\(', region):
            open_i = body + m.end() - 1
            head = text[open_i + 1:matching(text, open_i) - 1]
            parts = range_for(head)
            if not parts:
                continue
            decl, rng = parts
            binding = re.search(r'\[([^\]]*)\]', decl)
            if binding:
                names = [x.strip() for x in binding.group(1).split(',')]
                if name in names:
                    return self.table_rows(rng.strip(), src, pos, names.index(name))
            elif re.search(r'\b' + n + r'\s*$', decl):
                return self.range_values(rng.strip(), src, pos, depth)
        decl = re.compile(r'(?:^|[;{(,\s])' + DECL_TYPE + n + r'\s*(=|\{|;)')
        declared = None
        for m in decl.finditer(region):
            declared = m
        if not declared:
            return None
        found = Found(ok=True)
        any_value = False
        if declared.group(1) in '={':
            start = body + declared.end()
            if declared.group(1) == '{':
                value = text[start:matching(text, start - 1) - 1]
            else:
                value = text[start:statement_end(text, start)]
            if value.strip():
                found = found | self.values(value, src, pos, depth + 1)
                any_value = True
        for m in re.finditer(r'(?<![\w.>])' + n + r'\s*=(?!=)', text[body:close]):
            start = body + m.end()
            found = found | self.values(text[start:statement_end(text, start)], src, pos, depth + 1)
            any_value = True
        return found if any_value else NOTHING

    def range_values(self, rng, src, pos, depth):
        rng = unwrap(rng)
        if rng.startswith('{'):
            found = Found(ok=True)
            for item in braced_items(rng[1:matching(rng, 0) - 1]):
                found = found | self.values(item, src, pos, depth + 1)
            return found
        return self.table_rows(rng, src, pos, None)

    def passed(self, fn, kind, index, src, body, depth):
        """What callers pass at `index` to the function (or lambda) `fn` whose body starts at `body`."""
        if not fn:
            return NOTHING

        def compute():
            found, calls = Found(ok=True), 0
            bare = re.compile(r'(?<![\w.>])' + re.escape(fn) + r'\s*(?:<[^<>;()]*>)?\s*\(')
            on_object = re.compile(r'(?:\.|->)\s*' + re.escape(fn) + r'\s*\(')
            scopes = []  # (file, start, end, pattern)
            if kind == 'lambda':
                outer = [b for b in src.enclosing(body) if b[0] < body]
                start, end = (outer[0][0], outer[0][1]) if outer else (0, len(src.text))
                scopes.append((src, start, end, bare))
            elif kind == 'file':
                scopes.append((src, 0, len(src.text), bare))
            elif kind == 'member' or (kind or '').startswith('member:'):
                # A lambda kept in a member of a struct: called wherever that struct is used.
                holder = None
                if kind.startswith('member:'):
                    _, var, at = kind.split(':')
                    holder = self.type_of(var, src, int(at))
                among = self.files_with(fn)
                if holder:
                    among = [f for f in among if holder in f.text]
                scopes += [(f, 0, len(f.text), on_object) for f in among]
            elif kind and kind.startswith('class:'):
                cls = kind[6:]
                for f in self.files_with(fn):
                    if f.stem == src.stem:
                        scopes.append((f, 0, len(f.text), bare))
                    if cls in f.text:
                        scopes.append((f, 0, len(f.text), on_object))
            else:
                scopes += [(f, 0, len(f.text), bare) for f in self.files_with(fn)]
            for f, start, end, pattern in scopes:
                for m in pattern.finditer(f.text, start, end):
                    open_i = f.text.index('(', m.start() + 1) if pattern is on_object else m.end() - 1
                    args, after = args_of(f.text, open_i)
                    if index >= len(args):
                        continue
                    arg = args[index]
                    tail = f.text[after:after + 40].lstrip()
                    if tail.startswith(('{', 'const', 'override', '->', 'noexcept')) or \
                            re.match(r'^(?:const\s+)?(?:QString|char|QLatin1String|auto|std::\w+|MessageType|int|bool|qint64)\b[\s&*]', arg):
                        continue  # a declaration or definition names types, not values
                    calls += 1
                    found = found | self.values(arg, f, m.start(), depth + 1)
            return found if calls else NOTHING

        return self.cached(('passed', fn, kind, index, src.stem if kind in ('lambda', 'file') or (kind or '').startswith(('class:', 'member:')) else ''), compute)

    def member(self, name, src, depth):
        """A member: what the class's own files set it to."""
        def compute():
            mine = [f for f in self.files if f.stem == src.stem]
            found = self.assignments(name, mine, depth)
            if not found.traced and NAMED_KEY.match(name):
                found = self.assignments(name, self.files_with(name), depth) | Found(self.column_everywhere(name))
            return found
        return self.cached(('member', name, src.stem), compute)

    def assignments(self, name, files, depth):
        n = re.escape(name)
        found, any_value = Found(ok=True), False
        for f in files:
            text = f.text
            if name not in text:
                continue
            for m in re.finditer(r'(?<![\w])' + n + r'\s*=(?!=)', text):
                start = m.end()
                value = text[start:statement_end(text, start)]
                value = split_top(value, ',')[0]
                if not value.strip() or value.strip().startswith('{'):
                    continue
                got = self.values(value, f, m.start(), depth + 1)
                found = found | got
                any_value = True
            # an observable value: x.set(value)
            for m in re.finditer(r'(?<![\w])' + n + r'\s*(?:\.|->)\s*set\s*\(', text):
                open_i = m.end() - 1
                args = args_of(text, open_i)[0]
                if args:
                    found = found | self.values(args[0], f, m.start(), depth + 1)
                    any_value = True
            # member initialiser: Class::Class(...) : m_x(value), m_y{value}
            for m in re.finditer(r'(?<![\w.>])' + n + r'\s*[({]', text):
                before = text[:m.start()].rstrip()
                if not before.endswith((':', ',')) or re.search(r'\b(?:case|public|private|protected)\s*:$', before):
                    continue
                open_i = m.end() - 1
                value = text[open_i + 1:matching(text, open_i) - 1]
                if not value.strip():
                    continue
                got = self.values(value, f, m.start(), depth + 1)
                found = found | got
                any_value = True
        return found if any_value else NOTHING

    # -- fields of rows

    def field(self, base, chain, src, pos, depth):
        name = chain[-1]
        # The row comes from a table the function runs over, or indexes.
        table = None
        for body, close, fn, local, params, span in src.enclosing(pos):
            region = src.text[body:pos]
            for m in re.finditer(r'\bfor\s*\(', region):
                open_i = body + m.end() - 1
                head = src.text[open_i + 1:matching(src.text, open_i) - 1]
                parts = range_for(head)
                if parts and re.search(r'\b' + re.escape(base) + r'\s*$', parts[0]):
                    table = parts[1].strip()
            if table:
                break
        if table is None and re.search(r'\b' + re.escape(base) + r'\s*\[', src.text[max(0, pos - 400):pos + 200]):
            table = base
        if table is not None and len(chain) == 1:
            rows = self.table_rows(table, src, pos, name)
            if rows.traced:
                return rows
        # The row's type: its field's values wherever a row of that type is made.
        typ = self.type_of(base, src, pos)
        if len(chain) > 1:
            typ = None
            owner = self.type_of(base, src, pos)
            for hop in chain[:-1]:
                owner = self.member_type(owner, hop) if owner else None
            typ = owner
        if typ and typ in self.structs():
            found = self.struct_field(typ, name, depth)
            if found.traced:
                return found
            return NOTHING
        if NAMED_KEY.match(name):
            def compute():
                return self.assignments(name, self.files_with(name), depth) | Found(self.column_everywhere(name))
            found = self.cached(('field', name), compute)
            if found.traced:
                return found
        return NOTHING

    def type_of(self, var, src, pos):
        """The declared type of a variable, parameter or member seen at pos (its last name), or None."""
        skip = {'const', 'auto', 'struct', 'class', 'static', 'constexpr', 'inline', 'return', 'typename', 'mutable'}
        decl = re.compile(r'([A-Za-z_][\w:]*)\s*(?:<[^;{}()<>]*(?:<[^;{}()<>]*>[^;{}()<>]*)*>)?\s*(?:const\s*)?[&*]?\s*\b' +
                          re.escape(var) + r'\s*(?=[;=({,)\[:])')

        def pick(word):
            word = word.split('::')[-1]
            return None if word in skip else word

        for body, close, fn, local, params, span in src.enclosing(pos):
            if var in params:
                for prm in split_top(src.text[span[0] + 1:span[1]], ','):
                    prm = prm.split('=')[0]
                    words = re.findall(IDENT, prm)
                    if words and words[-1] == var:
                        names = [w for w in re.findall(r'[A-Za-z_][\w]*', prm[:prm.rfind(var)]) if w not in skip]
                        return names[-1] if names else None
            found = None
            for m in near(decl, src.text, var, body, pos):
                t = pick(m.group(1))
                if t:
                    found = t
                elif m.group(1) == 'auto':
                    # auto x = f(...): the type f is declared to give
                    init = re.match(r'\s*=\s*((?:' + IDENT + r'\s*::\s*)*)(' + IDENT + r')\s*\(', src.text[m.end():m.end() + 200])
                    if init:
                        t = self.result_type(init.group(2))
                        if t:
                            found = t
            if found:
                return found

        def compute():
            for f in self.files:
                if f.stem != src.stem or var not in f.text:
                    continue
                for m in near(decl, f.text, var):
                    t = pick(m.group(1))
                    if t and t in self.structs():
                        return t
            return None
        key = ('type', var, src.stem)
        if key not in self._cache:
            self._cache[key] = compute()
        return self._cache[key]

    def result_type(self, fn):
        """The type (its last name) a function is declared to give, when all its declarations agree."""
        key = ('result_type', fn)
        if key in self._cache:
            return self._cache[key]
        types = set()
        pattern = re.compile(r'([A-Za-z_][\w:]*)\s*(?:<[^;{}()]*>)?\s*[*&]?\s*(?:' + IDENT + r'\s*::\s*)*\b' + re.escape(fn) + r'\s*\(')
        for f in self.files_with(fn):
            for m in pattern.finditer(f.text):
                word = m.group(1).split('::')[-1]
                if word in ('return', 'auto', 'const', 'new', 'else', 'case'):
                    continue
                if word in self.structs():
                    types.add(word)
        result = types.pop() if len(types) == 1 else None
        self._cache[key] = result
        return result

    def member_type(self, struct, member):
        info = self.struct_bodies().get(struct)
        if not info:
            return None
        m = re.search(r'([\w:]+)\s*(?:<[^;{}]*>)?\s*[&*]?\s*\b' + re.escape(member) + r'\s*(?:[;={])', info[1])
        return m.group(1).split('::')[-1] if m else None

    def struct_bodies(self):
        if not hasattr(self, '_struct_bodies'):
            out = {}
            for f in self.files_with('struct'):
                for sm in re.finditer(r'\bstruct\s+(' + IDENT + r')\s*(?:final\s*)?(?::[^{;]*)?\{', f.text):
                    open_i = sm.end() - 1
                    out.setdefault(sm.group(1), (f, f.text[open_i + 1:matching(f.text, open_i) - 1]))
            self._struct_bodies = out
        return self._struct_bodies

    def struct_field(self, typ, name, depth):
        """The values field `name` of struct `typ` is given: its default, assignments to it in files that
        use the struct, and rows of the struct written as braces."""
        def compute():
            found, any_value = Found(ok=True), False
            n = re.escape(name)
            info = self.struct_bodies().get(typ)
            if info:
                m = re.search(r'\b' + n + r'\s*(?:=\s*([^;]+);|\{([^;]*)\};)', info[1])
                default = (m.group(1) or m.group(2) or '').strip() if m else ''
                # An empty default ("{}" silences the missing-initializer warning) holds no key.
                if m and default not in ('', '{}', 'QString()', '""'):
                    found = found | self.values(default, info[0], 0, depth + 1)
                    any_value = True
            for f in self.files_with(typ):
                text = f.text
                for m in re.finditer(r'(?:\.|->)\s*' + n + r'\s*=(?!=)', text):
                    start = m.end()
                    value = split_top(text[start:statement_end(text, start)], ',')[0]
                    if value.strip() and not value.strip().startswith('{'):
                        found = found | self.values(value, f, m.start(), depth + 1)
                        any_value = True
                for m in re.finditer(r'(?:\.|->)\s*' + n + r'\s*(?:\.|->)\s*set\s*\(', text):
                    args = args_of(text, m.end() - 1)[0]
                    if args:
                        found = found | self.values(args[0], f, m.start(), depth + 1)
                        any_value = True
                # var = {cells...}: a whole row given to a variable of the type
                for m in re.finditer(r'(?<![\w.>])(' + IDENT + r')\s*=\s*\{', text):
                    open_i = m.end() - 1
                    if self.type_of(m.group(1), f, m.start()) != typ:
                        continue
                    row = self.rows_of(text[open_i:matching(text, open_i)], typ, name)
                    if row.keys:
                        found = found | row
                        any_value = True
            keys = self.column_of(typ, name)
            if keys:
                found = found | Found(keys)
                any_value = True
            # A field of a known struct that nothing fills has no key to check.
            return found if any_value else Found(settled=True)
        return self.cached(('struct_field', typ, name), compute)

    def column_of(self, struct, name):
        keys = set()
        for f in self.files_with(struct):
            for dm in re.finditer(r'\b' + re.escape(struct) + r'\b\s*>?\s*(?:const\s+)?(' + IDENT +
                                  r')\s*(?:\[\s*\w*\s*\])?\s*=?\s*\{', f.text):
                open_i = dm.end() - 1
                keys |= self.rows_of(f.text[open_i + 1:matching(f.text, open_i) - 1], struct, name).keys
            for rm in re.finditer(r'\b' + re.escape(struct) + r'\s*\{', f.text):
                open_i = rm.end() - 1
                keys |= self.rows_of('{' + f.text[open_i + 1:matching(f.text, open_i) - 1] + '}', struct, name).keys
        return keys

    def structs(self):
        """{struct name: member names} of every struct."""
        if self._structs is not None:
            return self._structs
        out = {}
        for src in self.files_with('struct'):
            for sm in re.finditer(r'\bstruct\s+(' + IDENT + r')\s*(?:final\s*)?(?::[^{;]*)?\{', src.text):
                body_open = sm.end() - 1
                body = src.text[body_open + 1:matching(src.text, body_open) - 1]
                members = []
                for decl in split_top(body, ';'):
                    decl = decl.strip()
                    head = decl.split('=')[0].split('{')[0]
                    if not decl or '(' in head or re.match(
                            r'^(?:static|using|enum|struct|friend|public|private|protected|template|typedef)\b', decl):
                        continue
                    for piece in split_top(head, ','):
                        words = re.findall(IDENT, piece)
                        if words:
                            members.append(words[-1])
                out.setdefault(sm.group(1), members)
        self._structs = out
        return out

    def table_rows(self, table, src, pos, field):
        """The values of `field` (a name, an index, or None for the rows themselves) over the rows of
        the table named by the expression `table`."""
        table = unwrap(table)
        m = re.match(r'^((?:' + IDENT + r'\s*::\s*)*)(' + IDENT + r')$', table)
        if not m:
            if table.startswith('{'):
                return self.rows_of(table[1:matching(table, 0) - 1], None, field)
            return NOTHING
        name = m.group(2)
        decl = re.compile(r'(?:([\w:]+)\s*(?:,\s*\w+\s*)?>?\s*(?:const\s+)?|\b)' + re.escape(name) +
                          r'\s*(?:\[\s*\w*\s*\])?\s*(?:=\s*)?\{')
        candidates = [src] + [f for f in self.files_with(name) if f is not src]
        for f in candidates:
            for dm in near(decl, f.text, name):
                open_i = dm.end() - 1
                head = f.text[max(0, dm.start() - 120):dm.start() + (dm.group(0).find(name))]
                types = re.findall(IDENT, head)
                struct = next((t for t in reversed(types) if t in self.structs()), None)
                found = self.rows_of(f.text[open_i + 1:matching(f.text, open_i) - 1], struct, field)
                if found.traced:
                    return found
        return NOTHING

    def rows_of(self, inner, struct, field):
        keys = set()
        index = field
        if isinstance(field, str):
            members = self.structs().get(struct) if struct else None
            if not members or field not in members:
                return NOTHING
            index = members.index(field)
        for row in braced_items(inner):
            if index is None:
                lm = STRING_ONLY.match(row)
                if lm:
                    keys.add(lm.group(1))
                continue
            if not row.startswith('{'):
                continue
            cells = braced_items(row[1:matching(row, 0) - 1])
            designated = [c for c in cells if c.startswith('.')]
            if designated and isinstance(field, str):
                for c in designated:
                    dm = re.match(r'^\.\s*' + re.escape(field) + r'\s*=\s*(.*)$', c, re.S)
                    if dm:
                        lm = STRING_ONLY.match(dm.group(1))
                        if lm:
                            keys.add(lm.group(1))
                continue
            if index < len(cells):
                lm = STRING_ONLY.match(cells[index])
                if lm:
                    keys.add(lm.group(1))
        return Found(keys) if keys else NOTHING

    def column_everywhere(self, name):
        keys = set()
        for struct, members in self.structs().items():
            if name in members:
                keys |= self.column_of(struct, name)
        return keys

    def map_column(self, name, src, pos):
        """The values of a map of keys written as {from, "key"} pairs."""
        for m in re.finditer(r'(?<![\w.])' + re.escape(name) + r'\s*(?:=\s*)?\{', src.text):
            open_i = m.end() - 1
            keys = set()
            for row in braced_items(src.text[open_i + 1:matching(src.text, open_i) - 1]):
                if row.startswith('{'):
                    cells = braced_items(row[1:matching(row, 0) - 1])
                    if cells:
                        lm = STRING_ONLY.match(cells[-1])
                        if lm:
                            keys.add(lm.group(1))
            if keys:
                return Found(keys)
        return NOTHING

    # -- results of functions

    def class_of_call(self, qualifier, src, pos):
        """The class whose member a call names: `Class::f`, `object.f`, or a bare call inside a member."""
        qualifier = re.sub(r'\s+', '', qualifier or '')
        if qualifier.endswith('::'):
            parts = [p for p in qualifier[:-2].split('::') if p]
            last = parts[-1] if parts else ''
            return last if last[:1].isupper() else None
        if qualifier:
            base = re.findall(IDENT, qualifier)
            if len(base) == 1:
                return self.type_of(base[0], src, pos)
            return None
        # A bare call in a member function names a member of its class when the class has one.
        for body, close, fn_, kind, params, span in src.enclosing(pos):
            if kind and str(kind).startswith('class:'):
                return 'member-or-free:' + kind[6:]
        return None

    def returned(self, fn, cls, src, depth):
        """The literals the function returns; a member of cls when cls is given, else the one free
        function of that name (several of them: none is known)."""
        if cls and cls.startswith('member-or-free:'):
            owner = cls.split(':', 1)[1]
            has = any(re.search(r'\b' + re.escape(owner) + r'\s*::\s*' + re.escape(fn) + r'\s*\(', f.text)
                      for f in self.files_with(fn))
            if not has:
                info = self.struct_bodies().get(owner)
                has = bool(info and re.search(r'\b' + re.escape(fn) + r'\s*\([^;]*\)\s*(?:const\s*)?\{', info[1]))
            cls = owner if has else None
        def compute():
            found, any_return, homes = Found(ok=True), False, set()
            definition = re.compile(r'(?<![\w.>])((?:' + IDENT + r'\s*::\s*)*)' + re.escape(fn) + r'\s*\(')
            for f in self.files_with(fn):
                for m in definition.finditer(f.text):
                    open_i = m.end() - 1
                    after = matching(f.text, open_i)
                    tail = re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*[\w:<>]+\s*)?\{', f.text[after:])
                    if not tail:
                        continue
                    before = f.text[:m.start()].rstrip()
                    if before.endswith(('return', '=', '(', ',', '!', '&&', '||', '?', '.', '->')):
                        continue
                    owner = re.findall(IDENT, m.group(1))
                    owner = owner[-1] if owner else self.class_around(f, m.start())
                    if cls and owner != cls:
                        continue
                    if not cls and owner and owner[:1].isupper():
                        continue
                    homes.add(f.stem)
                    body_open = after + tail.end() - 1
                    body_end = matching(f.text, body_open)
                    for r in re.finditer(r'\breturn\b', f.text[body_open:body_end]):
                        start = body_open + r.end()
                        value = f.text[start:statement_end(f.text, start)].strip()
                        if not value or value in ('{}', 'QString()', 'nullptr', 'std::nullopt', '""'):
                            continue
                        any_return = True
                        found = found | self.values(value, f, start, depth + 1)
            if len(homes) > 1:
                return NOTHING
            return found if any_return else NOTHING
        return self.cached(('returned', fn, cls), compute)

    def class_around(self, f, pos):
        """The class or struct whose body holds pos, or None."""
        best = None
        for m in re.finditer(r'\b(?:class|struct)\s+(' + IDENT + r')\s*(?:final\s*)?(?::[^{;]*)?\{', f.text[:pos]):
            open_i = m.end() - 1
            if matching(f.text, open_i) > pos:
                best = m.group(1)
        return best


# ---- the check -------------------------------------------------------------------

def check(src_dir, packs, allowed=None, not_followed=None):
    allowed = ALLOWED if allowed is None else allowed
    not_followed = NOT_FOLLOWED if not_followed is None else not_followed
    tracer = Tracer(src_dir, packs)
    missing, untraced, seen = [], [], set()
    for src in tracer.files:
        # trCount's own lookups: the keys are checked where trCount is called, the singular may be missing.
        if src.rel == COUNT_HOME:
            continue
        for m in TR_CALL.finditer(src.text):
            args, _ = args_of(src.text, m.end() - 1)
            if not args:
                continue
            arg = args[0]
            written = re.sub(r'\s+', ' ', arg)
            if re.match(r'^(?:const\s+)?QString\s*&', arg):
                continue  # the declaration of tr itself
            site = (src.rel, written)
            if site in allowed:
                seen.add(site)
                continue
            line = src.line_of(m.start())
            found = tracer.values(arg, src, m.start())
            # Keys are names; a text of another shape is no key, and reaching one means the trace went astray.
            # An empty text is no key (callers guard it); one of another shape means the trace went astray.
            found.keys.discard('')
            strays = {k for k in found.keys if not KEY_SHAPE.match(k)}
            found = Found(found.keys - strays, found.prefixes, found.ok and not strays, found.settled)
            counted = m.group(1) != 'tr'
            for key in sorted(found.keys):
                for name, keys in packs.items():
                    needed, may = plural_forms(name)
                    if key not in keys:
                        missing.append(f"{src.rel}:{line}: \"{key}\" missing from {name}")
                    elif m.group(1) == 'trCount' and says_count(keys, key, args):
                        for form in sorted(needed):
                            if f"{key}_{form}" not in keys:
                                missing.append(f"{src.rel}:{line}: \"{key}_{form}\", the {form} form trCount takes, "
                                               f"missing from {name}")
                    if counted:
                        for form in FORM_SUFFIXES:
                            if form not in may and f"{key}_{form}" in keys:
                                missing.append(f"{src.rel}:{line}: \"{key}_{form}\" in {name}: its language has no "
                                               f"{form} form, the text is never read")
                    # trCount with the count alone fills "@n" only.
                    if m.group(1) == 'trCount' and len(args) == 2 and isinstance(keys, dict):
                        for form in [key] + [f"{key}_{f}" for f in sorted(may)]:
                            for param in sorted(set(PLACEHOLDER.findall(str(keys.get(form, '')))) - {'n'}):
                                missing.append(f"{src.rel}:{line}: \"@{param}\" of {form} in {name} is left unfilled")
                # A text with forms read by tr() with its parameters shows the plural for one too
                # (without parameters it shows no count: a unit's name).
                if not counted and len(args) > 1 and any(f"{key}_{form}" in keys for name, keys in packs.items()
                                                         for form in plural_forms(name)[1]):
                    missing.append(f"{src.rel}:{line}: \"{key}\" has plural forms: look it up with trCount")
            for pattern in sorted(found.prefixes):
                prefix, _, suffix = pattern.partition('\0')
                shown = prefix + ('…' + suffix if suffix else '')
                sets = {name: {k for k in keys if k.startswith(prefix) and k.endswith(suffix) and
                               len(k) > len(prefix) + len(suffix)} for name, keys in packs.items()}
                union = set().union(*sets.values())
                if not union:
                    missing.append(f"{src.rel}:{line}: no key is built as \"{shown}\"")
                for name, keys in sets.items():
                    for k in sorted(union - keys):
                        # A count's forms are the pack's language's own; its plain key is what all share.
                        base = re.sub(r'_(?:' + '|'.join(FORM_SUFFIXES) + r')$', '', k)
                        if base != k and base in keys:
                            continue
                        missing.append(f"{src.rel}:{line}: \"{k}\" (built as \"{shown}\") missing from {name}")
            if site in not_followed:
                seen.add(site)
                if found.traced:
                    untraced.append(f"{src.rel}:{line}: tr({written}) is followed now: take it off NOT_FOLLOWED")
            elif not found.traced:
                untraced.append(f"{src.rel}:{line}: the key of tr({written}) cannot be followed back to literals")
    for rel, written in sorted((allowed | not_followed) - seen):
        untraced.append(f"{rel}: no tr({written}) any more: take it off the lists")
    return sorted(set(missing)) + sorted(set(untraced))


# ---- marks the code writes into texts ---------------------------------------------

# The punctuation of Chinese and Japanese (ideographic comma and full stop,
# corner and lenticular brackets, the full-width forms of ASCII marks). Written
# into a text by the code it shows in every language: core/text/lang_marks.h
# gives each language its own. The ideographic space is whitespace, read in
# whitespace sets.
CJK_MARK = re.compile('[\u3001-\u3003\u3008-\u3011\u3014-\u301f\uff01-\uff0f\uff1a-\uff20\uff3b-\uff40\uff5b-\uff65]')
# Words of those languages: a literal that holds them is text of that language
# itself (a diagnostic line written in Chinese, a language's name), its marks its own.
CJK_WORD = re.compile('[\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7af]')
# Files whose marks are what they are about: (file relative to src, why).
MARK_HOMES = {
    "core/text/lang_marks.cpp": "the marks of each language",
}
STRING_LIT = re.compile(r'(?<![\w\'])(?:u8|u|U|L)?(?:R"([^()\\\s]{0,16})\((.*?)\)\1"|"((?:\\.|[^"\\\n])*)")', re.S)
CHAR_LIT = re.compile(r"(?<![\w'])(?:u8|u|U|L)?'((?:\\.|[^'\\\n])+)'")
CODE_POINT = re.compile(r'\b(?:QChar|char16_t|char32_t)\s*\(\s*(0[xX][0-9A-Fa-f]+|\d+)\s*\)')
ESCAPE = re.compile(r'\\{1,2}(?:u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8})|x\{([0-9A-Fa-f]{1,6})\})')
# A mark compared with, or tested in a switch: text being read, not written.
READING = re.compile(r'(?:[!=]=|\bcase)\s*$')
CLASS = re.compile(r'\[(?:\\.|[^\]\\])*\]')


def decoded(body):
    """A literal's characters with its escapes (also a pattern's \\x{...}) as the characters they stand for."""
    return ESCAPE.sub(lambda m: chr(int(next(g for g in m.groups() if g), 16)), body)


def mark_findings(src_dir, homes=None):
    """Marks of Chinese and Japanese the code writes into a text."""
    homes = MARK_HOMES if homes is None else homes
    rows, seen = [], set()
    for path in sorted(glob.glob(os.path.join(src_dir, "**", "*.*"), recursive=True)):
        if not path.endswith((".cpp", ".h")):
            continue
        rel = os.path.relpath(path, src_dir)
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        found = []
        for m in STRING_LIT.finditer(text):
            body = decoded(m.group(2) if m.group(2) is not None else m.group(3))
            # A pattern's character class lists marks a reader accepts.
            shown = CLASS.sub('', body)
            if CJK_MARK.search(shown) and not CJK_WORD.search(body):
                found.append((m.start(), CJK_MARK.search(shown).group(0)))
        for m in CHAR_LIT.finditer(text):
            body = decoded(m.group(1))
            if len(body) == 1 and CJK_MARK.match(body) and not READING.search(text[max(0, m.start() - 12):m.start()]):
                found.append((m.start(), body))
        for m in CODE_POINT.finditer(text):
            c = chr(int(m.group(1), 0) if m.group(1).lower().startswith('0x') else int(m.group(1)))
            if CJK_MARK.match(c) and not READING.search(text[max(0, m.start() - 12):m.start()]):
                found.append((m.start(), c))
        if rel in homes:
            seen.add(rel)
            continue
        for at, mark in sorted(found):
            line = text.count('\n', 0, at) + 1
            rows.append(f"{rel}:{line}: the mark \"{mark}\" is written into a text for every language: "
                        "use core/text/lang_marks.h")
    rows += [f"{rel}: no mark written any more: take it off MARK_HOMES" for rel in sorted(set(homes) - seen)]
    return rows


# ---- the packs' own texts ---------------------------------------------------------

# Parameters that name a thing, not a count ("@name is", "@symbol points").
NOT_COUNTS = {'name', 'symbol', 'symbols', 'who', 'asset', 'field', 'chain', 'network', 'family', 'issuer', 'device',
              'wallet', 'cap', 'caps', 'where', 'country', 'g', 'lang', 'loc', 'pick', 'kind', 'err', 'reasons',
              'day', 'id', 'title', 'from', 'to', 'store', 'address', 'base', 'now', 'app', 'user', 'role', 'tag',
              'date', 'time', 'path', 'code', 'label', 'value', 'text', 'what', 'list', 'names', 'reason', 'type',
              'amount', 'price', 'status', 'state', 'url', 'host', 'file', 'method', 'product', 'sku', 'currency'}
# Words after a count that end in "s" but are no plural noun.
NOT_PLURAL = {'is', 'has', 'was', 'does', 'goes', 'this', 'its', 'his', 'as', 'yes', 'plus', 'less', 'across',
              'always', 'perhaps', 'whereas', 'unless', 'thus', 'news', 'gas', 'canvas', 'sms'}
COUNTED = re.compile(r'@(\w+)\s+(?:([a-z]+)\s+)?([A-Za-z]+s|people)\b')
# A plural guessed at: "account(s)".
GUESSED_PLURAL = re.compile(r'[A-Za-z]\(s\)')
# A space between a word and the mark after it; a mark named as a token stands in quotes.
SPACED_MARK = re.compile(r'[\w)\]]\s+[,.;:!?](?=\s|$)')
# The session's end and start are "sign out" and "sign in", whatever screen says them.
LOG_IN_OUT = re.compile(r'\blog(?:ged)?\s+(?:in|out)\b|\blog-?(?:in|out)\b(?=\s+(?:of|to|from)\b)', re.I)
# The packs whose texts are English (the plural and wording rules are English ones).
ENGLISH = ("en_US.json",)
# Packs in a Latin script: no space before a comma or a full stop.
LATIN = ("en_US.json", "ms_MY.json")


def counted_params(text):
    """The count parameters of a text that a plural noun follows, directly or after one word."""
    out = []
    for m in COUNTED.finditer(text):
        param, between, noun = m.group(1), m.group(2), m.group(3)
        if param in NOT_COUNTS or noun.lower() in NOT_PLURAL or noun.endswith(('ss', 'us')) or between in NOT_PLURAL:
            continue
        out.append(param)
    return out


def pack_findings(texts):
    """What the packs' texts get wrong by themselves. texts: {pack: {key: text}}."""
    rows = []
    for name, pack in sorted(texts.items()):
        for key, text in pack.items():
            if not isinstance(text, str):
                continue
            if name in LATIN and SPACED_MARK.search(text):
                rows.append(f"{name}: {key}: a space before a mark: {text!r}")
            if name not in ENGLISH:
                continue
            if GUESSED_PLURAL.search(text):
                rows.append(f"{name}: {key}: a plural guessed with \"(s)\": give the text its forms (a _one key, trCount)")
            if LOG_IN_OUT.search(text):
                rows.append(f"{name}: {key}: the app says \"sign in\" and \"sign out\": {text!r}")
            if key.endswith('_one'):
                continue
            params = counted_params(text)
            if params and key + '_one' not in pack:
                rows.append(f"{name}: {key}: a count (@{params[0]}) beside a plural noun without the singular "
                            f"{key}_one: {text!r}")
            if len(set(params)) > 1:
                rows.append(f"{name}: {key}: two counts beside plural nouns (@{', @'.join(sorted(set(params)))}): "
                            "one text takes one count's forms; build it of counted parts")
    return rows


def main():
    args = [a for a in sys.argv[1:] if a != "--test-tree"]
    # A test's own tree: the lists of this tree's sites are not held against it.
    test_tree = len(args) < len(sys.argv) - 1
    src, langs = args[0], args[1]
    packs = {}
    doubled = []
    for path in sorted(glob.glob(os.path.join(langs, "*.json"))):
        with open(path, encoding="utf-8") as f:
            pairs = json.load(f, object_pairs_hook=lambda p: p)
        keys = [k for k, _ in pairs]
        packs[os.path.basename(path)] = dict(pairs)
        # A key written twice shows only its last text, whichever of the two was meant.
        doubled += [f"{os.path.basename(path)}: the key {k} is written twice" for k in sorted(set(keys)) if keys.count(k) > 1]
    if not packs:
        print(f"no language packs in {langs}")
        return 1
    lists = ({}, set(), set()) if test_tree else (None, None, None)
    rows = (doubled + check(src, packs, lists[1], lists[2]) + mark_findings(src, lists[0]) + pack_findings(packs))
    for row in rows:
        print(row)
    return 1 if rows else 0


if __name__ == "__main__":
    sys.exit(main())
