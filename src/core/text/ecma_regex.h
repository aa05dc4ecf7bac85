// Whole-text matching of patterns written in the ECMAScript dialect (server and
// table patterns such as "^[2-9][0-9]{9}$"). PCRE's "$" also matches before a
// final line break, which would let "4155550100\n" pass; the translation here
// makes "^" and "$" anchor the whole text, as they do in ECMAScript without the
// multiline flag.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace zk {

class EcmaRegex {
public:
    // The PCRE form of an ECMAScript pattern: "^"/"$" become \A/\z, "." stops at
    // every ECMAScript line terminator, "\s" takes the ECMAScript white space.
    static QString toPcre(const QString& ecmaPattern);

    // The compiled form (cached per pattern and thread).
    static const QRegularExpression& compile(const QString& ecmaPattern);

    // Whether the pattern finds a match in text, with ECMAScript's meaning of
    // "^" and "$". An invalid pattern matches nothing.
    static bool test(const QString& ecmaPattern, const QString& text);
};

// ECMAScript's white space and line terminators (the class "\s").
bool isEcmaSpace(QChar c);

}  // namespace zk
