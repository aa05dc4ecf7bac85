/*
 * Keeps one JSON text file per sn in the ext_pending folder and lets a caller read and replace it
 * under exclusive access. The locked method checks the sn, prepares the folder, waits its turn in
 * an in-process queue, takes a lock file, clears leftover temporary files and only then runs the
 * caller's body with a reader and writer for that path. Failures of the folder, the lock or the
 * file reach the caller as ExtPendingUnavailable with a short word for the step. Listing the
 * stored sns takes no lock, so its result can be outdated by the time it is used.
 */
#include "services/wallet/ext/ext_pending_box.h"

#include "core/text/amount_format.h"
#include "platform/files/file_system_error.h"
#include "platform/files/posix_file_lock.h"
#include "platform/files/private_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace zk {

namespace ext_pending_box_detail {

const QRegularExpression& tempRe() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z_-]+\\.json\\.[0-9]+-[0-9a-f]+\\.tmp")));
    return re;
}

class FileIo : public ExtPendingIo {
public:
    FileIo(QString path, bool privateFiles) : m_path(std::move(path)), m_private(privateFiles) {}

    std::optional<QString> read() override {
        try {
            if (m_private) return readPrivateFile(m_path);
            QFile f(m_path);
            if (!f.exists()) return std::nullopt;
            if (!f.open(QIODevice::ReadOnly)) throw ExtPendingUnavailable(QStringLiteral("read"));
            return QString::fromUtf8(f.readAll());
        } catch (const ExtPendingUnavailable&) {
            throw;
        } catch (...) {
            throw ExtPendingUnavailable(QStringLiteral("read"));
        }
    }

    // No text means delete, and a file that is already absent counts as deleted. Otherwise the
    // whole content is replaced: QSaveFile leaves the old file in place until commit succeeds.
    void write(const std::optional<QString>& text) override {
        try {
            if (!text) {
                if (QFileInfo::exists(m_path) && !QFile::remove(m_path)) throw ExtPendingUnavailable(QStringLiteral("write"));
                return;
            }
            if (m_private) {
                writePrivateFileAtomic(m_path, *text);
                return;
            }
            QSaveFile f(m_path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text->toUtf8()) < 0 || !f.commit())
                throw ExtPendingUnavailable(QStringLiteral("write"));
        } catch (const ExtPendingUnavailable&) {
            throw;
        } catch (...) {
            throw ExtPendingUnavailable(QStringLiteral("write"));
        }
    }

private:
    QString m_path;
    bool m_private;
};

// Must run with the sn's lock held, or it could delete a temporary file another holder is still
// writing. The dot that ends the prefix keeps sns apart: for "ab", "ab.json.12-ff.tmp" is removed,
// while "abc.json.12-ff.tmp" and "ab.json" stay.
void sweep(const QString& folder, const QString& sn) {
    const QDir dir(folder);
    const QString prefix = sn + QStringLiteral(".json.");
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isFile()) continue;
        const QString name = e.fileName();
        if (name.startsWith(prefix) && tempRe().match(name).hasMatch()) QFile::remove(e.absoluteFilePath());
    }
}

}  // namespace ext_pending_box_detail

bool extPendingSnOk(const QString& sn) {
    // The sn becomes part of file names, so dots and slashes are excluded; it can neither leave
    // the folder nor blur the suffixes.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z_-]{1,64}")));
    return re.match(sn).hasMatch();
}

void extPendingCheckSn(const QString& sn) {
    if (!extPendingSnOk(sn)) throw ArgumentError(QStringLiteral("sn"), QStringLiteral("bad sn"));
}

FileExtPendingBox::FileExtPendingBox(Options options) : m_options(std::move(options)) {}

QString FileExtPendingBox::folder() const {
    const QString base = m_options.supportDir ? m_options.supportDir() : QString();
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/ext_pending");
}

QCoro::Task<> FileExtPendingBox::locked(QString sn, std::function<void(ExtPendingIo&)> body) {
    namespace d = ext_pending_box_detail;
    extPendingCheckSn(sn);
    const QString dir = folder();
    if (dir.isEmpty()) throw ExtPendingUnavailable(QStringLiteral("dir"));
    try {
        if (m_options.privateFiles) ensurePrivateDir(dir, true);
        else if (!QDir().mkpath(dir)) throw ExtPendingUnavailable(QStringLiteral("dir"));
    } catch (...) {
        throw ExtPendingUnavailable(QStringLiteral("dir"));
    }
    const QString path = dir + QLatin1Char('/') + sn + QStringLiteral(".json");
    std::shared_ptr<SerialGate>& slot = m_chain[path];
    if (!slot) slot = std::make_shared<SerialGate>();
    // Own a share of the gate before suspending: the reference into the map may not outlive a
    // change another call makes during the wait.
    std::shared_ptr<SerialGate> gate = slot;
    auto acquiring = gate->acquire();
    // The queue comes first, so callers of this box wait here and only one at a time goes for the
    // lock file. Being declared earlier, the hold is also released after the file lock.
    SerialGate::Hold hold = co_await acquiring;
    PosixFileLock lock;
    try {
        auto locking = PosixFileLock::acquire(dir + QLatin1Char('/') + sn + QStringLiteral(".lock"), m_options.lockWait);
        lock = co_await locking;
    } catch (...) {
        throw ExtPendingUnavailable(QStringLiteral("lock"));
    }
    d::sweep(dir, sn);
    d::FileIo io(path, m_options.privateFiles);
    // The body runs synchronously and must not keep the reference, since io ends with this call.
    // What it throws passes to the caller unchanged.
    body(io);  // the lock and the queue are let go on every way out
}

QStringList FileExtPendingBox::storedSns() const {
    const QString dir = folder();
    // A folder not yet created means nothing is stored; one that exists but can't be read throws,
    // so it isn't mistaken for empty.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return {};
    const QDir d(dir);
    if (!d.isReadable()) throw ExtPendingUnavailable(QStringLiteral("read"));
    QStringList out;
    for (const QFileInfo& e : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        if (e.isSymLink() || !e.isFile()) continue;
        const QString name = e.fileName();
        if (!name.endsWith(QLatin1String(".json"))) continue;
        // Dropping five characters turns "ab.json" into "ab"; lock and temporary files have
        // already failed the suffix test.
        const QString sn = name.chopped(5);
        if (extPendingSnOk(sn)) out.append(sn);
    }
    return out;
}

}  // namespace zk
