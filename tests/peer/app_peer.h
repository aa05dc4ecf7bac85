// The app's own endpoints on the test peer: the update check "/app/version",
// the feature snapshot "/app/features" (the one the app ships), the error reports "/feedback/error" (each posted chunk recorded, failures
// scripted) and plain GETs of update packages below "/pkg/".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace zk::peer {

class AppPeer {
public:
    // The value of the "/app/version" reply; null answers a success without one.
    Json versionValue = Json{{"mode", "none"}, {"hasupdate", false}};
    QList<Json> versionRequests;

    // Every posted {"reports": [...]} array, in order.
    QList<Json> reportChunks;
    // The n-th post (1-based) fails with the ordinary failure; 0: none.
    int failPost = 0;
    // Every post answers "feedback.error_report_off" with this message.
    bool reportsOff = false;
    QString offMessage;
    // Each accepted report with the account that posted it (the error reports' grouping).
    std::function<void(const Json& report, const QString& sn)> onReport;


    // The "/app/features" answer: null serves the bundled snapshot's flags for
    // the asked platform at its revision, with no unit switched off.
    Json featuresValue;
    // Flags set over the snapshot's (the demo server switches on what it serves).
    QMap<QString, bool> featureOverrides;
    // Last, the flags as the switch table's rules set them for the asking platform and build.
    std::function<void(const QString& platform, qint64 build, Json& flags)> adjustFeatures;

    SealedReply answerVersion(const Json& body);
    SealedReply answerFeatures(const Json& body) const;
    SealedReply answerFeedback(const Json& body);
    // Sealed handlers on "/api/v1/app/version", "/api/v1/app/features" and "/api/v1/feedback/error".
    void install(TestPeer& peer);
    // Serves bytes as a plain GET of "/pkg/" + name (name as it appears in the path).
    static void addPackage(TestPeer& peer, const QString& name, const QByteArray& bytes);

    // A package of n bytes and its SHA-256 in lower-case hex.
    static QByteArray sampleBytes(int n);
    static QString sha256Hex(const QByteArray& bytes);
};

}  // namespace zk::peer
