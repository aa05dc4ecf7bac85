// Diagnostics of the whole app. scrub redacts a text before it is logged or
// reported: personal data, secrets, chain addresses, links and file-system
// paths become fixed placeholders; source-file names with line and column, API
// paths, small numbers and the host of a URL stay. fail records a failure the
// code handled itself and step leaves a breadcrumb before it; both reach the
// local error log through the registered DiagRecorder and cost almost nothing
// when a failure repeats in a loop.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

enum class AppDiagArea { netTransport, nativeDesktop, nativeScreen, shopMedia, ugcArea, imE2e, deviceSign };

// The dotted key stored and sent ("net.transport").
QString appDiagAreaKey(AppDiagArea area);
std::optional<AppDiagArea> appDiagAreaOf(const QString& key);

// What a failure carries of its error: the type name (see docs/system/diagnostics.md
// for how a C++ type becomes one) and the error's text.
struct DiagError {
    QString type;
    QString text;

    // The type and what() of a caught exception; "" and a fixed text otherwise.
    static DiagError of(const std::exception_ptr& error);
};

// One recorded failure as the recorder hands it to the log.
struct DiagEntry {
    QString area;
    QString stage;
    QString code;
    QString errType;
    QString fingerprint;
    QString message;
    QString stack;
    QStringList crumbs;
};

// The local error log, as the recorder sees it (registered by its owner).
class DiagRecorder {
public:
    virtual ~DiagRecorder() = default;
    virtual bool recording() const = 0;
    // Counts a repeat of the entry of fingerprint in memory; false when there is none.
    virtual bool bumpDiag(const QString& fingerprint) = 0;
    virtual QCoro::Task<> recordDiag(DiagEntry entry) = 0;
};

class AppDiag {
public:
    // Placeholders.
    static QString tok() { return QStringLiteral("«tok»"); }
    static QString path() { return QStringLiteral("«path»"); }
    // The prefix of an invalid-state error's text; it stays as it is, so the
    // word after it is not taken for the value of a "state" key.
    static QString invalidStatePrefix() { return QStringLiteral("invalid state:"); }

    // The full redaction; "" stays "". Never throws.
    static QString scrub(const QString& text);
    // The personal-data rules alone: e-mail local parts, keyed and free phone numbers.
    static QString redactPII(const QString& text);
    // text when at most max long; else its first max characters cut back to the
    // last white space among them (that and what follows dropped), "" without one.
    static QString preCut(const QString& text, qsizetype max);

    // Milliseconds since the epoch; replaceable (tests), the system clock by default.
    static void setClock(std::function<qint64()> clock);
    static qint64 now();

    // A breadcrumb area/stage for the next failure; invalid stages are dropped. Never throws.
    static void step(AppDiagArea area, const QString& stage);
    // Records a handled failure. Never throws; run it detached (failDetached).
    static QCoro::Task<> fail(AppDiagArea area, QString stage, QString code = {},
                              std::optional<DiagError> error = std::nullopt, QString stack = {});
    static void failDetached(AppDiagArea area, const QString& stage, const QString& code = {},
                             std::optional<DiagError> error = std::nullopt, const QString& stack = {});

    // The rate limiter's size, for tests.
    static int limiterSize();
};

}  // namespace zk
