#!/usr/bin/env python3
"""Coroutine pitfalls of this toolchain, checked over the sources.

1. A lambda written inside a co_await expression: g++ 12 destroys its captures
   twice (memory corruption). Bind the lambda, or the future/task built from it,
   to a named local first.
   The same holds for an awaiter built in place (co_await Awaiter{...}), for
   a braced temporary with arguments anywhere in the co_await expression
   (co_await f(Type{a, b}), co_await f({a, b})) and for a conditional
   (a ? b : c) inside it: its temporary is destroyed twice. Bind the value to
   a named local first. Empty braces (Type{}, {}) build nothing to free.
2. co_return of a member, a dereference or a member access: QCoro 0.8 takes a
   non-const lvalue by forwarding reference and moves from it, emptying the
   original. Return a copy (std::as_const(x)) or move explicitly (std::move(x)).
3. A signal QCoro cannot await soundly, named as the signal of
   qCoro(obj, &Class::signal, ...) or qCoroSignalListener(obj, &Class::signal, ...):
   - a private signal, one declared with a trailing QPrivateSignal parameter.
     QCoro 0.8 binds every argument the signal passes, and Qt passes the
     QPrivateSignal tag as a null pointer, so the awaiter binds a null
     reference (UBSan stops there). Private are the signals of Qt 6.4 in
     QT_PRIVATE_SIGNALS below (taken from its headers) and every signal of
     the scanned sources declared with QPrivateSignal. QObject's and the item
     models' are refused under any class, since every QObject and every model
     inherits them; the others under the Qt class that declares them or one of
     its Qt subclasses, and ours under the class that declares them.
   - QObject::destroyed (under any class): QCoro queues the resume on the
     sender, which is gone by then, so the awaiter never wakes.
   Await a public signal instead (FlightSignal::done, core/async_util.h).
4. A member read after the first co_await of a coroutine member of a value
   type: a class held by value (a field, a local, an optional) that is no
   QObject and has no guard (Liveness, a weak or QPointer, a shared alive
   token). The holder (a page) may go while the coroutine is suspended, and
   the read lands in freed memory. Copy what the coroutine needs into locals
   before it first suspends, or give the class a guard it checks.
5. A member read after a co_await in a member coroutine that keeps a guard
   (QPointer to this, a weak token, a Liveness token) without a check of that
   guard between the suspension and the read: the owner may have gone while
   the coroutine waited. A lambda built there that captures this (or all by
   default) and reads a member counts as a read: it takes the gone owner
   along. Check the guard after every co_await (if (!guard) co_return;)
   before touching this.
6. A lambda coroutine with captures called where it is written, whose task
   outlives the statement (handed to runDetached, kept in a variable,
   returned): the closure is a temporary gone at the end of the statement,
   and the frame reads its captures through it after every resumption. Pass
   what the coroutine needs as parameters of a lambda without captures, or
   await the task in that statement (test::await, QCoro::waitFor).
7. A lambda coroutine with captures kept past the call that starts it: in
   a deps struct's std::function, a connection, a member, a returned
   callable. Its frame reads the captures through the closure, which goes
   with its holder (a controller destroyed mid-upload) while the coroutine
   waits. Wrap it in keepCaptures(...) (core/keep_captures.h), which copies
   the closure into a frame of its own on each call, or pass what it needs
   as parameters of a lambda without captures. A closure a helper moves into
   its own frame (caught(...)) is kept, as is a named local whose every call
   is awaited in the statement that makes it (co_await f(), await(f())), and
   one that never suspends is done with its captures before its call returns.
"""
import pathlib
import re
import sys

from lint_text import line_of, matching, sources, statement_end

LVALUE_RETURN = re.compile(r"^\s*(\*\s*[\w:.>\[\]-]+|[\w:]*\bm_\w+(\.\w+|->\w+)*|[\w:]+(\.|->)[\w.>-]*\w)\s*$")
LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\)\s*)?(mutable\s*)?(->\s*[\w:<>, ]+\s*)?\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')

