/*
 * Checks how file records and presigned replies are read from JSON, written back and printed, and
 * which size cap belongs to each sort. These readers accept missing and null fields but throw on a
 * wrong type.
 */
#include "models/files/file_record.h"

#include "models/common/json_read.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(FileRecordTest, ReadsDefaultsTruncatesAndRoundTrips) {
    // Null reads as an empty text, 12.9 is cut to 12, and the keys left out show their defaults in
    // the printed form.
    const PresignDownload d = PresignDownload::fromJson(Json{{"url", nullptr}, {"size", 12.9}, {"name", "n"}});
    EXPECT_EQ(d.url, "");
    EXPECT_EQ(d.size, 12);
    EXPECT_FALSE(d.isPublic);
    EXPECT_EQ(d.toString(), "PresignDownload(url: , contentkey: , name: n, size: 12, expires: 0, public: false)");

    const Json upload = {{"url", "https://s/x"}, {"filekey", "k"}, {"contentkey", "a2V5"}, {"expires", 99}, {"public", true}};
    const PresignUpload u = PresignUpload::fromJson(upload);
    EXPECT_EQ(u.toJson(), upload);
    EXPECT_TRUE(u.isPublic);

    const Json record = {{"filekey", "k"},  {"sort", "avatar"}, {"name", "a.png"},   {"size", 7},
                         {"contenttype", "image/png"}, {"etag", "e"}, {"createtime", "2026-01-01"}};
    const FileRecord r = FileRecord::fromJson(record);
    EXPECT_EQ(r.toJson().dump(), record.dump());  // same keys, same order
    EXPECT_TRUE(r.toString().startsWith("FileRecord(filekey: k, sort: avatar, name: a.png, size: 7,"));
    // Equal records collapse to one only if equality and hash agree.
    QSet<FileRecord> set{r, r};
    EXPECT_EQ(set.size(), 1);

    // Nothing is converted: even the numeric text "12" is refused as a size, and an array is
    // refused as the record itself.
    for (const Json& bad : {Json{{"size", "12"}}, Json{{"name", 5}}, Json{{"public", "yes"}}, Json::array()})
        EXPECT_THROW(PresignDownload::fromJson(bad), ModelTypeError) << bad.dump();
}

TEST(FileRecordTest, SortCaps) {
    const std::pair<const char*, qint64> caps[] = {
        {"avatar", 512'000},      {"wallet_icon", 262'144}, {"bank_logo", 262'144}, {"shop_category", 262'144},
        {"shop_store", 1'048'576}, {"id", 2'097'152},       {"entity", 2'097'152},  {"image", 2'097'152},
        {"video", 52'428'800},    {"file", 52'428'800},     {"shop_priv", 104'857'600}, {"pay_qr", 0},
        {"feedback", 0},
    };
    // The sort name is printed on failure, so a changed cap points to its row.
    for (const auto& [sort, cap] : caps) EXPECT_EQ(FileSort::maxSizeOf(sort), cap) << sort;
}

}  // namespace
}  // namespace zk
