// zemko-peer: a local stand-in for the application server, so the app has
// something to talk to by hand. Usage: zemko-peer [--port N]
#include "peer/test_peer.h"

#include "core/json.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zemko-peer"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 18080)."),
                                  QStringLiteral("N"), QStringLiteral("18080"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "invalid port: " << parser.value(portOption) << '\n';
        return 2;
    }

    using zk::peer::PeerReply;
    using zk::peer::PeerRequest;
    zk::peer::TestPeer peer;
    // Replies are plain until sealing is added to the peer; the app reads a
    // plain reply only as a failure once its session is sealed.
    peer.on(QStringLiteral("/api/v1/open/server-time"), [](const PeerRequest&) {
        zk::Json reply = {{"encdata", ""},
                          {"rawdata", {{"state", 1}, {"key", "system.success"}, {"value", QDateTime::currentMSecsSinceEpoch()}}}};
        return PeerReply::json(zk::jsonBytes(reply));
    });
    peer.on(QStringLiteral("/health"), PeerReply::json(R"({"ok":true})"));
    peer.setFallback([](const PeerRequest& r) {
        zk::Json reply = {{"encdata", ""},
                          {"rawdata", {{"state", 0}, {"code", 9994}, {"message", "not served by the test peer: " + r.path.toStdString()}}}};
        return PeerReply::json(zk::jsonBytes(reply));
    });
    QObject::connect(&peer, &zk::peer::TestPeer::requestReceived, [](const PeerRequest& r) {
        QTextStream(stdout) << r.method << ' ' << r.path << '\n' << Qt::flush;
    });
    if (!peer.listen(static_cast<quint16>(port))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "zemko-peer listening on " << peer.baseUrl().toString() << '\n' << Qt::flush;
    return app.exec();
}
