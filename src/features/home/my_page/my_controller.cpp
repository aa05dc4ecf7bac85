/*
 * Keeps the "My" page's texts and tier in step with the session's account. A translated
 * placeholder stands in for a missing name or number, first from the constructor and later through
 * retranslate. onInit shows what the session already holds and then starts loadMy; a pull runs the
 * same loadMy after a pause, and apply copies the account into the observable fields.
 */
#include "features/home/my_page/my_controller.h"

#include "core/clock.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "widgets/avatar_controller.h"

#include <QHashFunctions>
#include <QPointer>

namespace zk {

size_t qHash(const UserTier& t, size_t seed) { return qHashMulti(seed, t.type, t.rank, t.pro); }

QString myFriendQr(const QString& sn) { return QStringLiteral("im:friend:") + sn; }

namespace my_controller_detail {

QCoro::Task<bool> notReloaded() { co_return false; }

MyDeps withDefaults(MyDeps d) {
    // An empty account makes apply leave the placeholders standing.
    if (!d.account) d.account = [] { return MyAccount{}; };
    if (!d.refreshMy) d.refreshMy = &notReloaded;
    if (!d.timers) d.timers = TimeSource::system().oneShot;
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
    m_avatar = m_deps.avatar;
    apply();
    launch(loadMy());
}

void MyController::retranslate() {
    const MyAccount a = m_deps.account();
    if (a.name.isEmpty()) m_name.set(zk::tr(QStringLiteral("nick")));
    if (a.sn.isEmpty()) m_sn.set(zk::tr(QStringLiteral("sn")));
}

void MyController::apply() {
    const MyAccount a = m_deps.account();
    // The placeholders stay until the session holds a value.
    if (!a.sn.isEmpty()) m_sn.set(a.sn);
    if (!a.name.isEmpty()) m_name.set(a.name);
    // Unlike name and number, the remark has no placeholder, so an empty one clears the old text.
    m_remark.set(a.remark);
    m_tier.set(UserTier{saturatedInt(a.type), saturatedInt(a.rank), a.pro != 0});
}

QCoro::Task<> MyController::loadMy() {
    // The controller may be deleted while the reload is awaited, so self is checked before any
    // member is touched.
    QPointer<MyController> self(this);
    auto call = m_deps.refreshMy();
    const bool fresh = co_await call;
    if (!self || isClosed()) co_return;
    if (fresh) apply();
}

void MyController::openQrCode() {
    if (m_deps.openQrCode) launch(m_deps.openQrCode());
}

void MyController::onRefresh() {
    QPointer<MyController> self(this);
    // Storing the new timer destroys the one left by an earlier pull.
    m_pull = m_deps.timers(500, [self] {
        if (self && !self->isClosed()) self->launch(self->loadMy());
    });
}

}  // namespace zk
