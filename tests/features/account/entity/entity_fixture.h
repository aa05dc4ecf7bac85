// The entity pages over the test server's module, reached in-process through
// a repository that answers from EntityPeer; images go to ports that upload
// into the peer's file area (one upload may be made to fail) and record
// deletions; the "entity_doc" dictionary is a fake with the server's kinds.
#pragma once

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "features/account/entity/entity_deps.h"
#include "features/account/entity/entity_doc_controller.h"
#include "peer/auth_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"
#include "repositories/account/kyc/entity_repository.h"
#include "widgets/dict_service.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace zk::test {

namespace entity_fixture {

// Answers from the test server's module; one post of a path may be held until released.
class PeerEntityRepository : public EntityRepository {
public:
    PeerEntityRepository(peer::EntityPeer& entity, QString sn) : EntityRepository(nullptr), m_entity(entity), m_sn(std::move(sn)) {}

    QString holdPath;
    bool held = false;
    void release() { Q_EMIT m_gate.done(); }

    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        if (!holdPath.isEmpty() && path == holdPath) {
            holdPath.clear();
            held = true;
            co_await qCoro(&m_gate, &FlightSignal::done);
            held = false;
        }
        peer::SealedCall call;
        call.session.sn = m_sn;
        call.body = data.value_or(Json::object());
        co_return Result::fromMap(m_entity.answer(path, call).map);
    }

private:
    peer::EntityPeer& m_entity;
    QString m_sn;
    FlightSignal m_gate;
};

// The "entity_doc" dictionary as the server sends it: kinds 2 to 4 (kind 4's
// second type needs no expiry date), and a kind 1 and a kind 100 the form leaves out.
class FakeDict : public DictService {
public:
    FakeDict() {
        auto t = std::make_shared<DictTree>();
        t->name = QStringLiteral("entity_doc");
        auto kind = [](QString id, QString name, int type, QList<DictItem> children) {
            return DictItem{std::move(id), std::move(name), {}, {QStringLiteral("type:%1").arg(type)}, std::move(children)};
        };
        t->items = {kind("k1", "Person", 1, {{"101", "Card"}}),
                    kind("k2", "Sole trader", 2, {{"201", "Licence"}}),
                    kind("k3", "Company", 3, {{"301", "Certificate"}}),
                    kind("k4", "Society", 4, {{"401", "Registration"}, {"402", "Charter", {}, {QStringLiteral("noexp")}}}),
                    kind("k100", "Other", 100, {{"9001", "Paper"}})};
        m_tree = t;
    }
    std::shared_ptr<const DictTree> tree(const QString&) const override { return loaded ? m_tree : nullptr; }
    QCoro::Task<std::shared_ptr<const DictTree>> load(QString, bool) override {
        ++loads;
        if (fail) co_return std::shared_ptr<const DictTree>();
        loaded = true;
        co_return std::shared_ptr<const DictTree>(m_tree);  // a copy: co_return moves from an lvalue
    }
    const Rx<quint64>& revision() const override { return m_rev; }

    bool loaded = false;
    bool fail = false;
    int loads = 0;

private:
    std::shared_ptr<const DictTree> m_tree;
    Rx<quint64> m_rev{0};
};

peer::SealedCall callOf(const QString& sn, const Json& body) {
    peer::SealedCall call;
    call.session.sn = sn;
    call.body = body;
    return call;
}

struct Fixture {
    qint64 nowMs = 1'800'000'000'000;
    QString sn = QStringLiteral("100000000000000009");
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files{api, store};
    peer::AuthPeer auth{[this] { return nowMs; }};
    peer::EntityPeer entity{&auth, &files, [this] { return nowMs; }};
    PeerEntityRepository repo{entity, sn};
    FakeDict dict;
    QStringList toasts;
    QStringList removed;
    QStringList uploadNames;
    int uploads = 0;
    int failUpload = 0;  // the upload with this number (from 1) gives no key
    QList<QByteArray> wiped;  // copies of the buffers as they were zeroed
    int evicted = 0;
    QList<std::any> backs;
    bool answerYes = true;
    int picks = 0;
    int asked = 0;
    std::function<QCoro::Task<std::any>(RouteId, std::any)> openAndWait;
    std::function<QCoro::Task<std::optional<Result>>(QString, Json)> stepUp;
    int holds = 0, releases = 0;

    EntityDeps deps() {
        EntityDeps d;
        d.repo = &repo;
        d.dict = &dict;
        d.say = [this](const QString& text, MessageType) { toasts << text; };
        d.confirm = [this](QString, QString, QString, bool) -> QCoro::Task<bool> {
            ++asked;
            co_return answerYes;
        };
        d.openAndWait = keepCaptures([this](RouteId id, std::any arg) -> QCoro::Task<std::any> {
            if (openAndWait) co_return co_await openAndWait(id, std::move(arg));
            co_return std::any();
        });
        d.back = [this](std::any r) { backs << r; };
        d.stepUp = keepCaptures([this](QString path, Json data) -> QCoro::Task<std::optional<Result>> {
            if (stepUp) co_return co_await stepUp(std::move(path), std::move(data));
            co_return std::nullopt;
        });
        d.pick = [this]() -> QCoro::Task<std::optional<EntityPicked>> {
            ++picks;
            co_return EntityPicked{QByteArray(64, char('A' + picks % 26)), QStringLiteral("doc.png"), QStringLiteral("png")};
        };
        // Stands in for the sealing upload: the store gets other bytes than the picked buffer.
        d.upload = [this](QByteArray bytes, QString, QString name) -> QCoro::Task<QString> {
            ++uploads;
            uploadNames << name;
            if (uploads == failUpload) co_return QString();
            peer::PeerFile f = peer::PeerFile::of(QStringLiteral("entity"), sn);
            f.name = name;
            f.committed = true;
            QByteArray sealed(bytes.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i) sealed[i] = char(bytes[i] ^ 0x5a);
            co_return files.seed(f, sealed);
        };
        d.remove = [this](QString key) -> QCoro::Task<bool> {
            removed << key;
            co_return true;
        };
        d.evictPreview = [this](const QByteArray&) { ++evicted; };
        d.wipe = [this](QByteArray& b) {
            QByteArray copy = b;  // shares the buffer, so it shows the zeros
            keybytes::wipe(b);
            wiped << copy;
        };
        d.askLeave = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return answerYes;
        };
        d.holdSecure = [this](QString tag, std::function<bool()>) -> std::function<void()> {
            EXPECT_EQ(tag, QStringLiteral("entity_doc"));
            ++holds;
            return [this] { ++releases; };
        };
        return d;
    }

    // A filled new application: kind 3, its certificate, Malaysia, the four texts and a date.
    void fillNew(EntityDocController& doc) {
        doc.onPickKind(3);
        doc.onPickDocType(QStringLiteral("301"));
        doc.onPickCountry(QStringLiteral("MY"));
        doc.setText(EntityDocText::name, QStringLiteral(" Kinabalu Foods Sdn Bhd "));
        doc.setText(EntityDocText::regno, QStringLiteral("201901000001"));
        doc.setText(EntityDocText::rep, QStringLiteral("Mei Tan"));
        doc.setText(EntityDocText::addr, QStringLiteral("1 Jalan Gaya, Kota Kinabalu"));
        doc.onExpire(QDate(2031, 3, 5));
    }
};

}  // namespace entity_fixture

}  // namespace zk::test
