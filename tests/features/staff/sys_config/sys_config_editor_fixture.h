// The configuration editor over the configuration peer, for the controller's
// and the page's tests.
#pragma once

#include "core/ready_task.h"
#include "features/staff/sys_config/sys_config_editor_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_config_peer.h"
#include "support/kit_fakes.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

// The same account is given its roles in SetUp() and used for the session in call(); with two
// different ones the peer would see a caller without roles.
inline const QString kAdminSn = QStringLiteral("100000000000000010");

// The editor over the configuration peer; the step-up answers the plan with
// the authenticator code, as the dialog would.
class SysConfigEditorTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    // Takes pointers to staff and auth, so it is declared after them: it is built last and
    // destroyed first. All share one clock, which moves only if a test changes now.
    peer::SysConfigPeer config{&staff, &auth, [this] { return now; }};
    QList<QList<JsonChange>> sheets;
    QList<bool> rollbackAsked;  // pendingEdits of each rollback question
    // Answers all three questions: saving changes, rolling back and discarding edits.
    bool confirm = true;
    QStringList toasts;
    test::ReplyGate replies;

    void SetUp() override {
        staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole});
        config.seed();
    }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kAdminSn;
        return Result::fromMap(config.answer(path, body, s).map);
    }
    // The peer answers a write at once; its reply reaches the page when replies lets it through.
    QCoro::Task<WriteOutcome<Json>> answer(QString path, Json body) {
        // The first try carries no code. If the peer asks for verification, the same body goes out
        // once more with the step and the demo code added; any failure left after that is a
        // refusal.
        Result r = call(path, body);
        if (r.key() == QLatin1String("verify.required")) {
            body["stepname"] = "totpcode";
            body["stepvalue"] = peer::AuthPeer::kDemoCode;
            r = call(path, body);
        }
        if (r.isFailure()) return readyTask(WriteOutcome<Json>::refused(r));
        // A success without a value becomes an empty object, so the controller gets a reply it
        // cannot read as a detail.
        return readyTask(WriteOutcome<Json>::done(r.value().value_or(Json::object())));
    }
    // A static function with parameters, because a coroutine keeps its parameters alive across a
    // suspension, while the captures of a lambda end with the lambda.
    static QCoro::Task<WriteOutcome<Json>> gated(test::ReplyGate* gate, QCoro::Task<WriteOutcome<Json>> answered) {
        // The peer has already stored the write by now; the gate holds back only the news of it.
        WriteOutcome<Json> reply = co_await answered;
        co_await gate->pass();
        co_return reply;
    }
    // Builds a fresh set on each call, so a test can wrap or replace single callbacks without
    // touching other editors.
    SysConfigEditorDeps deps() {
        SysConfigEditorDeps d;
        d.detail = [this](QString name) {
            return readyTask(call(QStringLiteral("/admin/sys/config/get"), Json{{"name", toStd(name)}}));
        };
        d.history = [this](QString name) {
            return readyTask(call(QStringLiteral("/admin/sys/config/history"), Json{{"name", toStd(name)}}));
        };
        d.stepUp = [this](QString path, Json body) {
            return gated(&replies, answer(std::move(path), std::move(body)));
        };
        d.confirmChanges = [this](QList<JsonChange> changes) {
            // Recorded before the answer, so a refused confirmation leaves its list here too.
            sheets << changes;
            return readyTask(confirm);
        };
        d.confirmRollback = [this](ConfigHistory, bool pending) {
            rollbackAsked << pending;
            return readyTask(confirm);
        };
        d.confirmDiscard = [this] { return readyTask(confirm); };
        d.toast = [this](QString t) { toasts << t; };
        return d;
    }
    std::unique_ptr<SysConfigEditorController> open(const char* name) {
        auto c = std::make_unique<SysConfigEditorController>(QString::fromLatin1(name), deps());
        // Waits for the item, so tests get an editor that is ready for edits.
        test::await(c->load());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that must return one.
        EXPECT_TRUE(c->value().detail()) << name;
        return c;
    }
};

}  // namespace zk
