// Where downloadable language packs come from. Locales only needs the bytes of
// a pack and its entity tag; the start-up wires an implementation over the
// server API, tests give their own.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct LangPackDownload {
    enum class Status {
        Fresh,        // body holds the pack, etag its entity tag (may be empty)
        NotModified,  // the stored pack with the given tag is still current
        NotFound,     // the server has no pack for the code
        Failed,       // nothing usable arrived; error says why
    };
    Status status = Status::Failed;
    QByteArray body;  // JSON object of translation key → text
    QString etag;
    QString error;
};

class LangPackDownloader {
public:
    virtual ~LangPackDownloader() = default;
    // Fetches the pack of code; knownEtag is the tag of the stored pack ("" when none).
    virtual QCoro::Task<LangPackDownload> fetch(QString code, QString knownEtag) = 0;
};

}  // namespace zk
