/*
 * Reads the installed version, asks the server for a newer one and streams a package to disk. In
 * fetchPackage the download and the save run side by side over a shared Pipe: the sink hashes and
 * queues each chunk, nextChunk hands it to the save, and wakers suspend whichever side has to
 * wait. The digest is compared when the save asks for more after the last chunk, so a mismatch
 * reaches it as a failing stream before it can finish. The outcome is chosen only after both sides
 * have ended.
 */
#include "services/update/update_service.h"

#include "core/keep_captures.h"
#include "core/net/app_build.h"
#include "core/uncaught_error.h"
#include "core/waker.h"
#include "platform/files/file_stream_io.h"
#include "platform/host_facts.h"
#include "repositories/system/app/app_repository.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDebug>
#include <QUrl>

#include <deque>
#include <stdexcept>

namespace zk {

namespace update_service_detail {

// Thrown into the save in place of the end of the stream. The mismatch flag in the pipe records
// the cause, since the save may rethrow it in its own way.
class HashMismatch : public std::runtime_error {
public:
    HashMismatch() : std::runtime_error("sha256 mismatch") {}
};
class Aborted : public std::runtime_error {
public:
    Aborted() : std::runtime_error("download stopped") {}
};

// The download pushes chunks in, the save pulls them out; the download waits
// while the queue holds its cap.
struct Pipe {
    std::deque<QByteArray> chunks;
    // The sum of the sizes in chunks; it must change with each push and pop, or the download would
    // wait for room that is already there.
    qint64 queued = 0;
    // Compared with what already waits, not with the chunk to come, so the queue can pass the cap
    // by the last chunk let in.
    qint64 cap = UpdateService::kQueueBytes;
    Waker drained;
    bool ended = false;
    bool aborted = false;
    bool mismatch = false;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QString expected;
    Waker wake;
    // The save's end.
    bool saveDone = false;
    QString savedPath;
    std::exception_ptr saveError;
    Waker saved;
};

// The order of the tests matters. An abort wins over waiting data, and waiting data wins over the
// end, so the digest is judged only after the save has taken the last chunk.
QCoro::Task<std::optional<QByteArray>> nextChunk(std::shared_ptr<Pipe> pipe) {
    for (;;) {
        if (pipe->aborted) throw Aborted();
        if (!pipe->chunks.empty()) {
            QByteArray c = std::move(pipe->chunks.front());
            pipe->chunks.pop_front();
            // Lowered before the notify, so that the woken download finds the room.
            pipe->queued -= c.size();
            pipe->drained.notify();
            co_return c;
        }
        if (pipe->ended) {
            const QString got = QString::fromLatin1(pipe->hash.result().toHex());
            // No expected digest is a mismatch too: a package is never kept unverified.
            if (pipe->expected.isEmpty() || got.compare(pipe->expected, Qt::CaseInsensitive) != 0) {
                pipe->mismatch = true;
                throw HashMismatch();
            }
            co_return std::nullopt;
        }
        // After a wake the loop tests everything again, as the same waker serves new data, the end
        // and an abort.
        co_await pipe->wake.next();
    }
}

// Completes once the queue has room for another chunk; throws once the save has stopped.
QCoro::Task<> roomFor(std::shared_ptr<Pipe> pipe) {
    while (!pipe->saveDone && pipe->queued >= pipe->cap) co_await pipe->drained.next();
    if (pipe->saveDone) throw std::runtime_error("the save stopped");
}

// Keeps the save's end in the pipe instead of throwing: savedPath on success, saveError on
// failure.
QCoro::Task<> runSave(std::shared_ptr<Pipe> pipe, QCoro::Task<QString> save) {
    try {
        pipe->savedPath = co_await save;
    } catch (...) {
        pipe->saveError = std::current_exception();
    }
    // Set before both notifies. One wakes whoever waits for the save, the other a download held up
    // by a full queue that nobody will drain any more.
    pipe->saveDone = true;
    pipe->saved.notify();
    pipe->drained.notify();
}

QCoro::Task<> awaitSave(std::shared_ptr<Pipe> pipe) {
    while (!pipe->saveDone) co_await pipe->saved.next();
}

QCoro::Task<std::pair<QString, QString>> appPackage() {
    const QString text = QCoreApplication::applicationVersion();
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    AppBuild::loadInstalled();
    // The name is the text before a plus sign: "2.4.1+412" gives "2.4.1". The build comes from
    // AppBuild, not from the text after the plus.
    co_return std::pair<QString, QString>{plus >= 0 ? text.left(plus) : text, QString::number(AppBuild::build())};
}

}  // namespace update_service_detail

namespace usd = update_service_detail;

UpdateService::UpdateService(UpdateDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.readPackage) m_deps.readPackage = &usd::appPackage;
    if (!m_deps.arch) m_deps.arch = &hostArch;
    if (!m_deps.platform) m_deps.platform = &hostPlatformName;
}

