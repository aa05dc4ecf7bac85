// One IPv4 or IPv6 address range (10.0.0.0/8, 2001:db8::/32) as the staff allow-lists hold
// it. Parsing normalises (host bits cleared, mapped IPv4 read as IPv4), so equal ranges
// compare equal whatever text they came from. Nothing here throws: bad text gives none.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace zk {

class Cidr {
public:
    // A range or a single address; none when the text is neither.
    static std::optional<Cidr> parse(QStringView text);
    // The 4 or 16 bytes of one address (mapped IPv6 gives its IPv4 bytes); none otherwise.
    static std::optional<QByteArray> parseAddress(QStringView text);

    const QByteArray& bytes() const { return bytes_; }
    int prefix() const { return prefix_; }
    bool isV4() const { return bytes_.size() == 4; }
    int width() const { return int(bytes_.size()) * 8; }
    bool isHost() const { return prefix_ == width(); }
    // log2 of the number of addresses (0..128).
    int hostBits() const { return width() - prefix_; }
    // The number of addresses in decimal (up to 2^128).
    QString sizeText() const;

    // Whether the address (4 or 16 bytes) lies in the range; one family never holds the other.
    bool contains(const QByteArray& address) const;
    // Address, "/", prefix: the text shown and sent ("::1/128", "10.0.0.0/8").
    QString toString() const;

    bool operator==(const Cidr& other) const = default;

private:
    Cidr(QByteArray bytes, int prefix) : bytes_(std::move(bytes)), prefix_(prefix) {}

    QByteArray bytes_;
    int prefix_ = 0;
};

size_t qHash(const Cidr& cidr, size_t seed = 0) noexcept;

// Whether an allow-list admits an address: an empty list admits every text; otherwise the
// text must be one address inside at least one range.
bool allowsAddress(const QList<Cidr>& ranges, QStringView address);

// The range tokens of free text: cut at white space, commas, semicolons (also full-width)
// and the ideographic comma; empty pieces dropped, order kept.
QStringList splitCidrInput(QStringView text);

}  // namespace zk
