/*
 * Serves a small control page for the fake wallet and gets pairing URIs into it. A URI may come
 * from the query, from a form field or from a QR code in an uploaded picture, and all three ways
 * end in pairFrom, which checks its shape and hands it to the wallet. The "do" parameter then sets
 * how the wallet answers, or makes it act at once. The page is built last, so its text and HTTP
 * status reflect what the request has just done. The wallet is held by reference and must outlive
 * the handler.
 */
#include "peer/wc_dev_page.h"

#include "peer/test_peer.h"
#include "peer/wc_fake_wallet.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QUrlQuery>

#define ZX_USE_UTF8 1  // text() gives UTF-8
#include <ZXing/ReadBarcode.h>

namespace zk::peer {

namespace wc_dev_page_detail {

constexpr qsizetype kMaxPicture = 16 * 1024 * 1024;
// Bounds the memory that decoding can take: 8192 x 8192 pixels at 4 bytes come to 256 MiB. The
// byte limit above can't do that, since a small compressed file may unfold into a huge picture.
constexpr int kMaxSide = 8192;

QByteArray esc(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

// A parameter of a header value such as `multipart/form-data; boundary="x"`.
QByteArray headerParam(const QByteArray& value, const QByteArray& name) {
    // Only the name found in the header is lower-cased, so callers must pass theirs in lower case.
    // A piece without '=' such as "multipart/form-data" is skipped, and one pair of quotes around
    // the value is removed.
    for (const QByteArray& raw : value.split(';')) {
        const QByteArray part = raw.trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq <= 0 || part.left(eq).trimmed().toLower() != name) continue;
        QByteArray v = part.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// Parameters are cut off and case is dropped, so "Image/PNG; x=1" compares as "image/png".
QByteArray mediaType(const QByteArray& contentType) {
    const qsizetype semi = contentType.indexOf(';');
    return (semi < 0 ? contentType : contentType.left(semi)).trimmed().toLower();
}

struct Outcome {
    int status = 200;
    QString note;  // shown above the controls; empty: nothing done
};

// Checks only the rough shape. The wallet does its own checks in pair(), which returns nothing, so
// status 200 means that the URI was handed over, not that a session exists.
Outcome pairFrom(WcFakeWallet& wallet, const QString& uri, const QString& source) {
    if (!uri.startsWith(QLatin1String("wc:")) || !uri.contains(QLatin1Char('@')))
        return {422, source + QStringLiteral(": not a pairing URI: ") + uri.left(80)};
    wallet.pair(uri);
    // The note stops at '?', which keeps the symKey off the page: "wc:abc@2?symKey=..." is shown
    // as "wc:abc@2". Without a '?' the index is -1, and left() then returns the whole text.
    return {200, source + QStringLiteral(": pairing ") + uri.left(uri.indexOf(QLatin1Char('?')))};
}

Outcome pairFromPicture(WcFakeWallet& wallet, const QByteArray& picture) {
    // An empty upload, as a form sends when no file was chosen, gets 400; a picture that was sent
    // but holds no readable code gets 422.
    if (picture.isEmpty()) return {400, QStringLiteral("picture: none was sent")};
    const QString text = wcDevReadQr(picture);
    if (text.isEmpty()) return {422, QStringLiteral("picture: no QR code could be read from it")};
    return pairFrom(wallet, text, QStringLiteral("picture"));
}

}  // namespace wc_dev_page_detail

QString wcDevReadQr(const QByteArray& picture) {
    namespace d = wc_dev_page_detail;
    if (picture.isEmpty() || picture.size() > d::kMaxPicture) return {};
    QBuffer buffer;
    buffer.setData(picture);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    // Goes by the bytes and not by a format name, because an upload may carry a wrong type or
    // none.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();  // from the header, before any pixels
    // A format whose header gives no size is refused too, since its memory use couldn't be bounded
    // before decoding.
    if (!size.isValid() || size.width() > d::kMaxSide || size.height() > d::kMaxSide) return {};
    const QImage image = reader.read();
    if (image.isNull()) return {};
    try {
        // Opaque 32-bit pixels; in memory (little endian) they read B, G, R, X.
        const QImage px = image.convertToFormat(QImage::Format_RGB32);
        // The view doesn't copy the pixels, so px has to stay alive until ReadBarcode returns. The
        // row length is passed along because it need not equal the width times four.
        ZXing::ImageView view(px.constBits(), px.width(), px.height(), ZXing::ImageFormat::BGRX,
                              static_cast<int>(px.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        const auto result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) return {};
        return QString::fromStdString(result.text());
    } catch (...) {
        // An exception from the decoder ends like a picture without a code, so callers have just
        // one failure to handle: the empty string.
        return {};
    }
}

// Walks from delimiter to delimiter. With boundary X, the body "--X", a Content-Disposition line
// naming "qr", a blank line, "DATA" and "--X--" gives "DATA" for "qr". A field that is present but
// empty gives an empty value, which is not the same as none.
std::optional<QByteArray> wcDevFormField(const QByteArray& contentType, const QByteArray& body, const QByteArray& name) {
    namespace d = wc_dev_page_detail;
    if (d::mediaType(contentType) != "multipart/form-data") return std::nullopt;
    const QByteArray boundary = d::headerParam(contentType, "boundary");
    if (boundary.isEmpty()) return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype headStart = body.indexOf("\r\n", at + delimiter.size());
        if (headStart < 0) return std::nullopt;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart);
        if (headEnd < 0) return std::nullopt;
        // Content ends only at a line break followed by the delimiter, so line breaks inside a
        // binary picture don't cut it short. That last break belongs to the delimiter and is left
        // out of the result.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return std::nullopt;  // the part never ends
        bool match = false;
        // Splitting at '\n' leaves a '\r' at the end of a line, which the trimming below takes
        // away.
        for (const QByteArray& line : body.mid(headStart + 2, headEnd - headStart - 2).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-disposition") continue;
            match = d::headerParam(line.mid(colon + 1).trimmed(), "name") == name;
        }
        if (match) return body.mid(headEnd + 4, next - headEnd - 4);
        // Steps over the line break so that the next round starts right on a delimiter. After the
        // closing "--X--" no further header block follows, and the search ends with none.
        at = next + 2;
    }
    return std::nullopt;
}

void installWcDevPage(TestPeer& peer, WcFakeWallet& wallet, const QString& relayUrl) {
    using namespace wc_dev_page_detail;
    peer.on(QStringLiteral("/dev/wallet"), [&wallet, relayUrl](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString act = q.queryItemValue(QStringLiteral("do"));
        Outcome outcome;
        // A URI in the query wins over anything in the body.
        if (const QString uri = q.queryItemValue(QStringLiteral("uri"), QUrl::FullyDecoded).trimmed(); !uri.isEmpty()) {
            outcome = pairFrom(wallet, uri, QStringLiteral("uri"));
        } else if (r.method == "POST") {
            const QByteArray type = r.header("content-type");
            if (mediaType(type).startsWith("image/") || mediaType(type) == "application/octet-stream") {
                outcome = pairFromPicture(wallet, r.body);
            } else if (const auto text = wcDevFormField(type, r.body, "uri"); text && !text->trimmed().isEmpty()) {
                outcome = pairFrom(wallet, QString::fromUtf8(text->trimmed()), QStringLiteral("uri"));
            } else if (const auto picture = wcDevFormField(type, r.body, "qr")) {
                outcome = pairFromPicture(wallet, *picture);
            } else {
                outcome = {400, QStringLiteral("nothing to pair: send a \"uri\" or a \"qr\" picture")};
            }
        }
        // Runs after the pairing, yet "uri" and "do" can be sent in one request: the dapp's
        // proposal arrives later through the event loop and meets the answer set here.
        if (act == QLatin1String("approve")) wallet.setProposalAnswer(WcFakeWallet::Proposal::approve);
        if (act == QLatin1String("reject")) {
            // Refuses the connection whichever way it is asked: a one-click request goes unanswered
            // and the proposal that comes with it is rejected.
            wallet.setProposalAnswer(WcFakeWallet::Proposal::reject);
            wallet.setAuthAnswer(WcFakeWallet::Auth::ignore);
        }
        if (act == QLatin1String("cacao")) wallet.setAuthAnswer(WcFakeWallet::Auth::cacao);
        if (act == QLatin1String("no_oca")) wallet.setAuthAnswer(WcFakeWallet::Auth::methodNotFound);
        if (act == QLatin1String("silent")) wallet.setSilent(true);
        if (act == QLatin1String("answer")) {
            // Silence ends first, so requests that come in later are answered directly; those held
            // so far are then answered in one go.
            wallet.setSilent(false);
            wallet.answerHeld();
        }
        if (act == QLatin1String("chain137")) wallet.emitChainChanged(Json("eip155:137"), 1);
        if (act == QLatin1String("delete")) wallet.deleteSession();
        QByteArray html = "<!doctype html><meta charset=utf-8><title>fake wallet</title><h1>Fake wallet</h1>";
        // The note can contain text from the request or from a QR code, so it is escaped before it
        // goes into the page.
        if (!outcome.note.isEmpty()) html += "<p id=outcome>" + esc(outcome.note) + "</p>";
        html += "<p>relay " + esc(relayUrl) + "<br>address " + esc(wallet.address()) + "<br>session " +
                esc(wallet.sessionTopic().isEmpty() ? QStringLiteral("none") : wallet.sessionTopic()) + "<br>held " +
                QByteArray::number(wallet.held()) + "</p>";
        html += "<form action='/dev/wallet'><textarea name=uri rows=4 cols=80 placeholder='wc:...'></textarea><br>"
                "<button>pair</button></form>";
        html += "<form action='/dev/wallet' method=post enctype=multipart/form-data>"
                "<input type=file name=qr accept='image/*'> <button>pair from a QR screenshot</button></form><p>";
        for (const char* a : {"approve", "reject", "cacao", "no_oca", "silent", "answer", "chain137", "delete"})
            html += QByteArray("<a href='?do=") + a + "'>" + a + "</a> ";
        html += "</p>";
        PeerReply reply = PeerReply::bytes(html, "text/html; charset=utf-8");
        reply.status = outcome.status;
        return reply;
    });
}

}  // namespace zk::peer
