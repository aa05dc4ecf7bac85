// Handing downloaded chat media to the host, and the clean-up of the playable
// video copies and share directories left behind. Everything goes through the
// app's own temporary directory (AppTempFiles: per user, 0700): the sweeps
// list only that directory and delete only through releaseAppTemp, so entries
// of other programs are never touched.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace zk {

class AppTempFiles;

// Deletes the app's playable video copies ("imv_" files) older than an hour.
// Never fails.
QCoro::Task<> sweepVideoTemp(QPointer<AppTempFiles> temp);
// Deletes the app's share directories ("imshare_"); with olderThanMs above 0
// only those modified at least that long before now. Never fails.
QCoro::Task<> sweepShareTemp(QPointer<AppTempFiles> temp, qint64 olderThanMs = 0, QDateTime now = {});

struct ImMediaShareDeps {
    QPointer<AppTempFiles> temp;
    // The host's share sheet for one file (path, mime or "", name shown);
    // none: the host has none and the bytes are saved instead.
    std::function<QCoro::Task<bool>(QString path, QString mime, QString name)> shareFile;
    // Saves into the downloads folder without overwriting; the saved path. Throws on failure.
    std::function<QCoro::Task<QString>(QByteArray bytes, QString name)> saveFile;
    // A toast of a translated text.
    std::function<void(const QString& text, bool failed)> toast;
    OneShotTimerFactory oneShot = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
    const Clock* clock = nullptr;  // null: the system clock
};

class ImMediaShare : public QObject {
    Q_OBJECT
public:
    // How long a share directory stays after the share sheet returned.
    static constexpr qint64 kShareKeepMs = 600'000;

    explicit ImMediaShare(ImMediaShareDeps deps, QObject* parent = nullptr);
    ~ImMediaShare() override;

    bool canShareFiles() const { return static_cast<bool>(m_deps.shareFile); }
    // The button's label: shareText where files can be shared, else "msg_save".
    QString buttonLabel(const QString& shareText) const;
    // Shares (or saves) the bytes under their sanitised name; every outcome is a toast.
    QCoro::Task<> shareBytes(QByteArray bytes, QString mime, QString name);

private:
    QCoro::Task<> share(QByteArray bytes, QString mime, QString name);
    QCoro::Task<> save(QByteArray bytes, QString name);
    void toast(const QString& text, bool failed) const;

    ImMediaShareDeps m_deps;
    std::vector<std::unique_ptr<OneShotTimer>> m_keeps;
};

}  // namespace zk
