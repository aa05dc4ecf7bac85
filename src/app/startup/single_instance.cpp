/*
 * Passes a location from a later start of the app to the copy that is already running, over a
 * local socket. handOff is the sending end; listen opens the receiving end, and onConnection reads
 * one line from each connection, checks it with acceptable and emits received. Both ends rely on
 * the same form, one line of UTF-8 ended by a newline, and the check is made on the receiving end
 * only.
 */
#include "app/startup/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

namespace zk {

namespace single_instance_detail {

// One line of UTF-8 ended by "\n".
constexpr qint64 kMaxMessage = SingleInstance::kMaxLocationLength * 4 + 1;

}  // namespace single_instance_detail

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const { return QDir(m_folder).filePath(m_name); }

bool SingleInstance::acceptable(const QString& location) {
    // The limit counts UTF-16 units, not bytes.
    if (location.size() > kMaxLocationLength) return false;
    for (QChar c : location) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    }
    // "/main/system" and "ZEMKO:x" pass, "main/system" does not. Empty passes too, as the request
    // to show the window.
    return location.isEmpty() || location.startsWith(QLatin1Char('/')) ||
           location.startsWith(QLatin1String("zemko:"), Qt::CaseInsensitive);
}

// Blocks the caller. Each of the three waits has the full timeout, so 1000 ms can add up to about
// 3000 ms. True means that the line was written, not that the location was accepted.
bool SingleInstance::handOff(const QString& location, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(location.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running copy closes the connection once it has the line.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (m_server) return m_server->isListening();
    // The probe has to come before removeServer, which would otherwise take the socket file away
    // from a live copy.
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (probe.waitForConnected(200)) return false;  // another copy answers
    // A socket file left by a copy that crashed.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    // Has to be set before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard) return;
            // readyRead may come with part of a line; the bytes stay in the buffer until a later
            // signal completes it.
            if (!guard->canReadLine()) {
                // A peer that never ends its line is dropped once it sends too much.
                if (guard->bytesAvailable() > single_instance_detail::kMaxMessage) guard->abort();
                return;
            }
            // Reads at most 4096 * 4 + 1 = 16385 bytes. A line cut there still decodes to more
            // than 4096 units, so acceptable() refuses it.
            const QString location = QString::fromUtf8(guard->readLine(single_instance_detail::kMaxMessage)).chopped(1);
            // Closed before the signal, so the waiting sender is released without waiting for the
            // slots to finish.
            guard->disconnectFromServer();
            if (acceptable(location)) Q_EMIT received(location);
        });
    }
}

}  // namespace zk
