#include "features/my_page/my_controller.h"

#include "core/clock.h"
#include "core/translator.h"
#include "services/auth/auth_service.h"
#include "widgets/avatar_controller.h"

#include <QHashFunctions>
#include <QPointer>

namespace zk {

size_t qHash(const UserTier& t, size_t seed) { return qHashMulti(seed, t.type, t.rank, t.pro); }

QString myFriendQr(const QString& sn) { return QStringLiteral("im:friend:") + sn; }

namespace my_controller_detail {

MyDeps withDefaults(MyDeps d) {
    if (!d.account) {
        d.account = [] {
            MyAccount a;
            if (auto* auth = tryFind<AuthService>()) {
                const UserSafeStore& u = auth->userSafe();
                a = MyAccount{u.sn, u.name, u.remark, u.type, u.rank, u.pro};
            }
            return a;
        };
    }
    if (!d.refreshMy) {
        d.refreshMy = []() -> QCoro::Task<bool> {
            auto* auth = tryFind<AuthService>();
            if (!auth) co_return false;
            auto call = auth->refreshMy();
            co_return co_await call;
        };
    }
    if (!d.timers) {
        const TimeSource* time = tryFind<TimeSource>();
        d.timers = time ? time->oneShot : TimeSource::system().oneShot;
    }
    return d;
}

}  // namespace my_controller_detail

MyController::MyController(MyDeps deps, QObject* parent)
    : BaseController(parent),
      m_deps(my_controller_detail::withDefaults(std::move(deps))),
      m_name(zk::tr(QStringLiteral("nick"))),
      m_sn(zk::tr(QStringLiteral("sn"))) {}

void MyController::onInit() {
    BaseController::onInit();
    m_avatar = &AvatarController::shared();
    apply();
    launch(loadMy());
}

void MyController::apply() {
    const MyAccount a = m_deps.account();
    // The placeholders stay until the session holds a value.
    if (!a.sn.isEmpty()) m_sn.set(a.sn);
    if (!a.name.isEmpty()) m_name.set(a.name);
    m_remark.set(a.remark);
    m_tier.set(UserTier{int(a.type), int(a.rank), a.pro != 0});
}

QCoro::Task<> MyController::loadMy() {
    QPointer<MyController> self(this);
    auto call = m_deps.refreshMy();
    const bool fresh = co_await call;
    if (!self || isClosed()) co_return;
    if (fresh) apply();
}

void MyController::onRefresh() {
    QPointer<MyController> self(this);
    m_pull = m_deps.timers(500, [self] {
        if (self && !self->isClosed()) self->launch(self->loadMy());
    });
}

}  // namespace zk
