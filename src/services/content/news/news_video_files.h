// Local copies of article videos for the player, which opens only files: one
// download per address into the app's cache folder, named by a hash of the
// address (never by the server's file name), kept for the next opening. Only
// addresses under the media base with a video extension are fetched; a
// download goes to a part file first, so a failed or stopped one leaves
// nothing the player could take for a whole video.
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class NewsVideoFiles : public QObject {
    Q_OBJECT
public:
    // One GET of url into part, at most maxBytes of body (FileService::fetchUrl).
    using Fetch = std::function<QCoro::Task<FetchResult>(QString url, DownloadCancel cancel, qint64 maxBytes,
                                                         MediaPartFile* part)>;
    // Copies kept besides the newest; older ones go after each new download.
    static constexpr int kKeep = 8;

    // dir: where the copies live (made when missing).
    NewsVideoFiles(QString dir, Fetch fetch, QObject* parent = nullptr);
    ~NewsVideoFiles() override;

    // The file name of url's copy: the hash of the address and its extension, lower case.
    static QString fileNameOf(const QString& url);
    QString pathOf(const QString& url) const;

    // The local copy of url, downloaded when there is none yet; callers asking
    // for one address while it downloads share that download. None when the
    // address is refused (newsVideoUrlProblem against mediaBase), the download
    // fails or is larger than maxBytes.
    QCoro::Task<std::optional<QString>> localFile(QString url, QString mediaBase, qint64 maxBytes);

    // Downloads started so far (copies found on disk start none).
    int downloads() const { return m_downloads; }

private:
    struct Flight;
    QCoro::Task<> run(std::shared_ptr<Flight> flight, QString url, qint64 maxBytes);
    void trim(const QString& keep) const;

    QString m_dir;
    Fetch m_fetch;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    int m_downloads = 0;
};

}  // namespace zk
