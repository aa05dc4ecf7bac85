/*
 * Gives staff a desk for identity reviews and ties three peers together. Once seedDesk() has run,
 * a commit in KycPeer files a flow instance, and the flow's executor or rejecter hands the staff
 * decision back through decide(). answer() serves the detail call, which hands out file tokens,
 * and the file call, which turns a token into an image; both find the filing in m_filed by
 * instance id. The peers are used through plain pointers, so they must stay alive while the desk
 * is in use.
 */
#include "peer/kyc_review_peer.h"

#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/kyc_peer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zk::peer {

namespace kyc_review_peer_detail {

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

}  // namespace kyc_review_peer_detail

KycReviewPeer::KycReviewPeer(AdminPeer* staff, KycPeer* kyc, FlowPeer* flow) : m_staff(staff), m_kyc(kyc), m_flow(flow) {}

QByteArray KycReviewPeer::specimen(const QString& slot, bool large) {
    const QSize size = large ? QSize(3264, 2448) : slot == QLatin1String("face") ? QSize(960, 400) : QSize(856, 540);
    QImage img(size, QImage::Format_RGB32);
    img.fill(slot == QLatin1String("face") ? QColor(0xe8, 0xd8, 0xc8) : QColor(0xd6, 0xe6, 0xf2));
    // Shapes only: the peer may run without fonts.
    QPainter p(&img);
    p.setPen(QPen(QColor(0x20, 0x40, 0x60), std::max(2, size.height() / 120)));
    p.drawRect(img.rect().adjusted(8, 8, -9, -9));
    // Positions come from the height, so the drawing scales: at 856 x 540 the bars start at x 405,
    // are 316 wide and about 67 apart. The width must exceed the height, or the bars have no width
    // left.
    const int h = size.height();
    p.setBrush(QColor(0x9a, 0xb0, 0xc4));
    p.drawEllipse(QRect(h / 8, h / 5, h / 2, h * 3 / 5));
    for (int i = 0; i < 5; ++i) p.drawRect(QRect(h * 3 / 4, h / 5 + i * h / 8, size.width() - h, h / 20));
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

QString KycReviewPeer::file(const QString& sn, Filed filed, const QString& title) {
    const QString id = m_flow->addInstance(QStringLiteral("kyc_review"), title, 0, sn);
    FlowPeer::Instance* inst = m_flow->instance(id);
    inst->view = QStringLiteral("kyc_detail");
    inst->data = Json{{"kyc", Json{{"sn", toStd(sn)}}}};
    // One staff decision ends the review.
    if (inst->nodes.size() > 1) inst->nodes.erase(inst->nodes.begin() + 1, inst->nodes.end());
    m_filed.insert(id, std::move(filed));
    return id;
}

void KycReviewPeer::seedDesk(const QString& starter) {
    m_kyc->fileReview = [this](const QString& sn) {
        Filed f;
        f.sn = sn;
        f.detail = m_kyc->submission(sn).value_or(Json::object());
        const int doctype = f.detail.value("doctype", 0);
        // For type 2 the back is left out of the slots, so the detail call makes no token for it,
        // though kyc-save-doc asked for both photos.
        f.slots = doctype == 2 ? QStringList{QStringLiteral("front"), QStringLiteral("face")}
                               : QStringList{QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("face")};
        return file(sn, std::move(f), QStringLiteral("KYC of ") + QString::fromStdString(f.detail.value("realname", std::string())));
    };
    // Copied into the two handlers below, which outlive this call. Code 4 sends the user back to
    // the face (step 2), other codes to the document (step 1); on a pass decide() uses neither
    // number.
    const auto passOrReject = [this](FlowPeer::Instance& inst, bool pass, int code) {
        const QString sn = QString::fromStdString(inst.data.value("kyc", Json::object()).value("sn", std::string()));
        m_kyc->decide(sn, pass, code, code == 4 ? 2 : 1);
    };
    m_flow->executors[QStringLiteral("kyc_review")] = [passOrReject](FlowPeer::Instance& inst) {
        passOrReject(inst, true, 0);
        return true;
    };
    m_flow->rejecters[QStringLiteral("kyc_review")] = [passOrReject](FlowPeer::Instance& inst, int code) {
        passOrReject(inst, false, code);
    };
    const auto seeded = [](const char* name, int doctype) {
        return Json{{"sn", "100000000000000051"}, {"country", "MY"},        {"realname", name},
                    {"idno", "900101-14-5566"},   {"birthday", "1990-01-01"}, {"expire", "2032-06-30"},
                    {"attempts", 2},              {"doctype", doctype},     {"faceactions", Json::array({"blink", "mouth"})}};
    };
    // Filed with an empty sn, so answer() shows specimens instead of uploads, here with a large
    // front picture.
    Filed noBack{seeded("Nur Aina", 1), {QStringLiteral("front"), QStringLiteral("face")}, true, {}};
    backless = file(starter, noBack, QStringLiteral("KYC of Nur Aina"));
    Filed moved{seeded("Lim Wei", 1), {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("face")}, false, {}};
    changed = file(starter, moved, QStringLiteral("KYC of Lim Wei"));
    // Marks the filing so that its detail call is refused as changed.
    m_changed.insert(changed);
}

SealedReply KycReviewPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = kyc_review_peer_detail;
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/admin/kyc/file")) {
        // A token leads to one instance and one slot; reading does not use it up.
        const auto it = m_tokens.constFind(QString::fromStdString(body.value("token", std::string())));
        if (it == m_tokens.constEnd()) return d::failure("verify.kyc_file_gone", "no such file");
        SealedReply r = SealedReply::success(Json::object());
        const Filed filed = m_filed.value(it->first);
        // An account's own upload comes first. The specimen fills in when the filing has no
        // account or photo() gives none, as it does for the face slot.
        const std::optional<QByteArray> uploaded =
            filed.sn.isEmpty() ? std::nullopt : m_kyc->photo(filed.sn, it->second);
        r.blobs = {uploaded ? *uploaded : specimen(it->second, it->second == QLatin1String("front") && filed.large)};
        return r;
    }
    const QString instid = QString::fromStdString(body.value("instid", std::string()));
    const FlowPeer::Instance* inst = m_flow->instance(instid);
    const auto filed = m_filed.constFind(instid);
    // An instance that was not filed here is missing from m_filed and is reported as not found,
    // before its state is looked at.
    if (!inst || filed == m_filed.constEnd()) return d::failure("verify.kyc_not_found", "no such review");
    if (inst->state != 1) return d::failure("verify.kyc_not_pending", "the review is over");
    if (m_changed.contains(instid)) return d::failure("verify.kyc_changed", "the submission changed after it was filed");
    // A copy, so the tokens added below do not end up in the filed detail.
    Json value = filed->detail;
    Json files = Json::object();
    // Fresh tokens on every read, as the server's are short-lived.
    for (const QString& slot : filed->slots) {
        // The running number keeps tokens apart: with the counter at 0, instance "7" and slot
        // "front" give "kyc7_front_1".
        const QString token = QStringLiteral("kyc%1_%2_%3").arg(instid, slot).arg(++m_nextToken);
        m_tokens.insert(token, {instid, slot});
        files[toStd(slot)] = toStd(token);
    }
    value["files"] = files;
    return SealedReply::success(value);
}

void KycReviewPeer::install(TestPeer& api) {
    for (const char* path : {"/admin/kyc/detail", "/admin/kyc/file"}) {
        // The handler copies this string, since it runs after the loop has ended.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
