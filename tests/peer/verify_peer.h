// The code-sending endpoint of the test peer ("/captcha/verify"): every send
// answers a fresh five-digit request code; a channel listed in unreachable
// fails with "verify.device_unreachable" (customError), as the server answers
// when the user's other device cannot be reached.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace zk::peer {

class VerifyPeer {
public:
    static constexpr const char* kPath = "/api/v1/captcha/verify";

    struct State {
        QSet<QString> unreachable;  // channels answered with "verify.device_unreachable"
        QList<Json> bodies;         // every body received, in order
        int next = 40213;           // the next request code
    };

    VerifyPeer() = default;

    // Serves the endpoint on api's sealed path.
    void install(TestPeer& api, const QString& path = QString::fromLatin1(kPath));
    // The answer to one body (recorded).
    SealedReply answer(const Json& body);

    State& state() { return *m_state; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace zk::peer
