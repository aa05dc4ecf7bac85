// The compiled-in pin list: for each pinned host at least two SHA-256 digests
// of a SubjectPublicKeyInfo and the last day on which they are valid.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace zk {

class TlsPinSet {
public:
    TlsPinSet(QString host, QList<QByteArray> pins, QDateTime expiry)
        : m_host(std::move(host)), m_pins(std::move(pins)), m_expiry(std::move(expiry)) {}

    const QString& host() const { return m_host; }
    const QList<QByteArray>& pins() const { return m_pins; }
    // 00:00 UTC of the last valid date.
    const QDateTime& expiry() const { return m_expiry; }

    // Whether digest equals one of the pins; every byte is compared.
    bool matches(const QByteArray& digest) const;
    // True from 00:00 UTC of the day after the last valid date.
    bool expiredAt(const QDateTime& time) const;

private:
    QString m_host;
    QList<QByteArray> m_pins;
    QDateTime m_expiry;
};

using TlsPinList = QList<TlsPinSet>;

// Parses a pin list ("host=pin|pin@YYYY-MM-DD" entries joined by ","); none
// when any part of it is invalid.
std::optional<TlsPinList> parseTlsPins(const QString& text);
// The list compiled into this build.
std::optional<TlsPinList> parseTlsPins();

// Whether the list covers the server URI's host (true for a non-https URI).
bool tlsPinsCover(const std::optional<TlsPinList>& pins, const QString& serverUri);
bool tlsPinsCover(const std::optional<TlsPinList>& pins);

// True when the app must not start: an https server whose host the list misses.
bool tlsPinBlocks(const QString& serverUri, const QString& pinText);
bool tlsPinBlocks();

// The URI's port, or the scheme's default (443 for https and wss, else 80).
int connectPort(const QUrl& url);

}  // namespace zk