# Signals of Qt 6.4 declared with QPrivateSignal, by the class that declares
# them (with its Qt subclasses); ANY_CLASS: inherited by every QObject or model.
QT_PRIVATE_SIGNALS = {
    "QTimer": {"timeout"},
    "QThread": {"started", "finished"},
    "QProcess": {"started", "stateChanged", "readyReadStandardOutput", "readyReadStandardError"},
    "QCoreApplication": {"aboutToQuit"},
    "QGuiApplication": {"aboutToQuit"},
    "QApplication": {"aboutToQuit"},
    "QTimeLine": {"valueChanged", "frameChanged", "stateChanged", "finished"},
    "QFileSystemWatcher": {"fileChanged", "directoryChanged"},
    "QSocketNotifier": {"activated"},
    "QWinEventNotifier": {"activated"},
    "QTcpServer": {"pendingConnectionAvailable"},
    "QSslServer": {"pendingConnectionAvailable"},
}
ANY_CLASS = {
    "objectNameChanged": "a private signal",
    "destroyed": "the sender is gone before QCoro resumes, so it never wakes",
}
for _model_signal in ("rowsAboutToBeInserted", "rowsInserted", "rowsAboutToBeRemoved", "rowsRemoved",
                      "columnsAboutToBeInserted", "columnsInserted", "columnsAboutToBeRemoved", "columnsRemoved",
                      "modelAboutToBeReset", "modelReset", "rowsAboutToBeMoved", "rowsMoved",
                      "columnsAboutToBeMoved", "columnsMoved", "sourceModelChanged"):
    ANY_CLASS[_model_signal] = "a private signal"
QCORO_SIGNAL = re.compile(r"\bqCoro(?:SignalListener)?\s*\(")
SIGNAL_POINTER = re.compile(r"^\s*&\s*(?:[\w]+::)*?(\w+)::(\w+)\s*$")
PRIVATE_DECL = re.compile(r"\b(\w+)\s*\([^;{}()]*(?:\([^()]*\)[^;{}()]*)*\bQPrivateSignal\b[^;{}]*\)\s*;")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")


def expression_after(text, start):
    """Text from start up to the end of its statement (a ';' at depth 0)."""
    return text[start:statement_end(text, start)]


def top_level_args(text, open_paren):
    """The arguments of the call whose '(' is at open_paren, split at commas of depth 0."""
    args, depth, start = [], 0, open_paren + 1
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
    return args


def own_private_signals(texts):
    """(class, signal) of every signal of the sources declared with QPrivateSignal."""
    found = set()
    for text in texts.values():
        if "QPrivateSignal" not in text:
            continue
        for m in PRIVATE_DECL.finditer(text):
            heads = list(CLASS_HEAD.finditer(text, 0, m.start()))
            if heads:
                found.add((heads[-1].group(1), m.group(1)))
    return found


def unsound_signal(cls, name, own):
    if name in ANY_CLASS:
        return ANY_CLASS[name]
    if name in QT_PRIVATE_SIGNALS.get(cls, ()) or (cls, name) in own:
        return "a private signal"
    return None


TASK_MEMBER = re.compile(r"\bQCoro::Task<[^;{}]*?>\s+(\w+)::(\w+)\s*\(")
MEMBER_READ = re.compile(r"\bm_\w+|\bthis\s*->")
GUARD = re.compile(r"\bLiveness\b|\bweak_ptr\b|\bQPointer\b|shared_ptr<int>|enable_shared_from_this")
QOBJECT = re.compile(r"\bQ_OBJECT\b|\bQ_GADGET\b")


def bracketed(text, at):
    """Text from the bracket at `at` through the one that closes it."""
    return text[at:matching(text, at)]


def class_bodies(texts):
    """Every class or struct of the sources: name -> [(bases, body)]."""
    found = {}
    for text in texts.values():
        for m in CLASS_HEAD.finditer(text):
            found.setdefault(m.group(1), []).append((m.group(0), bracketed(text, m.end() - 1)))
    return found


