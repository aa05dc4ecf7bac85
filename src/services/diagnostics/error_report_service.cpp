/*
 * Records errors in a local list, stores that list in a KvBox and uploads it in chunks when asked.
 * init() must run first, since it opens the box and restores the switch and the list. report() and
 * recordDiag() raise the count of an entry with the same fingerprint and build or put a new one in
 * front, then save(). upload() removes entries once the server has accepted them. A separate path
 * posts a single expired-pin report directly, waiting for sign-in if necessary, without touching
 * the list.
 */
#include "services/diagnostics/error_report_service.h"

#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/system/app/app_repository.h"

#include <QDebug>

namespace zk {

namespace error_report_detail {

QString firstLine(const QString& text) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return (nl < 0 ? text : text.left(nl)).trimmed();
}

QString trunc(const QString& text) {
    if (text.size() <= ErrorReportService::kStackMax) return text;
    // The mark comes on top of the limit, so a cut text is kStackMax + 2 characters long.
    return text.left(ErrorReportService::kStackMax) + QStringLiteral("\n…");
}

}  // namespace error_report_detail

namespace erd = error_report_detail;

ErrorReportService::ErrorReportService(ErrorReportDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

ErrorReportService::~ErrorReportService() = default;

ErrorReportService& ErrorReportService::init() {
    m_box = &KvBox::open(QStringLiteral("errrep"));
    const Json on = m_box->value(QStringLiteral("on"), false);
    // Recording is on only for a stored JSON true; a missing value or one of another type means
    // off.
    m_enabled.set(on.is_boolean() && on.get<bool>());
    load();
    armPinExpired();
    return *this;
}

QDateTime ErrorReportService::now() const { return m_deps.now ? m_deps.now() : QDateTime::currentDateTime(); }

std::pair<QString, qint64> ErrorReportService::installed() const {
    return m_deps.installed ? m_deps.installed() : std::pair<QString, qint64>{QString(), 0};
}

void ErrorReportService::insertFront(ErrorLog entry) {
    m_logs.update([&](QList<ErrorLog>& logs) {
        logs.prepend(std::move(entry));
        // New entries go in front, so the cut drops those inserted longest ago. A raised count
        // does not move an entry forward.
        if (logs.size() > kMaxLogs) logs.resize(kMaxLogs);
    });
}

// Rewrites the whole list each time. A failure is only logged, so the list in memory stays usable
// and the caller carries on.
void ErrorReportService::save() {
    try {
        if (!m_box) return;
        Json all = Json::array();
        for (const ErrorLog& e : m_logs.get()) all.push_back(e.toJson());
        m_box->put(QStringLiteral("logs"), QString::fromUtf8(jsonBytes(all)).toStdString());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("errrep: 本地记录存不下 ") + AppDiag::scrub(QString::fromUtf8(e.what()));
    }
}

void ErrorReportService::load() {
    try {
        const QString text = m_box->text(QStringLiteral("logs"));
        QList<ErrorLog> logs;
        if (!text.isEmpty()) {
            const Json all = parseJsonOrThrow(text.toUtf8());
            if (!all.is_array()) throw std::runtime_error("not an array");
            for (const Json& item : all) {
                // A non-object item discards the whole list through the catch below, while an
                // object that fromJson() turns down is merely skipped.
                if (!item.is_object()) throw std::runtime_error("an entry that is not an object");
                if (auto e = ErrorLog::fromJson(item)) logs.append(std::move(*e));
            }
        }
        if (logs.size() > kMaxLogs) logs.resize(kMaxLogs);
        m_logs.set(std::move(logs));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("errrep: 本地记录读不回来，已丢弃 ") + QString::fromUtf8(e.what());
        m_logs.set({});
    }
}

QCoro::Task<> ErrorReportService::report(DiagError error, QString stack) {
    if (!m_enabled.get()) co_return;
    try {
        const QString message =
            AppDiag::scrub(AppDiag::preCut(erd::firstLine(error.text), 1200)).left(kMessageMax);
        // Takes the raw text and stack, as of() does its own masking; the shortened message would
        // tie the fingerprint to the length limits.
        const QString fp = ErrorFingerprint::of(error.type, error.text, stack);
        const auto [version, build] = installed();
        const QDateTime at = now();
        auto& logs = m_logs.get();
        for (qsizetype i = 0; i < logs.size(); ++i) {
            // The build is part of the match: an error with 3 hits under build 41 that recurs
            // under build 42 gets a second entry with 1 hit.
            if (logs[i].fingerprint == fp && logs[i].appBuild == build) {
                m_logs.update([&](QList<ErrorLog>& l) { l[i] = l[i].bump(at); });
                save();
                co_return;
            }
        }
        ErrorLog e;
        e.fingerprint = fp;
        e.message = message;
        e.stack = erd::trunc(AppDiag::scrub(AppDiag::preCut(stack, 16'000)));
        e.appVersion = version;
        e.appBuild = build;
        e.firstSeen = e.lastSeen = at;
        insertFront(std::move(e));
        save();
    } catch (const std::exception& e) {
        // Errors stop here, so a failure while recording does not become another error to report.
        qWarning().noquote() << QStringLiteral("errrep: 记录自身出错 ") + AppDiag::scrub(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("errrep: 记录自身出错");
    }
}

bool ErrorReportService::bumpDiag(const QString& fingerprint) {
    // Off counts as handled; false therefore means that recording is on and no entry matched.
    if (!m_enabled.get()) return true;
    const qint64 build = installed().second;
    const auto& logs = m_logs.get();
    for (qsizetype i = 0; i < logs.size(); ++i) {
        if (logs[i].fingerprint == fingerprint && logs[i].appBuild == build) {
            const QDateTime at = now();
            // Changes only the list in memory; the new count reaches the box with the next save().
            m_logs.update([&](QList<ErrorLog>& l) { l[i] = l[i].bump(at); });
            return true;
        }
    }
    return false;
}

QCoro::Task<> ErrorReportService::recordDiag(DiagEntry entry) {
    if (!m_enabled.get()) co_return;
    try {
        const auto [version, build] = installed();
        const QDateTime at = now();
        const auto& logs = m_logs.get();
        for (qsizetype i = 0; i < logs.size(); ++i) {
            if (logs[i].fingerprint == entry.fingerprint && logs[i].appBuild == build) {
                m_logs.update([&](QList<ErrorLog>& l) { l[i] = l[i].bump(at); });
                save();
                co_return;
            }
        }
        ErrorLog e;
        e.fingerprint = entry.fingerprint;
        e.message = entry.message;
        // Message and stack are taken as the entry holds them; only the length of the stack and,
        // below, the number of crumbs are limited here.
        e.stack = erd::trunc(entry.stack);
        e.appVersion = version;
        e.appBuild = build;
        e.firstSeen = e.lastSeen = at;
        e.area = entry.area;
        e.stage = entry.stage;
        e.code = entry.code;
        e.errType = entry.errType;
        e.crumbs = entry.crumbs.mid(0, ErrorLog::kMaxCrumbs);
        insertFront(std::move(e));
        save();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("errrep: 记录诊断出错 ") + AppDiag::scrub(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("errrep: 记录诊断出错");
    }
}

QCoro::Task<> ErrorReportService::setEnabled(bool on) {
    m_enabled.set(on);
    if (m_box) m_box->put(QStringLiteral("on"), on);
    // Switching off also erases what was recorded, both in memory and in the box. The switch is
    // set first, so report() and recordDiag() already return early by then.
    if (!on) co_await clear();
}

QCoro::Task<> ErrorReportService::clear() {
    m_logs.set({});
    if (m_box) m_box->remove(QStringLiteral("logs"));
    co_return;
}

bool ErrorReportService::canUpload() const {
    // The m_uploading test keeps a second upload() from posting the same entries while one is
    // waiting for the server.
    return m_enabled.get() && m_deps.loggedIn && m_deps.loggedIn->get() && !m_logs.get().isEmpty() &&
           !m_uploading.get() && m_deps.repo;
}

QList<ErrorLog> ErrorReportService::nextChunk() const {
    QList<ErrorLog> chunk;
    qint64 bytes = 0;
    for (const ErrorLog& e : m_logs.get()) {
        const qint64 size = jsonBytes(e.wire()).size();
        // The first entry is taken whatever its size. Otherwise one larger than kChunkBytes would
        // give an empty chunk, and the loop in upload() would never shrink the list.
        if (!chunk.isEmpty() && (chunk.size() >= kChunkReports || bytes + size > kChunkBytes)) break;
        chunk.append(e);
        bytes += size;
    }
    return chunk;
}

QString ErrorReportService::stoppedText(const Result& result) const {
    const QString m = result.message().trimmed();
    // A message that merely repeats the key is no text for the user, so the translated one
    // replaces it.
    if (!m.isEmpty() && m != offKey()) return m;
    return zk::tr(QStringLiteral("error_report_off"));
}

QCoro::Task<int> ErrorReportService::upload() {
    // Returns the number of entries sent, if any. With none sent, -2 means the server has
    // reporting switched off, and -1 covers both an upload that could not start and one that
    // failed.
    if (!canUpload()) co_return -1;
    QPointer<ErrorReportService> self = this;
    m_uploading.set(true);
    int sent = 0;
    try {
        while (!m_logs.get().isEmpty()) {
            const QList<ErrorLog> chunk = nextChunk();
            Json reports = Json::array();
            for (const ErrorLog& e : chunk) reports.push_back(e.wire());
            auto posting = m_deps.repo->postErrorReports(std::move(reports));
            const Result r = co_await posting;
            // The service may be destroyed during the wait; from here on no member may be touched,
            // not even to reset m_uploading.
            if (!self) co_return sent > 0 ? sent : -1;
            if (r.isFailure()) {
                if (r.key() == offKey()) {
                    const QString text = stoppedText(r);
                    if (m_deps.say) m_deps.say(text);
                    else SnackbarUtil::say(text, MessageType::info);
                    m_uploading.set(false);
                    co_return sent > 0 ? sent : -2;
                }
                if (shouldToast(r)) SnackbarUtil::show(r);
                // The failed chunk stays in the list for a later upload.
                break;
            }
            // Only what was sent goes: entries added meanwhile stay.
            m_logs.update([&chunk](QList<ErrorLog>& logs) {
                logs.removeIf([&chunk](const ErrorLog& e) {
                    return std::any_of(chunk.begin(), chunk.end(), [&e](const ErrorLog& c) {
                        return c.fingerprint == e.fingerprint && c.appBuild == e.appBuild;
                    });
                });
            });
            // Saved after every chunk, so accepted entries are not sent again after a later
            // failure. If chunks of 20 and 20 succeed and a third fails, 40 entries are gone and
            // 40 is returned.
            save();
            sent += int(chunk.size());
        }
    } catch (...) {
        // Without this reset canUpload() would stay false for the life of the service.
        if (self) m_uploading.set(false);
        throw;
    }
    m_uploading.set(false);
    co_return sent > 0 ? sent : -1;
}

void ErrorReportService::notePinExpired(const QString& host) {
    // The first host wins; later ones are ignored, whether or not the report has gone out.
    if (m_pinSent || !m_pinHost.isEmpty() || host.isEmpty()) return;
    m_pinHost = host;
    armPinExpired();
}

// Sends at once when signed in, otherwise leaves one watcher that calls back here on sign-in.
// Repeated calls are harmless: an existing watcher is kept, and a sent report ends the matter.
void ErrorReportService::armPinExpired() {
    if (m_pinSent || m_pinHost.isEmpty()) return;
    if (m_deps.loggedIn && m_deps.loggedIn->get()) {
        m_pinWatch.reset();
        runDetached(sendPinExpired(), QStringLiteral("errrep pin"));
        return;
    }
    if (m_pinWatch || !m_deps.loggedIn) return;
    m_pinWatch = std::make_unique<QObject>();
    m_deps.loggedIn->changes(m_pinWatch.get(), [this](const bool& in) {
        // Not from inside the signal that is deleting the watcher.
        if (in) QMetaObject::invokeMethod(this, [this] { armPinExpired(); }, Qt::QueuedConnection);
    });
}

QCoro::Task<> ErrorReportService::sendPinExpired() {
    if (m_pinSent || m_pinHost.isEmpty() || !m_deps.repo) co_return;
    // Set before the first suspension, so a second call cannot post too. It stays set when posting
    // fails, which makes this one attempt per service object.
    m_pinSent = true;
    try {
        const QString message = QStringLiteral("pin_expired");
        ErrorLog e;
        // The host is left out of the fingerprint and added only to the message, so reports for
        // different hosts share one fingerprint.
        e.fingerprint = ErrorFingerprint::of(QStringLiteral("std.logic_error"), message, QString());
        e.message = message + QStringLiteral(" host=") + m_pinHost;
        std::tie(e.appVersion, e.appBuild) = installed();
        Json reports = Json::array();
        reports.push_back(e.wire());
        auto posting = m_deps.repo->postErrorReports(std::move(reports));
        co_await posting;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("errrep: pin_expired 上报失败 ") + AppDiag::scrub(QString::fromUtf8(e.what()));
    }
}

// Ends the wait for sign-in, so a login during shutdown does not start a report.
void ErrorReportService::onClose() { m_pinWatch.reset(); }

}  // namespace zk
