// The "/dev/wallet" page of the peer run by hand: paste the app's pairing URI,
// or upload a screenshot of its pairing QR code, and drive the fake wallet
// (answers, silence, events, delete).
//
// A picture comes as the "qr" field of a multipart form (the page's own form,
// or curl -F qr=@shot.png) or as the whole body of a POST with an image type
// (curl --data-binary @shot.png -H 'Content-Type: image/png').
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk::peer {

class TestPeer;
class WcFakeWallet;

void installWcDevPage(TestPeer& peer, WcFakeWallet& wallet, const QString& relayUrl);

// The text of the first QR code found in a picture (PNG, JPEG, ...); empty when
// the bytes are no picture, the picture is too large, or it holds no code.
QString wcDevReadQr(const QByteArray& picture);

// The content of the named field of a multipart/form-data body; none when the
// type has no boundary or no such field is complete.
std::optional<QByteArray> wcDevFormField(const QByteArray& contentType, const QByteArray& body, const QByteArray& name);

}  // namespace zk::peer
