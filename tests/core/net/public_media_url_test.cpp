#include "core/net/public_media_url.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(PublicMediaUrlTest, ChecksInOrder) {
    const QString base = QStringLiteral("https://media.example.com/pub");
    const QStringList video = {"mp4", "mov", "m4v", "3gp", "3g2"};
    const struct {
        const char* url;
        const char* base;
        const char* want;  // nullptr: acceptable
    } cases[] = {
        {"https://media.example.com/pub/a.mp4", nullptr, nullptr},
        {"https://media.example.com/pub/v/2024/clip_1-x~y.MP4", nullptr, nullptr},
        {"https://media.example.com:443/pub/a.mp4", nullptr, "foreign_origin"},  // does not begin with the base text
        {"https://media.example.com/pub/a.mp4", "", "no_media_base"},
        {"https://media.example.com/pub/a.mp4", "http://media.example.com/pub", "bad_media_base"},
        {"https://media.example.com/pub/a.mp4", "https://media.example.com/pub?x=1", "bad_media_base"},
        {"https://media.example.com/pub/a.mp4", "https://u:p@media.example.com/pub", "bad_media_base"},
        {"https://media.example.com/pub/a.mp4", "https:///pub", "bad_media_base"},
        {"", nullptr, "empty_url"},
        {"https://media.example.com.evil.net/pub/a.mp4", nullptr, "foreign_origin"},
        {"https://media.example.com/pubx/a.mp4", nullptr, "foreign_origin"},
        {"https://media.example.com:8443/pub/a.mp4", "https://media.example.com:8443/pub", nullptr},
        {"https://media.example.com:8444/pub/a.mp4", "https://media.example.com:8443/pub/", "foreign_origin"},
        {"http://media.example.com/pub/a.mp4", "https://media.example.com/pub", "foreign_origin"},
        {"https://media.example.com/pub/a.mp4?sig=1", nullptr, "query_or_fragment"},
        {"https://media.example.com/pub/a.mp4#t=3", nullptr, "query_or_fragment"},
        {"https://media.example.com/pub//a.mp4", nullptr, "bad_key"},
        {"https://media.example.com/pub/../a.mp4", nullptr, "bad_key"},
        {"https://media.example.com/pub/./a.mp4", nullptr, "bad_key"},
        {"https://media.example.com/pub/a%20b.mp4", nullptr, "bad_key"},
        {"https://media.example.com/pub/a b.mp4", nullptr, "bad_key"},
        {"https://media.example.com/pub/dir/", nullptr, "bad_key"},
        {"https://media.example.com/pub/noext", nullptr, "bad_ext"},
        {"https://media.example.com/pub/a.mkv", nullptr, "bad_ext"},
        {"https://media.example.com/pub/a.mp4.", nullptr, "bad_ext"},
    };
    for (const auto& c : cases) {
        const QString b = c.base ? QString::fromLatin1(c.base) : base;
        const auto got = publicMediaUrlProblem(QString::fromLatin1(c.url), b, video);
        if (c.want) {
            EXPECT_EQ(got, QString::fromLatin1(c.want)) << c.url << " base " << b.toStdString();
        } else {
            EXPECT_EQ(got, std::nullopt) << c.url << " gave " << got.value_or("").toStdString();
        }
    }
    EXPECT_EQ(publicMediaUrlProblem("https://m.example.com/i/t.webp", "https://m.example.com/", {"png", "webp"}),
              std::nullopt);
}

}  // namespace
}  // namespace zk