UpdateService::~UpdateService() {
    // Withdraws the pending read so that AppBuild is not left with one that is destroyed along
    // with this object, its parent.
    if (m_read) AppBuild::clearPending(m_read);
}

QString UpdateService::display() const {
    const QString v = m_version.get();
    if (v.isEmpty()) return {};
    if (m_build.get() < 1) return v;
    return v + QStringLiteral(" (") + QString::number(m_build.get()) + QLatin1Char(')');
}

void UpdateService::onInit() { runDetached(ensureLoaded(), QStringLiteral("UpdateService.ensureLoaded")); }

void UpdateService::onClose() {
    if (m_read) AppBuild::clearPending(m_read);
}

QCoro::Task<> UpdateService::ensureLoaded() {
    if (m_loaded) co_return;
    QPointer<UpdateService> self = this;
    // Registered before the first wait, so that requests made during the read can find it.
    if (!m_read) {
        m_read = new AppBuildRead(this);
        AppBuild::setPending(m_read);
    }
    // A lambda coroutine reaches its captures through the closure object, which therefore has to
    // outlive each suspension; keepCaptures sees to that.
    std::function<QCoro::Task<bool>()> start = keepCaptures([self]() -> QCoro::Task<bool> {
        if (!self) co_return false;
        co_await self->load();
        co_return true;
    });
    auto run = m_loading.run(std::move(start));
    co_await run;
    if (!self) co_return;
    // Also reached when the version could not be read, because load logs standard exceptions and
    // returns. The version is then still empty and check reads it again.
    m_loaded = true;
    // Lets go those who wait for the build number, whether or not one was found.
    if (m_read && !m_read->isDone()) m_read->finish();
}

QCoro::Task<> UpdateService::load() {
    QPointer<UpdateService> self = this;
    try {
        auto read = m_deps.readPackage();
        const auto [name, buildText] = co_await read;
        if (!self) co_return;
        bool ok = false;
        const qint64 b = buildText.trimmed().toLongLong(&ok);
        m_version.set(name);
        // Zero stands for an unknown build: "412" gives 412, while "abc" and "-3" both give 0.
        m_build.set(ok && b > 0 ? b : 0);
        AppBuild::setBuild(int(m_build.get()));
    } catch (const std::exception& e) {
        qWarning().noquote() << "update: the installed version could not be read:" << e.what();
    }
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::check() {
    QPointer<UpdateService> self = this;
    if (m_version.get().isEmpty()) {
        co_await load();
        if (!self) co_return std::nullopt;
    }
    auto archTask = m_deps.arch();
    const QString arch = co_await archTask;
    if (!self || !m_deps.repo) co_return std::nullopt;
    Json body = Json::object();
    body["platform"] = toStd(m_deps.platform());
    body["channel"] = "stable";
    body["arch"] = toStd(arch);
    // One package serves every processor of this platform.
    body["pkgarch"] = "universal";
    body["build"] = m_build.get();
    auto asking = m_deps.repo->version(std::move(body));
    const Reply<UpdateInfo> reply = co_await asking;
    // The caller sees a failed request as no info at all, which differs from an info without an
    // update.
    if (!reply.ok()) co_return std::nullopt;
    co_return std::as_const(reply.value);
}

std::optional<QString> UpdateService::packageName(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // Kept encoded until the last segment is cut out. For ".../a%2Fb.apk" the segment decodes to
    // "a/b.apk" and is refused below; decoding first would have passed "b.apk" as the name.
    const QString path = u.path(QUrl::FullyEncoded);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty()) return std::nullopt;
    const QString decoded = QUrl::fromPercentEncoding(last.toUtf8());
    // A segment that decodes into a path or a folder name is no file name.
    if (decoded.contains(QLatin1Char('/')) || decoded.contains(QLatin1Char('\\')) || decoded == QLatin1String(".") ||
        decoded == QLatin1String("..") || decoded.trimmed().isEmpty())
        return std::nullopt;
    return sanitizeSaveName(decoded);
}

