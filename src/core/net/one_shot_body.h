// A request body that Qt's HTTP layer can read only once. When a connection
// closes before any byte of the reply, Qt sends the request again by itself,
// whatever its method, by rewinding the body; this body refuses to rewind, so
// Qt fails the reply (ContentReSendError) instead of sending a write twice.
// Whether to send a call again is the app's decision, never the transport's.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace zk {

class OneShotBody : public QIODevice {
public:
    // Open for reading at once.
    explicit OneShotBody(QByteArray bytes, QObject* parent = nullptr);

    // Random access with a known size: Qt neither copies it into a buffer of
    // its own (which it could rewind) nor sends it without a length.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    // Never back: only a seek to where it already is succeeds.
    bool seek(qint64 pos) override;
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
};

// Sends body with verb ("POST", "PUT", or another) through client as a
// one-shot body, with its Content-Length; the reply owns the body.
QNetworkReply* sendOnce(QNetworkAccessManager& client, QNetworkRequest request, const QByteArray& verb,
                        QByteArray body);

}  // namespace zk
