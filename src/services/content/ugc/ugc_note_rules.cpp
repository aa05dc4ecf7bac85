/*
 * Trims and checks what a user enters for a note and finds the host to show for its source.
 * ugcNoteInput asks ugcNoteOk first, so a returned input has met the same conditions that enable
 * submit.
 */
#include "services/content/ugc/ugc_note_rules.h"

#include <QUrl>

namespace zk {

namespace {

const QString& https() {
    static const QString scheme = QStringLiteral("https://");
    return scheme;
}

}  // namespace

QMap<QString, QString> UgcNoteInput::attrs() const {
    QMap<QString, QString> out;
    if (!sourceUrl.isEmpty()) out.insert(QStringLiteral("source_url"), sourceUrl);
    return out;
}

int ugcNoteMaxLength(int textMax) { return textMax < 1 ? 500 : textMax; }

bool ugcNoteOk(const QString& text, const QString& source) {
    const QString s = source.trimmed();
    return !text.trimmed().isEmpty() && (s.isEmpty() || s.startsWith(https()));
}

std::optional<UgcNoteInput> ugcNoteInput(const QString& text, const QString& source) {
    if (!ugcNoteOk(text, source)) return std::nullopt;
    return UgcNoteInput{text.trimmed(), source.trimmed()};
}

std::optional<QString> ugcNoteSourceHost(const QString& url) {
    if (!url.startsWith(https())) return std::nullopt;
    // Strict mode rejects a malformed address, where Qt's default would try to repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
    return parsed.host();
}

}  // namespace zk