def held_by_value(name, texts):
    """Whether the product holds the class by value (a test's stack object outlives its awaits)."""
    decl = re.compile(r"^[ \t]*(?:const\s+)?(?:std::optional<\s*)?" + name + r"\s*>?\s+\w+\s*(?:;|\{|=)", re.M)
    return any(name in text and decl.search(text) for path, text in texts.items() if "tests" not in path.parts)


def unguarded_reads(texts):
    """Member reads after a suspension in coroutine members of unguarded value types."""
    classes = class_bodies(texts)
    verdict = {}
    bad = []
    for path, text in texts.items():
        if path.suffix != ".cpp":
            continue
        for m in TASK_MEMBER.finditer(text):
            cls = m.group(1)
            brace = text.find("{", m.end())
            semi = text.find(";", m.end())
            if brace < 0 or (0 <= semi < brace) or cls not in classes:
                continue
            body = bracketed(text, brace)
            first = re.search(r"\bco_await\b", body)
            if not first:
                continue
            rest = first.end() + len(expression_after(body, first.end()))
            read = MEMBER_READ.search(body, rest)
            if not read:
                continue
            if cls not in verdict:
                kinds = classes[cls]
                verdict[cls] = (not any(QOBJECT.search(b) or "QObject" in head for head, b in kinds)
                                and not any(GUARD.search(b) for _, b in kinds) and held_by_value(cls, texts))
            if verdict[cls]:
                line = line_of(text, brace + read.start())
                bad.append(f"{path}:{line}: {cls}::{m.group(2)} reads {read.group(0).strip()} after co_await; "
                           "its holder may be gone: copy it into a local before the first suspension")
    return bad


GUARD_DECL = re.compile(
    r"\bQPointer\s*(?:<[^;>]*>)?\s+(\w+)\s*(?:\(\s*(?:this|&m_\w+)\s*\)|\{\s*this\s*\}|=\s*this\b)"
    r"|\b(?:auto|std::weak_ptr<[^;>]*>)\s+(\w+)\s*=\s*m_\w+(?:\.token\(\))?\s*;")


def captures_owner(captures):
    """Whether a capture list takes this along (this, *this, or a default capture)."""
    return any(c.strip() in ("this", "*this", "&", "=") for c in captures.split(","))


def without_lambdas(body, keep=None):
    """body with the bodies of the lambdas it writes blanked: they run on their own.
    A lambda that captures this keeps its member reads (and the words keep
    matches, its guard checks): built after a suspension, it takes along an
    owner that may be gone."""
    out = list(body)
    for m in re.finditer(r"\[([^\[\]]*)\]\s*\(", body):
        if m.start() > 0 and (body[m.start() - 1].isalnum() or body[m.start() - 1] in "_)]"):
            continue  # a subscript, not a capture list
        depth = 0
        for close in range(m.end() - 1, len(body)):
            depth += body[close] == "("
            depth -= body[close] == ")"
            if depth == 0:
                break
        head = re.match(r"\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>, ]+\s*)?\{", body[close + 1:])
        if not head:
            continue
        open_brace = close + head.end()
        inner = bracketed(body, open_brace)
        kept = set()
        if captures_owner(m.group(1)):
            words = MEMBER_READ.pattern + (r"|\b(?:" + keep.pattern + r")" if keep else "")
            for w in re.finditer(words, inner):
                kept.update(range(open_brace + w.start(), open_brace + w.end()))
        for i in range(open_brace + 1, open_brace + len(inner) - 1):
            if out[i] != "\n" and i not in kept:
                out[i] = " "
    return "".join(out)


def past_handlers(body, pos):
    """From a '}' that closes a try block at pos, the position after its catch handlers."""
    i = pos + 1
    while True:
        m = re.match(r"\s*catch\s*\(", body[i:])
        if not m:
            return i
        brace = body.find("{", i + m.end())
        i = brace + len(bracketed(body, brace))


