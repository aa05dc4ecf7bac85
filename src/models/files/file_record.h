// The records of the server's file area: presign replies for uploads and
// downloads, committed files, and the byte cap of each upload sort. A present
// field of the wrong JSON type fails the parse with ModelTypeError.
#pragma once

#include "core/json.h"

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
