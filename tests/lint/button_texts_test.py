#!/usr/bin/env python3
"""check_button_texts.py against a small source tree: each line marked BAD is
named and nothing else is; the same tree with every BAD text put through
plainButtonText passes.

BAD lines: outside text on a button (a record's field, a translation filled
with one, a member's text, a helper's text that one caller fills from outside,
setText on a member button, a button class giving itself outside text, a base
initialiser). Clean lines: literals, translations of literal or counted
values, a local holding one, numbers, a helper every caller gives our own
text, a function returning a translation, the parent argument, an icon first,
escaped text.
Usage: button_texts_test.py <scripts dir>
"""
import pathlib
import sys

from lint_harness import tally, view_then_fixed

HEADER = """#pragma once
#include <QPushButton>
namespace zk {
class StoreView : public QWidget {
    QPushButton* m_follow = nullptr;
    QString m_title;
};
class NameChip : public QAbstractButton {
public:
    NameChip(const QString& name, QWidget* parent);
};
QString ownLabel(int count);
}  // namespace zk
"""

VIEW = """#include "features/a/ui/store_view.h"
#include "widgets/ui/plain_button_text.h"
// new QPushButton(store.name) in a comment is no button.
namespace zk {
namespace store_view_detail {
QPushButton* button(const QString& text, QWidget* parent) {
    return new QPushButton(text, parent);                                    // BAD
}
QPushButton* ownButton(const QString& text, QWidget* parent) {
    return new QPushButton(text, parent);
}
}  // namespace store_view_detail
QString ownLabel(int count) { return zk::tr(QStringLiteral("n_items"), {{QStringLiteral("n"), QString::number(count)}}); }
NameChip::NameChip(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setText(name);                                                           // BAD
}
void StoreView::build(const Store& store, QWidget* parent) {
    namespace d = store_view_detail;
    auto* a = new QPushButton(store.name);                                   // BAD
    auto* b = new QPushButton(zk::tr(QStringLiteral("by"), {{QStringLiteral("s"), store.owner}}));  // BAD
    auto* c = new QCheckBox(m_title, parent);                                // BAD
    d::button(store.city, parent);
    d::button(zk::tr(QStringLiteral("open")), parent);
    d::ownButton(zk::tr(QStringLiteral("close")), parent);
    d::ownButton(QStringLiteral("+"), parent);
    m_follow->setText(store.followLabel);                                    // BAD
    const QString count = zk::tr(QStringLiteral("n_follow"), {{QStringLiteral("n"), QString::number(store.follows)}});
    auto* e = new QPushButton(count, parent);
    auto* f = new QPushButton(parent);
    auto* g = new QPushButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("add")), parent);
    auto* h = new QPushButton(ownLabel(store.items));
    auto* i = new QPushButton(store.busy ? QString() : zk::tr(QStringLiteral("save")));
    auto* j = new QPushButton(plainButtonText(store.name));
    const int n = store.items;
    auto* k = new QRadioButton(QString::number(n) + QStringLiteral(" x"));
    m_follow->setText(store.following ? zk::tr(QStringLiteral("unfollow")) : zk::tr(QStringLiteral("follow")));
    const char* text = "new QPushButton(store.name)";
}
class OwnerButton : public QPushButton {
public:
    explicit OwnerButton(const Store& store) : QPushButton(store.owner) {}  // BAD
};
}  // namespace zk
"""


def bad_lines(text):
    return {i + 1 for i, line in enumerate(text.splitlines()) if line.rstrip().endswith("// BAD")}


def fixed(text):
    """The view with every BAD text escaped."""
    out = []
    for line in text.splitlines():
        if line.rstrip().endswith("// BAD"):
            start = max(line.find(k) + len(k) for k in ("new QPushButton(", "new QCheckBox(", "setText(", ": QPushButton(")
                        if k in line)
            depth, end = 0, start
            while depth > 0 or line[end] not in ",)":
                depth += {"(": 1, "{": 1, ")": -1, "}": -1}.get(line[end], 0)
                end += 1
            line = line[:start] + "plainButtonText(" + line[start:end] + ")" + line[end:]
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    script = pathlib.Path(sys.argv[1]) / "check_button_texts.py"
    failures = view_then_fixed(script, {"features/a/ui/store_view.h": HEADER}, {"features/a/ui/store_view.cpp": VIEW},
                               bad_lines, fixed)
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