def enclosing_loop(body, pos):
    """(start, end) of the innermost for/while loop, header included, whose braced body holds pos."""
    best = None
    for m in re.compile(r"\b(?:for|while)\s*\(").finditer(body, 0, pos):
        depth = 0
        for close in range(m.end() - 1, len(body)):
            depth += body[close] == "("
            depth -= body[close] == ")"
            if depth == 0:
                break
        head = re.match(r"\s*\{", body[close + 1:])
        if not head:
            continue
        open_brace = close + head.end()
        stop = open_brace + len(bracketed(body, open_brace))
        if open_brace < pos < stop and (not best or m.start() > best[0]):
            best = (m.start(), stop)
    return best


def unchecked_reads(texts):
    """Member reads after a co_await, before the coroutine's own guard is checked again."""
    bad = []
    for path, text in texts.items():
        if path.suffix != ".cpp":
            continue
        for m in TASK_MEMBER.finditer(text):
            brace = text.find("{", m.end())
            semi = text.find(";", m.end())
            if brace < 0 or (0 <= semi < brace):
                continue
            full = bracketed(text, brace)
            first = re.search(r"\bco_await\b", full)
            if not first:
                continue
            decls = [(d.start(), g) for d in GUARD_DECL.finditer(full) for g in d.groups() if g]
            if not decls:
                continue
            guards = {g for _, g in decls}
            # a local lambda that tests a guard is a check too (auto stale = [&] { return !self || ...; })
            for lm in re.finditer(r"\b(?:const\s+)?auto\s+(\w+)\s*=\s*\[[^\]]*\][^{;]*\{", full):
                if re.search(r"\b(?:" + "|".join(sorted(guards)) + r")\b", bracketed(full, lm.end() - 1)):
                    guards.add(lm.group(1))
            helpers = guards - {g for _, g in decls}
            body = without_lambdas(full, re.compile(r"\b(?:" + "|".join(sorted(guards)) + r")\b"))
            # a local bound by reference to a member reads the member (const T& config = *m_config.get();)
            refs = set(re.findall(r"&\s*(\w+)\s*=\s*\*?\s*(?:m_\w+|this\s*->)", body))
            reads = re.compile(MEMBER_READ.pattern + "".join(r"|\b" + r + r"\b" for r in sorted(refs)))
            for aw in re.finditer(r"\bco_await\b", body):
                held = {g for at, g in decls if at < aw.start()} | helpers
                if not held:
                    continue  # no guard yet at this suspension
                mention = re.compile(r"\b(?:" + "|".join(sorted(held)) + r")\b")
                end = aw.end() + len(expression_after(body, aw.end()))
                if re.search(r"\bco_return\s*$", body[:aw.start()]):
                    continue  # co_return co_await ...: the path ends with it
                after = body[end + 1:]
                lead = len(after) - len(after.lstrip())
                loop = enclosing_loop(body, aw.start())
                if loop and not mention.search(body, end, loop[1]):
                    again = reads.search(body, loop[0], aw.start())
                    if again and not mention.search(body, loop[0], again.start()):
                        line = line_of(text, brace + again.start())
                        bad.append(f"{path}:{line}: {m.group(1)}::{m.group(2)} reads {again.group(0).strip()} on the "
                                   f"next turn after co_await without checking {sorted(held)[0]}: check the guard "
                                   "after every co_await")
                        break
                ends = re.compile(r"[\s}]*(?:co_return\b|else\b|throw\b)")
                if ends.match(after):
                    continue  # this path ends here, or the read is on another branch
                start = end + 1 + lead
                if re.match(r"}\s*catch\b", body[start:]):
                    start = past_handlers(body, start)  # the handlers run only when the await threw
                    if ends.match(body[start:]):
                        continue
                read = reads.search(body, start)
                if not read or mention.search(body, end, read.start()):
                    continue
                line = line_of(text, brace + read.start())
                bad.append(f"{path}:{line}: {m.group(1)}::{m.group(2)} reads {read.group(0).strip()} after co_await "
                           f"without checking {sorted(held)[0]}: check the guard after every co_await")
                break
    return bad


# A braced temporary inside an expression: a type (optionally qualified or a
# template) followed by "{", or a bare "{" opening an argument.
TYPED_BRACES = re.compile(r"(?<![\w:>])(?:::)?[A-Za-z_]\w*(?:::\w+)*(?:<[^;{}()]*>)?\s*\{")
BARE_BRACES = re.compile(r"[(,]\s*\{")


