#include "models/files/file_record.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <QHash>
#include <QHashFunctions>

namespace zk {

namespace file_record_detail {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

void requireObject(const Json& map, const char* what) {
    if (!map.is_object()) throw ModelTypeError(std::string(what) + " must be an object, got " + map.type_name());
}

}  // namespace file_record_detail

PresignUpload PresignUpload::fromJson(const Json& map) {
    using namespace json_read;
    file_record_detail::requireObject(map, "a presign-upload reply");
    PresignUpload r;
    r.url = strictText(map, "url");
    r.filekey = strictText(map, "filekey");
    r.contentkey = strictText(map, "contentkey");
    r.expires = strictInt64(map, "expires");
    r.isPublic = strictBool(map, "public", false);
    return r;
}

Json PresignUpload::toJson() const {
    return Json{{"url", toStd(url)}, {"filekey", toStd(filekey)}, {"contentkey", toStd(contentkey)},
                {"expires", expires}, {"public", isPublic}};
}

QString PresignUpload::toString() const {
    return QStringLiteral("PresignUpload(url: %1, filekey: %2, contentkey: %3, expires: %4, public: %5)")
        .arg(url, filekey, contentkey, QString::number(expires), file_record_detail::boolText(isPublic));
}

UploadPresign UploadPresign::fromJson(const Json& map) {
    UploadPresign r;
    r.presign = PresignUpload::fromJson(map);
    r.headers = headersOf(map);
    const Json& plain = json_read::at(map, "plain");
    r.plain = plain.is_boolean() && plain.get<bool>();
    return r;
}

PutHeaders UploadPresign::headersOf(const Json& map) {
    PutHeaders out;
    const Json& headers = json_read::at(map, "headers");
    if (!headers.is_object()) return out;
    for (const auto& [name, value] : headers.items()) {
        if (name.empty() || !value.is_string()) continue;
        out.append({toQString(name), toQString(value.get<std::string>())});
    }
    return out;
}

PresignDownload PresignDownload::fromJson(const Json& map) {
    using namespace json_read;
    file_record_detail::requireObject(map, "a presign-download reply");
    PresignDownload r;
    r.url = strictText(map, "url");
    r.contentkey = strictText(map, "contentkey");
    r.name = strictText(map, "name");
    r.size = strictInt64(map, "size");
    r.expires = strictInt64(map, "expires");
    r.isPublic = strictBool(map, "public", false);
    return r;
}

Json PresignDownload::toJson() const {
    return Json{{"url", toStd(url)}, {"contentkey", toStd(contentkey)}, {"name", toStd(name)},
                {"size", size},      {"expires", expires},              {"public", isPublic}};
}

QString PresignDownload::toString() const {
    return QStringLiteral("PresignDownload(url: %1, contentkey: %2, name: %3, size: %4, expires: %5, public: %6)")
        .arg(url, contentkey, name, QString::number(size), QString::number(expires),
             file_record_detail::boolText(isPublic));
}

FileRecord FileRecord::fromJson(const Json& map) {
    using namespace json_read;
    file_record_detail::requireObject(map, "a file record");
    FileRecord r;
    r.filekey = strictText(map, "filekey");
    r.sort = strictText(map, "sort");
    r.name = strictText(map, "name");
    r.size = strictInt64(map, "size");
    r.contenttype = strictText(map, "contenttype");
    r.etag = strictText(map, "etag");
    r.createtime = strictText(map, "createtime");
    return r;
}

Json FileRecord::toJson() const {
    return Json{{"filekey", toStd(filekey)},         {"sort", toStd(sort)}, {"name", toStd(name)},
                {"size", size},                      {"contenttype", toStd(contenttype)},
                {"etag", toStd(etag)},               {"createtime", toStd(createtime)}};
}

QString FileRecord::toString() const {
    return QStringLiteral("FileRecord(filekey: %1, sort: %2, name: %3, size: %4, contenttype: %5, etag: %6, "
                          "createtime: %7)")
        .arg(filekey, sort, name, QString::number(size), contenttype, etag, createtime);
}

size_t qHash(const PresignUpload& r, size_t seed) {
    return qHashMulti(seed, r.url, r.filekey, r.contentkey, r.expires, r.isPublic);
}
size_t qHash(const PresignDownload& r, size_t seed) {
    return qHashMulti(seed, r.url, r.contentkey, r.name, r.size, r.expires, r.isPublic);
}
size_t qHash(const FileRecord& r, size_t seed) {
    return qHashMulti(seed, r.filekey, r.sort, r.name, r.size, r.contenttype, r.etag, r.createtime);
}

qint64 FileSort::maxSizeOf(const QString& sort) {
    static const QHash<QString, qint64> kCaps = {
        {"avatar", 512'000},         {"wallet_icon", 262'144},   {"bank_logo", 262'144},
        {"shop_category", 262'144},  {"shop_store", 1'048'576},  {"id", 2'097'152},
        {"shop_license", 2'097'152}, {"entity", 2'097'152},      {"image", 2'097'152},
        {"audio", 2'097'152},        {"video", 52'428'800},      {"file", 52'428'800},
        {"shop_priv", 104'857'600}};
    return kCaps.value(sort, 0);
}

}  // namespace zk
