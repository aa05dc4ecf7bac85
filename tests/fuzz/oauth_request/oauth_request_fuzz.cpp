// The bytes a browser (or anything else on the machine) sends the loopback
// sign-in receiver, read as it reads them before it checks the state.
#include "fuzz_util.h"
#include "platform/oauth/loopback_oauth_receiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using Kind = LoopbackRequest::Kind;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const LoopbackRequest request = LoopbackRequest::read(bytes);
    switch (request.kind) {
    case Kind::tooLarge:
        ZK_FUZZ_CHECK(bytes.size() > LoopbackRequest::kMaxBytes);
        break;
    case Kind::incomplete:
        ZK_FUZZ_CHECK(!bytes.contains("\r\n\r\n"));
        break;
    case Kind::other:
        ZK_FUZZ_CHECK(request.params.isEmpty());
        break;
    case Kind::callback:
        ZK_FUZZ_CHECK(bytes.startsWith("GET "));
        ZK_FUZZ_CHECK(request.params.contains(QStringLiteral("state")) ||
                      request.params.contains(QStringLiteral("error")));
        break;
    }
    if (request.kind != Kind::incomplete && request.kind != Kind::tooLarge) {
        // More bytes behind the head change nothing.
        const LoopbackRequest again = LoopbackRequest::read(bytes.left(bytes.indexOf("\r\n\r\n") + 4));
        ZK_FUZZ_CHECK(again.kind == request.kind && again.params == request.params);
    }
    return 0;
}