def braced_with_arguments(expr):
    """The first braced temporary of expr that holds something, or None."""
    for m in list(TYPED_BRACES.finditer(expr)) + list(BARE_BRACES.finditer(expr)):
        inner = bracketed(expr, m.end() - 1)
        if inner[1:-1].strip():
            return m.group(0).lstrip("(,").strip()
    return None


def awaited_temporaries(path, text):
    """Lambdas, braced temporaries and conditionals inside co_await expressions."""
    bad = []
    for m in re.finditer(r"\bco_await\b", text):
        expr = expression_after(text, m.end())
        line = line_of(text, m.start())
        if re.match(r"\s*[\w:]+\s*\{", expr):
            bad.append(f"{path}:{line}: brace-initialised temporary awaited by co_await")
        elif LAMBDA.search(expr):
            bad.append(f"{path}:{line}: lambda inside a co_await expression")
        elif braced_with_arguments(expr):
            bad.append(f"{path}:{line}: braced temporary {braced_with_arguments(expr)}...}} inside a co_await "
                       "expression: bind it to a named local first")
        elif "?" in expr:
            bad.append(f"{path}:{line}: conditional (?:) inside a co_await expression")
    return bad


CORO_LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?(?:noexcept\s*)?"
                         r"->\s*(?:QCoro::)?Task\s*<[^{;]*?>\s*\{")
BLOCKING_WAIT = re.compile(r"(?:\bawait|\bwaitFor)\s*\(\s*$")


def statement_head(text, pos):
    """Text of the statement that holds pos, from its start up to pos."""
    depth = 0
    for i in range(pos - 1, -1, -1):
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0 and c == "{":
                return text[i + 1:pos]
            depth = max(0, depth - 1)
        elif c == ";" and depth == 0:
            return text[i + 1:pos]
    return text[:pos]


def temporary_closures(path, text):
    """Capturing lambda coroutines called in place whose task outlives their closure."""
    bad = []
    if "co_await" not in text:
        return bad
    for m in CORO_LAMBDA.finditer(text):
        if m.start() > 0 and (text[m.start() - 1].isalnum() or text[m.start() - 1] in "_)]"):
            continue  # a subscript, not a capture list
        if not m.group(1).strip():
            continue  # nothing captured: the frame holds all it reads
        body = bracketed(text, m.end() - 1)
        if not re.search(r"\bco_await\b", without_lambdas(body)):
            continue  # runs to its end before the statement does
        if not text[m.end() - 1 + len(body):].lstrip().startswith("("):
            continue  # kept as a closure, not called in place
        if BLOCKING_WAIT.search(statement_head(text, m.start())):
            continue  # awaited before the statement ends
        line = line_of(text, m.start())
        bad.append(f"{path}:{line}: lambda coroutine with captures [{m.group(1).strip()}] called in place: its "
                   "closure dies at the end of the statement while the task waits; pass what it needs as parameters")
    return bad


# Any lambda with a trailing return type: a coroutine lambda cannot deduce it.
RETURNING_LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(\([^()]*(?:\([^()]*(?:\([^()]*\)[^()]*)*\)[^()]*)*\))?\s*"
                              r"(?:mutable\s*)?(?:noexcept\s*)?->\s*[^{;]*?\{")
# Helpers that move the closure they are given into the frame of the task they start.
FRAME_OWNERS = re.compile(r"\b(?:keepCaptures|caught)\s*\(\s*$")
NAMED_LOCAL = re.compile(r"(?:^|[;{}])\s*(?:const\s+)?(?:auto|std::function\s*<[^;]*>)\s+(\w+)\s*=\s*$")
AWAITING = re.compile(r"\bco_await\b|\b(?:await|waitFor)\s*\(")


def enclosing_block(text, pos):
    """(start, end) of the innermost braced block that holds pos."""
    depth = 0
    for i in range(pos - 1, -1, -1):
        if text[i] == "}":
            depth += 1
        elif text[i] == "{":
            if depth == 0:
                return i, i + len(bracketed(text, i))
            depth -= 1
    return 0, len(text)