QCoro::Task<PackageOutcome> UpdateService::fetchPackage(UpdateInfo info, DownloadProgress* progress) {
    PackageOutcome out;
    const auto name = packageName(info.url);
    // Refused before the pipe, the save or any request exists, so there is nothing to clean up.
    if (!name || !m_deps.saveStream) {
        out.result = PackageResult::refused;
        co_return out;
    }
    out.fileName = *name;
    auto pipe = std::make_shared<usd::Pipe>();
    pipe->expected = info.sha256.trimmed();
    if (m_deps.queueBytes > 0) pipe->cap = m_deps.queueBytes;
    UpdateChunkSource next = [pipe]() { return usd::nextChunk(pipe); };
    // The save runs beside the download and pulls what it brings.
    runDetached(usd::runSave(pipe, m_deps.saveStream(std::move(next), *name)), QStringLiteral("update save"));

    DownloadSink sink;
    sink.chunk = [pipe](const QByteArray& chunk) {
        // Once the save has ended nobody takes chunks any more; throwing stops the download
        // instead of filling the queue.
        if (pipe->saveDone) throw std::runtime_error("the save stopped");
        // Hashed on arrival, in stream order, so the digest is complete when the last chunk is
        // queued.
        pipe->hash.addData(chunk);
        pipe->chunks.push_back(chunk);
        pipe->queued += chunk.size();
        pipe->wake.notify();
    };
    sink.ready = [pipe] { return usd::roomFor(pipe); };
    // The package is never larger than announced; without a size it is capped all the same.
    sink.maxBytes = info.size > 0 ? info.size : kMaxPackageBytes;
    // Marks the end and waits for the save, which compares the digest on its way out. Its error is
    // rethrown so that the download does not count as a success.
    sink.finish = keepCaptures([pipe]() -> QCoro::Task<> {
        pipe->ended = true;
        pipe->wake.notify();
        co_await usd::awaitSave(pipe);
        if (pipe->saveError) std::rethrow_exception(pipe->saveError);
    });
    Downloader downloader(m_deps.time, m_deps.net);
    auto fetching = downloader.fetchTo(QUrl(info.url.trimmed()), std::move(sink), progress, kDownloadTimeoutMs);
    const DownloadResult r = co_await fetching;
    // Whatever ended the download, the save ends too: a part file never stays.
    pipe->aborted = true;
    pipe->wake.notify();
    // Until the save has ended, savedPath, saveError and mismatch are not final.
    co_await usd::awaitSave(pipe);
    out.detail = r.message;
    // A download that went well is not enough: the save must also have ended without an error and
    // given a path.
    if (r.outcome == DownloadOutcome::ok && !pipe->saveError && !pipe->savedPath.isEmpty()) {
        out.result = PackageResult::saved;
        out.path = pipe->savedPath;
        // The name on disk replaces the one asked for, since the save picks a free name.
        out.fileName = QFileInfo(pipe->savedPath).fileName();
    } else if (pipe->mismatch) {
        out.result = PackageResult::hashMismatch;
    } else if (r.outcome == DownloadOutcome::cancelled) {
        out.result = PackageResult::cancelled;
    } else {
        out.result = PackageResult::failed;
    }
    co_return out;
}

}  // namespace zk
