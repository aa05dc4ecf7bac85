/*
 * Keeps the user's pay methods as two lists, banks and QR codes, and carries out what the page
 * asks of them. load() is the one place that fills the lists from the server; the other actions
 * run it again once the server has accepted a change or refused an order. After a co_await, an
 * action checks that the controller still exists and is open before it touches a member. m_busy
 * lets one default or removal run at a time, while orders have their own pair of flags.
 */
#include "features/money/balance/paymethod/pm_list_controller.h"

#include "core/translator.h"
#include "widgets/dict_options.h"
#include "widgets/dict_service.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <typeinfo>

namespace zk {

namespace pm_list_controller_detail {

// The sort is stable: methods with equal seq keep the order they arrived in, so load() and
// fullOrder() get the same sequence from the same items.
QList<BalancePayMethod> bySeq(QList<BalancePayMethod> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const BalancePayMethod& a, const BalancePayMethod& b) { return a.seq < b.seq; });
    return items;
}

}  // namespace pm_list_controller_detail

// m_api is made from m_deps, not from deps, which has been moved from by then; this relies on
// m_deps being declared before m_api.
PmListController::PmListController(PayMethodPageDeps deps, bool bankOnly, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api()), m_bankOnly(bankOnly) {}

PmListController::~PmListController() = default;

void PmListController::onInit() {
    BaseController::onInit();
    retranslate();
    loadQrKindDict(m_deps.dict ? m_deps.dict() : nullptr);
    reload();
}

void PmListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void PmListController::retranslate() {
    updateTitle(zk::tr(m_bankOnly ? QStringLiteral("balance_cards") : QStringLiteral("balance_methods")));
}

bool PmListController::kyc() const { return m_data() && m_data()->kyc; }

int PmListController::total() const { return int(m_banks().size() + m_qrs().size()); }

bool PmListController::atLimit() const { return m_data() && total() >= m_data()->max; }

PayMethodAddArgs PmListController::addArgs() const { return {m_data() ? m_data()->holder : QString()}; }

qint64 PmListController::nowSec() const { return m_deps.clock ? m_deps.clock() : 0; }

// The time at which a new default takes effect, or 0 when none is waiting: with at = 160 it gives
// 160 at second 100 and 0 from second 160 on.
qint64 PmListController::pendingDefault() const {
    if (!m_data()) return 0;
    const qint64 at = m_data()->defaultEffectiveAt;
    return nowSec() < at ? at : 0;
}

QCoro::Task<> PmListController::load() {
    namespace d = pm_list_controller_detail;
    // Only an answer whose ticket is still current is used, so a slow older load can't overwrite a
    // newer one; onClose() makes the ticket stale.
    const quint64 ticket = m_gen.next();
    if (!m_data()) m_phase.set(PmListPhase::loading);
    QPointer<PmListController> self = this;
    try {
        auto call = m_api.methods();
        BalancePayMethodList answer = co_await call;
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        const QList<BalancePayMethod> sorted = d::bySeq(answer.items);
        QList<BalancePayMethod> banks, qrs;
        for (const BalancePayMethod& m : sorted) (m.bank() ? banks : qrs).append(m);
        m_banks.set(std::move(banks));
        m_qrs.set(std::move(qrs));
        m_data.set(std::move(answer));
        m_phase.set(PmListPhase::ready);
    } catch (const std::exception& error) {
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        if (!dynamic_cast<const BalanceApiError*>(&error))
            qDebug().noquote() << QStringLiteral("balance.paymethod: ") + QString::fromUtf8(typeid(error).name());
        // Without data the page has nothing but the error to show; with data the old list stays
        // and only a message is given.
        if (!m_data())
            m_phase.set(PmListPhase::error);
        else if (m_deps.say)
            m_deps.say(zk::tr(QStringLiteral("msg_load_failed")));
    }
}

void PmListController::reorder(bool bank, int oldIndex, int newIndex) {
    const Rx<QList<BalancePayMethod>>& source = bank ? m_banks : m_qrs;
    QList<BalancePayMethod> list = source();
    if (oldIndex < 0 || oldIndex >= list.size() || oldIndex == newIndex) return;
    const BalancePayMethod moved = list.takeAt(oldIndex);
    // takeAt has shortened the list, so size() is the place after the last item: moving A in A, B,
    // C to 2 leaves B, C and inserts at 2, giving B, C, A.
    list.insert(std::clamp<qsizetype>(newIndex, 0, list.size()), moved);
    (bank ? m_banks : m_qrs).set(std::move(list));
    // One order on its way at a time; moves made meanwhile are sent as the
    // latest full order once it has answered, so the server never ends on an
    // older one.
    if (m_sorting) {
        m_sortAgain = true;
        return;
    }
    launch(sendOrder());
}

