#!/usr/bin/env python3
"""check_label_formats.py against a small source tree: each line marked BAD is
named and nothing else is; the same tree with every label given its format
passes.

BAD lines: outside text on a label in the guessed format (a local, a member
given text elsewhere in the file, one without a handle, a label subclass that
sets no format, one handed to a helper that fills it, a text edit given text by
guess, an explicit AutoText). Clean lines: a stated format (also under a name
the label is kept by), a picture label, a parent argument, a subclass that sets
its own format, escaped rich text, labels in comments and strings.
Usage: label_formats_test.py <scripts dir>
"""
import pathlib
import re
import sys

from lint_harness import tally, view_then_fixed

HEADER = """#pragma once
#include <QLabel>
namespace zk {
class OwnLine : public QLabel {
public:
    explicit OwnLine(const QString& text, QWidget* parent = nullptr) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
    }
};
class BareLine : public QLabel {
public:
    explicit BareLine(const QString& text) : QLabel(text) {}
};
class AuthorView : public QWidget {
    QWidget* m_box = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_icon = nullptr;
};
}  // namespace zk
"""

VIEW = """#include "features/a/ui/author_view.h"
// new QLabel(author.name) in a comment is not a label; nor is "new QLabel(name)" in a string.
namespace zk {
void fill(QLabel* l, const QString& t) { l->setText(t); }
void AuthorView::build(const Author& author, QVBoxLayout* box) {
    auto* name = new QLabel(author.name, this);                          // BAD
    auto* plain = new QLabel(author.name, this);
    plain->setTextFormat(Qt::PlainText);
    m_title = new QLabel(m_box);                                         // BAD
    box->addWidget(new QLabel(author.bio));                              // BAD
    box->addWidget(new BareLine(author.city));                           // BAD
    box->addWidget(new OwnLine(author.city, this));
    m_hint = new QLabel;                                                 // BAD
    fill(m_hint, author.note);
    auto* left = new QLabel(m_box);
    m_left = left;
    m_icon = new QLabel(m_box);
    m_icon->setPixmap(QPixmap());
    auto* rich = new QLabel(QStringLiteral("<b>%1</b>").arg(author.name.toHtmlEscaped()));
    rich->setTextFormat(Qt::RichText);
    auto* guess = new QLabel(this);
    guess->setTextFormat(Qt::AutoText);                                  // BAD
    auto* edit = new QTextEdit(this);                                    // BAD
    edit->setText(author.bio);
    const char* text = "new QLabel(author.name)";
}
void AuthorView::show(const QString& title) {
    m_title->setText(title);
    m_left->setText(title);
    m_left->setTextFormat(Qt::PlainText);
}
}  // namespace zk
"""


def bad_lines(text):
    return {i + 1 for i, line in enumerate(text.splitlines()) if line.rstrip().endswith("// BAD")}


def fixed(text):
    """The view with a stated format on every BAD line."""
    out = []
    for line in text.splitlines():
        if not line.rstrip().endswith("// BAD"):
            out.append(line)
            continue
        line = line.replace("Qt::AutoText", "Qt::PlainText")
        line = line.replace("new QTextEdit(this);", "new QTextEdit(this);\n    edit->setPlainText(author.bio);")
        if "addWidget(new QLabel" in line or "addWidget(new BareLine" in line:
            line = re.sub(r"new (?:QLabel|BareLine)\(([^)]*)\)", r"new OwnLine(\1)", line)
        m = re.match(r"\s*(?:auto\*\s+)?(\w+) = new QLabel", line)
        out.append(line)
        if m:
            out.append(f"    {m.group(1)}->setTextFormat(Qt::PlainText);")
    return "\n".join(out).replace("    edit->setText(author.bio);\n", "") + "\n"


def main():
    script = pathlib.Path(sys.argv[1]) / "check_label_formats.py"
    failures = view_then_fixed(script, {"features/a/ui/author_view.h": HEADER}, {"features/a/ui/author_view.cpp": VIEW},
                               bad_lines, fixed)
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
