/*
 * Loads the notice preferences and turns each switch into a new muted list, with m_state as what
 * the page reads after changed(). Both coroutines await the api and then check the object, the
 * closed flag and the load generation before they touch a member, so a late answer is dropped. A
 * toggle needs a load that has succeeded, because it starts from the stored list.
 */
#include "features/shop/shell/shop_notice_prefs_controller.h"

#include "repositories/shop/common/shop_notice_api.h"

#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

QList<ShopNoticePrefRow> shopNoticePrefRows(const QStringList& mutableCats) {
    static const QList<ShopNoticePrefRow> known{
        {QStringLiteral("promo"), QStringLiteral("shop_msg_promo"), QStringLiteral("shop_ntc_pref_promo_desc")},
        {QStringLiteral("bcast"), QStringLiteral("shop_ntc_pref_bcast"), QStringLiteral("shop_ntc_pref_bcast_desc")},
    };
    QList<ShopNoticePrefRow> out;
    // The outer loop runs over the server's list, so its order decides: {"bcast", "x", "promo"}
    // gives the bcast row, then promo, and "x" gives none.
    for (const QString& cat : mutableCats) {
        for (const ShopNoticePrefRow& row : known) {
            if (row.cat == cat) out.append(row);
        }
    }
    return out;
}

QStringList shopNoticeMuteAfter(const QStringList& mute, const QString& cat, bool on) {
    QStringList out = mute;
    // Removing first keeps the category from being listed twice: switching promo off with
    // {"promo"} stored gives {"promo"} again, switching it on gives {}.
    out.removeAll(cat);
    if (!on) out.append(cat);
    return out;
}

ShopNoticePrefsController::ShopNoticePrefsController(ShopNoticePagesDeps deps, QObject* parent)
    : QObject(parent), m_deps(shopNoticeDepsFilled(std::move(deps))) {}

ShopNoticePrefsController::~ShopNoticePrefsController() {
    close();
}

void ShopNoticePrefsController::close() {
    m_closed = true;
    m_gen.invalidate();
}

QCoro::Task<> ShopNoticePrefsController::load() {
    QPointer<ShopNoticePrefsController> self(this);
    const quint64 gen = m_gen.next();
    m_state.loading = true;
    m_state.failed = false;
    Q_EMIT changed();
    try {
        auto reading = m_deps.api->prefs();
        ShopNoticePrefs prefs = co_await reading;
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        m_state.prefs = std::move(prefs);
    } catch (...) {
        // A failure of an outdated load is dropped too; a current one leaves the earlier
        // preferences in place beside the error.
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        m_state.failed = true;
        m_state.error = std::current_exception();
    }
    m_state.loading = false;
    Q_EMIT changed();
}

void ShopNoticePrefsController::retry() {
    runDetached(load(), QStringLiteral("shop notice prefs"));
}

void ShopNoticePrefsController::tapToggle(const QString& cat, bool on) {
    runDetached(toggle(cat, on), QStringLiteral("shop notice pref"));
}

QCoro::Task<> ShopNoticePrefsController::toggle(QString cat, bool on) {
    if (!m_state.prefs || m_state.saving) co_return;
    QPointer<ShopNoticePrefsController> self(this);
    // Copied before the change below overwrites it; a failed write puts this copy back.
    const ShopNoticePrefs before = *m_state.prefs;
    const QStringList mute = shopNoticeMuteAfter(before.mute, cat, on);
    const quint64 gen = m_gen.current();
    m_state.saving = true;
    m_state.prefs = ShopNoticePrefs{mute, before.mutableCats};
    Q_EMIT changed();
    std::optional<ShopNoticePrefs> saved;
    try {
        auto saving = m_deps.api->prefs(mute);
        saved = co_await saving;
    } catch (...) {
        // The transport toasted the refusal.
    }
    if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
    m_state.prefs = saved ? *saved : before;
    m_state.saving = false;
    Q_EMIT changed();
}

}  // namespace zk