QCoro::Task<> PmListController::sendOrder() {
    QPointer<PmListController> self = this;
    m_sorting = true;
    bool failed = false;
    // A failed order that moves have overtaken is followed by the latest one:
    // only when the latest fails does the server's order come back.
    do {
        // Cleared before sending, so a move made during the wait sets it again. fullOrder() is
        // read afresh each round, so three such moves cost one more order, not three.
        m_sortAgain = false;
        failed = false;
        try {
            co_await m_api.sortMethods(fullOrder());
        } catch (const std::exception&) {
            failed = true;
        }
        if (!self || isClosed()) co_return;
    } while (m_sortAgain);
    m_sorting = false;
    m_sortAgain = false;
    if (failed) co_await load();
}

// Walks the saved order and refills each place from the list of its own kind, so a move among
// banks leaves the QR places alone: saved b1, q1, b2 with the banks swapped gives b2, q1, b1.
QStringList PmListController::fullOrder() const {
    namespace d = pm_list_controller_detail;
    const QList<BalancePayMethod> slots = m_data() ? d::bySeq(m_data()->items) : QList<BalancePayMethod>{};
    const QList<BalancePayMethod>& banks = m_banks();
    const QList<BalancePayMethod>& qrs = m_qrs();
    qsizetype nextBank = 0, nextQr = 0;
    QStringList out;
    for (const BalancePayMethod& slot : slots) {
        if (slot.bank())
            out << (nextBank < banks.size() ? banks[nextBank++].pmid : slot.pmid);
        else
            out << (nextQr < qrs.size() ? qrs[nextQr++].pmid : slot.pmid);
    }
    return out;
}

bool PmListController::canSetDefault(const BalancePayMethod& method) const {
    return !method.isDefault && nowSec() >= method.coolUntil && !method.invalid;
}

QCoro::Task<> PmListController::runSetDefault(BalancePayMethod method) {
    if (!m_busy().isEmpty() || !canSetDefault(method)) co_return;
    QPointer<PmListController> self = this;
    // Held until the reload has finished, so no second default or removal starts from the list
    // shown before this one.
    m_busy.set(method.pmid);
    try {
        const bool done = co_await m_api.setDefaultMethod(method.pmid);
        if (done && self && !isClosed()) {
            if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("balance_pm_default_done")));
            co_await load();
        }
    } catch (const std::exception&) {
    }
    if (self && !isClosed()) m_busy.set(QString());
}

QCoro::Task<> PmListController::runRemove(BalancePayMethod method) {
    if (!m_busy().isEmpty()) co_return;
    QPointer<PmListController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("balance_pm_delete_title"));
    args.content = zk::tr(QStringLiteral("balance_pm_delete_desc"));
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    if (!m_deps.confirm) co_return;
    auto asked = m_deps.confirm(std::move(args));
    const bool yes = co_await asked;
    // m_busy is checked again because it isn't set while the dialog is open, and another change
    // may have begun meanwhile.
    if (!yes || !self || isClosed() || !m_busy().isEmpty()) co_return;
    m_busy.set(method.pmid);
    try {
        const bool done = co_await m_api.removeMethod(method.pmid);
        if (done && self && !isClosed()) {
            if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("balance_pm_removed")));
            co_await load();
        }
    } catch (const std::exception&) {
    }
    if (self && !isClosed()) m_busy.set(QString());
}

QCoro::Task<> PmListController::openAdd(RouteId route) {
    if (!kyc() || atLimit() || !m_deps.navigate) co_return;
    QPointer<PmListController> self = this;
    const std::any result = co_await m_deps.navigate(route, addArgs());
    // The pointer form of any_cast gives null instead of throwing when the page returned nothing
    // or another type; only a true answer reloads.
    const bool* saved = std::any_cast<bool>(&result);
    if (saved && *saved && self && !isClosed()) co_await load();
}

void PmListController::openKyc() const {
    if (m_deps.open) m_deps.open(RouteId::mainIdentityVerify, {});
}

void PmListController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::balance, {});
}

void loadQrKindDict(DictService* dict) {
    if (dict) startDictLoad(QStringLiteral("balance_qr_kind"));
}

QString pmQrKindName(DictService* dict, qint64 kind) {
    if (!dict) return {};
    // Ids are looked up as decimal text, kind 3 as "3". A missing tree gives an empty name, for
    // which the QR form shows the number.
    const std::shared_ptr<const DictTree> tree = dict->tree(QStringLiteral("balance_qr_kind"));
    if (!tree) return {};
    const std::optional<DictItem> item = dictFindItem(tree->items, QString::number(kind));
    return item ? item->name : QString();
}

}  // namespace zk