def awaited_at(text, pos):
    """Whether pos sits inside an expression awaited to its end (co_await x, await(x), waitFor(x))."""
    start = pos - len(statement_head(text, pos))
    for a in AWAITING.finditer(text, start, pos):
        if a.group(0) == "co_await":
            if a.end() + len(expression_after(text, a.end())) >= pos:
                return True
        elif pos < a.end() - 1 + len(bracketed(text, a.end() - 1)):
            return True
    return False


def coroutine_lambdas(text):
    """(match, body) of every lambda whose own body co_awaits, co_returns or co_yields."""
    for m in RETURNING_LAMBDA.finditer(text):
        if m.start() > 0 and (text[m.start() - 1].isalnum() or text[m.start() - 1] in "_)]"):
            continue  # a subscript, not a capture list
        body = bracketed(text, m.end() - 1)
        if re.search(r"\bco_(?:await|return|yield)\b", without_lambdas(body)[1:-1]):
            yield m, body


def kept_closure_sites(text):
    """(start, end, captures) of capturing lambda coroutines whose closure may go before they resume."""
    sites = []
    if not re.search(r"\bco_(?:await|return|yield)\b", text):
        return sites
    for m, body in coroutine_lambdas(text):
        if not m.group(1).strip():
            continue  # nothing captured: the frame holds all it reads
        if not re.search(r"\bco_(?:await|yield)\b", without_lambdas(body)):
            continue  # never suspends: done with its captures before its call returns
        end = m.end() - 1 + len(body)
        if text[end:].lstrip().startswith("("):
            continue  # called in place: the check above
        head = statement_head(text, m.start())
        if FRAME_OWNERS.search(head):
            continue
        local = NAMED_LOCAL.search(head)
        if local:
            name = re.compile(r"\b" + re.escape(local.group(1)) + r"\b")
            _, block_end = enclosing_block(text, m.start())
            if all(awaited_at(text, u.start()) for u in name.finditer(text, end, block_end)):
                continue  # every call finishes while the closure is in scope
        sites.append((m.start(), end, m.group(1).strip()))
    return sites


def kept_closures(path, text):
    """Capturing lambda coroutines kept where their closure may go before they resume."""
    bad = []
    for start, _, captures in kept_closure_sites(text):
        line = line_of(text, start)
        bad.append(f"{path}:{line}: lambda coroutine with captures [{captures}] kept past its call: its closure may "
                   "go with its holder while the coroutine waits; wrap it in keepCaptures(...) or pass what it "
                   "needs as parameters")
    return bad


def stripped(path):
    text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), path.read_text(errors="replace"))
    return LITERAL.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', text)


def main(roots):
    bad = []
    texts = {}
    for root in roots:
        for path in sorted(pathlib.Path(p) for p in sources([root])):
            texts[path] = stripped(path)
    own = own_private_signals(texts)
    for path, text in texts.items():
        for m in QCORO_SIGNAL.finditer(text):
            args = top_level_args(text, m.end() - 1)
            if len(args) < 2:
                continue
            pointer = SIGNAL_POINTER.match(args[1])
            why = pointer and unsound_signal(pointer.group(1), pointer.group(2), own)
            if why:
                line = line_of(text, m.start())
                bad.append(f"{path}:{line}: QCoro awaits {pointer.group(1)}::{pointer.group(2)}, {why}; "
                           "await a public signal (FlightSignal::done)")
        bad += awaited_temporaries(path, text)
        bad += temporary_closures(path, text)
        bad += kept_closures(path, text)
        for m in re.finditer(r"\bco_return\b", text):
            expr = expression_after(text, m.end())
            if LVALUE_RETURN.match(expr):
                line = line_of(text, m.start())
                bad.append(f"{path}:{line}: co_return of an lvalue that QCoro would move from")
    bad += unguarded_reads(texts)
    bad += unchecked_reads(texts)
    for b in bad:
        print(b)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["src", "tests"]))
