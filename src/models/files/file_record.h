// The records of the server's file area: presign replies for uploads and
// downloads, committed files, and the byte cap of each upload sort. A present
// field of the wrong JSON type fails the parse with ModelTypeError.
#pragma once

#include "core/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>

namespace zk {

struct PresignUpload {
    QString url;
    QString filekey;
    QString contentkey;  // base64 of the content key the server hands out
    qint64 expires = 0;
    bool isPublic = false;  // "public": the file is stored plain

    static PresignUpload fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    bool operator==(const PresignUpload&) const = default;
};

using PutHeaders = QList<QPair<QString, QString>>;

// A presign-upload reply whole: the record and the two fields only the
// upload reads, the headers the PUT must send and the scoped "plain" flag.
struct UploadPresign {
    PresignUpload presign;
    PutHeaders headers;
    bool plain = false;  // "plain" exactly true

    // Throws as PresignUpload::fromJson.
    static UploadPresign fromJson(const Json& map);
    // "headers" when a map: its entries with a name and a text value, in order.
    static PutHeaders headersOf(const Json& map);
};

struct PresignDownload {
    QString url;
    QString contentkey;
    QString name;
    qint64 size = 0;
    qint64 expires = 0;
    bool isPublic = false;

    static PresignDownload fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    bool operator==(const PresignDownload&) const = default;
};

struct FileRecord {
    QString filekey;
    QString sort;
    QString name;
    qint64 size = 0;
    QString contenttype;
    QString etag;
    QString createtime;

    static FileRecord fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    bool operator==(const FileRecord&) const = default;
};

size_t qHash(const PresignUpload& r, size_t seed = 0);
size_t qHash(const PresignDownload& r, size_t seed = 0);
size_t qHash(const FileRecord& r, size_t seed = 0);

// The largest file the app lets the user send under a sort; 0: no cap.
struct FileSort {
    static qint64 maxSizeOf(const QString& sort);
};

}  // namespace zk
