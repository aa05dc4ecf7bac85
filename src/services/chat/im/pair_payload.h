// The pairing code a device shows for another installation of its account to
// scan: a JSON object of texts, {"t","sn","dev","pub"} in that order, without
// blanks. Read from scanned text, so anything else answers none.
#pragma once

#include <QString>

#include <optional>

namespace zk {

struct PairRequest {
    QString sn;
    QString dev;
    QString pub;
    bool operator==(const PairRequest&) const = default;
};

inline constexpr const char* kPairTag = "kiv-e2e-pair";

QString pairPayloadOf(const QString& sn, const QString& dev, const QString& pub);
// A text beginning "{" (nothing trimmed), a JSON object tagged "kiv-e2e-pair"
// with non-empty "sn", "dev" and "pub" (other values read as text).
std::optional<PairRequest> parsePairPayload(const QString& text);
// The first eight bytes of a base64 key in hex, in groups of four
// ("c0c1 c2c3 c4c5 c6c7"); the text's first 16 characters when it is no such key.
QString pairShortKey(const QString& pub);

}  // namespace zk
