// RLP, Ethereum's recursive length prefix: the strict reading of one item
// (canonical lengths only) and the writing of strings, integers and lists.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

namespace zk::wallet {

// A decoding failure; its text is the reason ("rlp short", "rlp non-canonical length").
class RlpError : public std::runtime_error {
public:
    explicit RlpError(const char* reason) : std::runtime_error(reason) {}
    explicit RlpError(const std::string& reason) : std::runtime_error(reason) {}
};

struct RlpItem {
    bool isList = false;
    QByteArray bytes;        // a string's payload
    QList<RlpItem> items;    // a list's items
    QByteArray raw;          // the item's whole encoding as it stood in the input
};

// Lists nested deeper than this are refused ("rlp depth"): nothing the wallet
// reads nests more than three levels, and reading recurses once per level.
inline constexpr int kRlpMaxDepth = 32;

// One item at pos; the item and the position just after it. Throws RlpError.
std::pair<RlpItem, qsizetype> rlpDecode(QByteArrayView input, qsizetype pos = 0);

QByteArray rlpEncodeBytes(QByteArrayView bytes);
// An unsigned integer given as big-endian bytes (leading zero bytes dropped;
// zero is the empty string).
QByteArray rlpEncodeUint(QByteArrayView bigEndian);
QByteArray rlpEncodeUint(quint64 value);
// The list whose payload is the given encodings in order.
QByteArray rlpEncodeList(const QList<QByteArray>& encodings);

}  // namespace zk::wallet
