// The peer's "/dev/wallet" page: a pairing URI pasted, or a screenshot of the
// app's pairing QR code uploaded (the page's own form or a raw image body),
// starts the fake wallet's pairing; pictures without a pairing code, bodies
// that are no picture and forms without a field are refused with a reason.
#include "peer/wc_dev_page.h"

#include "crypto/wc_crypto.h"
#include "peer/test_peer.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::peer {
namespace wc_dev_page_test {

const QByteArray kKey = QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f");

// A URI the fake wallet accepts: its topic is the hash of its key.
QString pairingUri() {
    // One repeated byte makes a fixed 32-byte key, so the URI and the text expected on the page
    // are the same in each run.
    const QByteArray sym = QByteArray(32, '\x5a');
    // The topic and symKey must come from the same key; changing only one of them gives a URI
    // whose two halves disagree. The expiry, read as Unix seconds, is the start of 2100.
    return QStringLiteral("wc:") + wcTopicOf(sym) + QStringLiteral("@2?relay-protocol=irn&symKey=") +
           QString::fromLatin1(sym.toHex()) + QStringLiteral("&expiryTimestamp=4102444800");
}

// A PNG screenshot-like picture: a grey frame around a QR code holding text, or none when empty.
QByteArray picture(const QString& text) {
    // The 300 by 300 code sits in the middle of the frame: (520 - 300) / 2 = 110 from the left and
    // (420 - 300) / 2 = 60 from the top, the offsets used when the pixels are copied.
    QImage img(520, 420, QImage::Format_RGB32);
    img.fill(QColor(0xf2, 0xf2, 0xf2));
    if (!text.isEmpty()) {
        // The margin is the light quiet zone around the code, which a reader needs to tell the
        // code from the grey frame.
        const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdString(), 300, 300);
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x) img.setPixel(110 + x, 60 + y, m.get(x, y) ? 0xff000000 : 0xffffffff);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "PNG");
    return png;
}

// What a request came back with; a status of 0 means no HTTP answer arrived.
struct Sent {
    int status = 0;
    QString page;
};

class WcDevPageTest : public ::testing::Test {
protected:
    // The relay must listen first, because its URL goes into both the wallet and the page. The
    // peer takes a free port, so request() asks for the base URL only when it is called.
    void SetUp() override {
        ASSERT_TRUE(relay.listen());
        wallet = std::make_unique<WcFakeWallet>(relay.url(), kKey);
        installWcDevPage(peer, *wallet, relay.url());
        ASSERT_TRUE(peer.listen(0));
    }
    // Takes ownership of the reply. A timeout is an EXPECT, since a fatal assertion cannot be used
    // in a function that returns a value; the test then fails but still goes on to read the reply.
    Sent finish(QNetworkReply* raw) {
        std::unique_ptr<QNetworkReply> reply(raw);
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QString::fromUtf8(reply->readAll())};
    }
    QNetworkRequest request() const { return QNetworkRequest(peer.baseUrl().resolved(QUrl(QStringLiteral("/dev/wallet")))); }
    // The page's own upload form: fields by name, a file field for "qr".
    Sent postForm(const QList<std::pair<QByteArray, QByteArray>>& fields) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : fields) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=\"" + name + "\"";
            // The file name is what marks this part as an uploaded file; the other fields go as
            // plain text parts.
            if (name == "qr") {
                disposition += "; filename=\"shot.png\"";
                part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(value);
            multi->append(part);
        }
        QNetworkReply* reply = nam.post(request(), multi);
        // The multipart body must live until the request is done, so the reply owns it and
        // finish() frees both together.
        multi->setParent(reply);
        return finish(reply);
    }
    Sent postRaw(const QByteArray& type, const QByteArray& body) {
        QNetworkRequest r = request();
        r.setHeader(QNetworkRequest::ContentTypeHeader, type);
        return finish(nam.post(r, body));
    }

    // Members are destroyed in reverse order, so the wallet goes before the relay it was given the
    // URL of.
    WcRelayPeer relay;
    TestPeer peer;
    std::unique_ptr<WcFakeWallet> wallet;
    QNetworkAccessManager nam;
};

TEST_F(WcDevPageTest, AScreenshotOfThePairingCodePairsTheWallet) {
    const QString uri = pairingUri();
    const Sent sent = postForm({{"qr", picture(uri)}});
    EXPECT_EQ(sent.status, 200) << sent.page.toStdString();
    // Only the part up to the '?' is looked for, that is "wc:", the topic and "@2"; the key and
    // the other parameters are not expected in this text.
    EXPECT_TRUE(sent.page.contains(QStringLiteral("picture: pairing ") + uri.left(uri.indexOf(QLatin1Char('?')))))
        << sent.page.toStdString();
    EXPECT_TRUE(sent.page.contains(QStringLiteral("enctype=multipart/form-data"))) << "the page offers the upload again";
    // Polled rather than checked once, because the connection to the relay may come up after the
    // page has answered.
    EXPECT_TRUE(test::spinUntil([&] { return relay.connections() == 1 && wallet->connected(); }, 15000))
        << "the wallet went to the relay to subscribe to the pairing topic";
}

TEST_F(WcDevPageTest, EachWayInIsReadOrRefusedWithItsReason) {
    const QString uri = pairingUri();
    struct Case {
        const char* what;
        // Held as a function so that the request goes out in the loop below, one case after the
        // other, all against the same wallet and page.
        std::function<Sent()> send;
        int status;
        const char* says;
    };
    // The refusals fall in two groups: 422 when a body arrived but gave no pairing URI, 400 when
    // there was nothing to read at all. The form with a URI also carries an empty "qr" field,
    // which must not count as a failed upload. The form cut short lacks its closing boundary, so
    // its "qr" part is not taken.
    const std::vector<Case> cases{
        {"a raw PNG body", [&] { return postRaw("image/png", picture(uri)); }, 200, "picture: pairing wc:"},
        {"curl's default binary type", [&] { return postRaw("application/octet-stream", picture(uri)); }, 200, "picture: pairing wc:"},
        {"the URI as a form field", [&] { return postForm({{"uri", uri.toUtf8()}, {"qr", {}}}); }, 200, "uri: pairing wc:"},
        {"a code holding something else", [&] { return postForm({{"qr", picture(QStringLiteral("https://example.com"))}}); }, 422,
         "picture: not a pairing URI: https://example.com"},
        {"a picture without a code", [&] { return postForm({{"qr", picture({})}}); }, 422, "no QR code could be read"},
        {"bytes that are no picture", [&] { return postRaw("image/png", QByteArrayLiteral("\x89PNG\r\n\x1a\n not really")); }, 422,
         "no QR code could be read"},
        {"an empty upload", [&] { return postForm({{"qr", {}}}); }, 400, "picture: none was sent"},
        {"a form with neither field", [&] { return postForm({{"note", "hi"}}); }, 400, "nothing to pair"},
        {"a form cut short", [&] { return postRaw("multipart/form-data; boundary=\"xyz\"", "--xyz\r\nContent-Disposition: form-data; name=\"qr\"\r\n\r\nabc"); },
         400, "nothing to pair"},
    };
    for (const Case& c : cases) {
        const Sent sent = c.send();
        EXPECT_EQ(sent.status, c.status) << c.what;
        EXPECT_TRUE(sent.page.contains(QString::fromUtf8(c.says))) << c.what << ": " << sent.page.toStdString();
    }
}

}  // namespace wc_dev_page_test
}  // namespace zk::peer
