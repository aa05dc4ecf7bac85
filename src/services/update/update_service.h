// The installed version and build, and the update check: ask the server, then
// download a package, hashing it as it streams to disk, and keep it under its
// final name only once its SHA-256 matched the one the server gave.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/net/downloader.h"
#include "core/registry.h"
#include "core/rx.h"
#include "repositories/system/app/update_info.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

class AppBuildRead;
class AppRepository;

// Next chunk of a stream; none at its end; throws when the stream fails.
using UpdateChunkSource = std::function<QCoro::Task<std::optional<QByteArray>>()>;

struct UpdateDeps {
    AppRepository* repo = nullptr;
    // The installed package's version name and build text; the app's own by default.
    std::function<QCoro::Task<std::pair<QString, QString>>()> readPackage;
    // The host processor architecture and platform name; the host's by default.
    std::function<QCoro::Task<QString>()> arch;
    std::function<QString()> platform;
    TimeSource time;
    // Where the package download makes its HTTP client (pinning); none: a plain one.
    NetHooks* net = nullptr;
    // Writes a stream into the user's download folder under a free name
    // (never replacing a file); on failure removes what it wrote and rethrows.
    std::function<QCoro::Task<QString>(UpdateChunkSource next, QString name)> saveStream;
    // The most bytes waiting between the download and the save (0: kQueueBytes).
    qint64 queueBytes = 0;
};

enum class PackageResult { saved, cancelled, hashMismatch, failed, refused };

struct PackageOutcome {
    PackageResult result = PackageResult::failed;
    QString path;      // saved: where the package is
    QString fileName;  // the name asked for
    QString detail;
};

class UpdateService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static constexpr qint64 kDownloadTimeoutMs = 600'000;
    // A package the server gives no size for stops here.
    static constexpr qint64 kMaxPackageBytes = 2'147'483'648;
    // What the download may run ahead of the disk.
    static constexpr qint64 kQueueBytes = 4'194'304;

    explicit UpdateService(UpdateDeps deps, QObject* parent = nullptr);
    ~UpdateService() override;

    const Rx<QString>& version() const { return m_version; }
    const Rx<qint64>& build() const { return m_build; }
    // "2.4.1 (412)"; the version alone without a build; "" without a version.
    QString display() const;

    void onInit() override;
    void onClose() override;
    // The one shared read of the installed version; requests wait for it before
    // sending the build number.
    QCoro::Task<> ensureLoaded();
    QCoro::Task<> load();

    // Asks the server about a newer release; none when the reply is unusable.
    QCoro::Task<std::optional<UpdateInfo>> check();

    // The package's file name: the address's last path segment, percent-decoded
    // and made safe; none for an address that is not http(s), has no such
    // segment, or whose segment names a folder or a path.
    static std::optional<QString> packageName(const QString& url);

    // Downloads the package of info, hashing it as it streams; it keeps its
    // final name only when its digest equals info.sha256 (case ignored). The
    // download stops at info.size (kMaxPackageBytes when it gives none). Any
    // other outcome leaves no file of its own and touches no other file.
    QCoro::Task<PackageOutcome> fetchPackage(UpdateInfo info, DownloadProgress* progress);

private:
    UpdateDeps m_deps;
    Rx<QString> m_version;
    Rx<qint64> m_build{0};
    bool m_loaded = false;
    SingleFlight<bool> m_loading;
    QPointer<AppBuildRead> m_read;
};

}  // namespace zk
