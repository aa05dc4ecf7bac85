#include "platform/media/video_sniff.h"

namespace zk {

std::optional<QString> sniffVideoExt(const QByteArray& head) {
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp") {
        const QByteArray brand = head.mid(8, 4);
        if (brand == "qt  ") return QStringLiteral("mov");
        if (brand == "M4V " || brand == "M4VH" || brand == "M4VP") return QStringLiteral("m4v");
        if (brand.startsWith("3g2")) return QStringLiteral("3g2");
        if (brand.startsWith("3gp") || brand.startsWith("3gg")) return QStringLiteral("3gp");
        return QStringLiteral("mp4");
    }
    if (head.size() >= 4 && head.startsWith(QByteArray::fromHex("1a45dfa3")))
        return head.left(64).contains("webm") ? QStringLiteral("webm") : QStringLiteral("mkv");
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ") return QStringLiteral("avi");
    return std::nullopt;
}

}  // namespace zk
