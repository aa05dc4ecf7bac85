// What both verification document forms do with their pictures: the keys
// uploaded during one visit and not saved yet, deleted in the background
// when they go (a failure is only logged: the server cleans up what no record
// keeps), and the zero-filling of a picked picture's one buffer.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class VerifyDocFiles {
public:
    struct Ports {
        // A silent deletion; true when the server took it. None: nothing is deleted.
        std::function<QCoro::Task<bool>(QString key)> remove;
        // Drops the decoded preview of these bytes before they are zeroed.
        std::function<void(const QByteArray& bytes)> evictPreview;
        // Zero-fills the buffer (default: keybytes::wipe).
        std::function<void(QByteArray& bytes)> wipe;
    };
    // tag names the form in logs and in the detached deletions.
    VerifyDocFiles(Ports ports, QString tag);

    void add(const QString& key) { m_uploaded.insert(key); }
    const QSet<QString>& uploaded() const { return m_uploaded; }
    // Deletes key when it is one of this visit's unsaved uploads.
    void drop(const QString& key);
    // Deletes every unsaved upload but those of keep.
    void dropAllBut(const QSet<QString>& keep = {});
    // The uploads belong to a saved record now.
    void saved() { m_uploaded.clear(); }
    // Evicts the preview, then zero-fills the one buffer every copy shares.
    void wipe(QByteArray& bytes) const;

private:
    Ports m_ports;
    QString m_tag;
    QSet<QString> m_uploaded;
};

// Whether a form may be left: never while saving, at once when unchanged,
// else as ask answers (none: it may not).
QCoro::Task<bool> verifyMayLeave(bool saving, bool dirty, std::function<QCoro::Task<bool>()> ask);

}  // namespace zk
