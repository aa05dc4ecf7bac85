// Checks of a payment QR code's text before it is saved as a pay method: short,
// printable, not one of our own codes nor a script or local-resource link, a
// well-formed EMVCo merchant code when it looks like one, and fitting the QR
// kind the user chose (one of its prefixes and its pattern). Pure functions;
// the web-prefix rules are shared with the staff side's prefix validation.
#pragma once

#include "models/money/balance/pay_method_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

enum class PmPrefixKind { bad, literal, https };

struct PmRawUrl {
    QString host;  // lower case, port and brackets kept
    QString path;
    QString query;
    bool userInfo = false;
    bool fragment = false;
    QString hostname() const;
};

struct PmUrlPrefix {
    QString host;
    QString path;
    QString query;
    bool hasQuery = false;
};

// The translation key of the first failed check, or empty when acceptable.
// Blocks while the kind's pattern runs: the page awaits pmAwaitQrContentError.
QString pmQrContentError(const QString& content, const std::optional<BalanceQrKind>& kind, bool kindChosen);
// The same answer, the kind's pattern awaited on its worker.
QCoro::Task<QString> pmAwaitQrContentError(QString content, std::optional<BalanceQrKind> kind, bool kindChosen);
bool pmMatchPrefix(const QString& content, const QString& prefix);
bool pmEmvcoValid(const QString& text);
// At most 40 user-perceived characters, then "…".
QString pmQrPreview(const QString& content);

// The largest repeat count or back reference a kind's pattern may name: the
// longest content's length in UTF-16 units. Larger numbers overflow inside the
// regex compiler (a count of 2^64 + 1 would mean 1), so they are refused first.
inline constexpr long kPatternNumberMax = 2048;

// The outcome of a kind's pattern over a content. tooLarge: a number past kPatternNumberMax.
enum class PmPatternResult { match, noMatch, badPattern, overBudget, tooLarge };
// Whether every repeat count ("{n}", "{n,m}") and back reference of a pattern is
// at most kPatternNumberMax.
bool pmPatternNumbersBounded(const QString& pattern);
// Runs "^(?:pattern)$" (ECMAScript, UTF-16 units) on a worker with a large stack
// and a bounded amount of work (every step, copy and comparison of the matcher's
// position counts), so a pattern that backtracks without end ends as overBudget
// instead of freezing or overflowing the caller's stack. Blocks until done.
PmPatternResult pmRunKindPattern(const QString& pattern, const QString& content);
// The same, awaited: the caller's thread goes on while the worker runs.
QCoro::Task<PmPatternResult> pmAwaitKindPattern(QString pattern, QString content);

QString pmSchemeOf(const QString& text);
bool pmBareWebScheme(const QString& prefix);
bool pmDangerousScheme(const QString& scheme);
bool pmPrintable(const QString& text);
std::optional<PmRawUrl> pmRawUrl(const QString& text);
std::optional<PmUrlPrefix> pmParseUrlPrefix(const QString& prefix);
PmPrefixKind pmKindOfPrefix(const QString& prefix);
bool pmDotPath(const QString& path);
quint16 pmCrc16(const QString& text);

}  // namespace zk
