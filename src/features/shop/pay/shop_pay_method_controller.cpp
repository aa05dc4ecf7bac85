/*
 * Reads the store, its store-wide methods and, for a location, that location's rows into one
 * ShopPayPageState, and turns the page's intents into server writes. An intent launches a run*
 * coroutine that checks owner and busy and hands its write to run(), which sets busy, awaits the
 * write and loads again. The add and note sheets save by themselves and lead straight to load().
 * Reordering takes its own path through sendOrder(), with m_sorting and m_order telling load() to
 * keep the moved order meanwhile.
 */
#include "features/shop/pay/shop_pay_method_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "services/shop/pay/shop_pay_api.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_pay_method_controller_detail {

// A ShopPayError brings its own text for the page; another std::exception gives the general load
// message, so its what() isn't shown.
QString errorText(const std::exception& error) {
    if (const auto* pay = dynamic_cast<const ShopPayError*>(&error)) return pay->text();
    return zk::tr(QStringLiteral("msg_load_failed"));
}

bool live(const ShopPayMethod& m) {
    return m.state != 0;
}

}  // namespace shop_pay_method_controller_detail

// An empty locationid is stored as "0", the value locationMode() compares with, so a page opened
// without a location is in store mode.
ShopPayMethodController::ShopPayMethodController(ShopPayMethodDeps deps, QString merchantid, QString locationid,
                                                 QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_merchantid(std::move(merchantid)),
      m_locationid(locationid.isEmpty() ? QStringLiteral("0") : std::move(locationid)) {}

void ShopPayMethodController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopPayMethodController::onClose() {
    m_gen.invalidate();
    m_locGen.invalidate();
    BaseController::onClose();
}

void ShopPayMethodController::retranslate() {
    updateTitle(zk::tr(locationMode() ? QStringLiteral("shoppay_store_title") : QStringLiteral("shoppay_title")));
}

void ShopPayMethodController::update(const std::function<void(ShopPayPageState&)>& change) {
    ShopPayPageState s = m_state.get();
    change(s);
    m_state.set(std::move(s));
}

// False until the store has been read, which keeps the owner's actions shut during the first load.
bool ShopPayMethodController::owner() const {
    const auto& store = m_state.get().store;
    return store && store->owner;
}

bool ShopPayMethodController::kycOk() const {
    const ShopPayPageState& s = m_state.get();
    return (s.store && s.store->official) || shopKycSufficient(s.storeList.kyc);
}

// Rows of state 0 don't count towards the limit because load() has dropped them: 29 rows allow one
// more, 30 don't.
bool ShopPayMethodController::canAdd() const {
    const ShopPayPageState& s = m_state.get();
    return owner() && kycOk() && s.storeList.methods.size() < kMaxMethods && !s.busy;
}

bool ShopPayMethodController::featureOn(const QString& flag) const {
    return m_deps.featureOn && m_deps.featureOn(flag);
}

qint64 ShopPayMethodController::nowMs() const {
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

bool ShopPayMethodController::switchEnabled(const ShopPayMethod& row) const {
    if (!owner() || m_state.get().busy) return false;
    // The owner can switch off a row that is on even when the identity check or the wallet flag
    // would forbid switching it on.
    if (row.state == 1) return true;
    // Switching on needs the identity check, the wallet for crypto, and a new binding for a QR code.
    if (!kycOk()) return false;
    if (row.method == 3 && !featureOn(QStringLiteral("wallet"))) return false;
    return row.method != 5;
}

bool ShopPayMethodController::noteEditable(const ShopPayMethod& row) const {
    return shopPayNoteEditable(row, owner()) && !m_state.get().busy;
}

QList<ShopPayMethod> ShopPayMethodController::takeable() const {
    QList<ShopPayMethod> out;
    for (const ShopPayMethod& m : m_state.get().storeList.methods)
        if (m.state == 1) out.append(m);
    return out;
}

// Matches on refPmid, not on the row's own pmid. If location row 12 has refPmid 7, refOf("7")
// gives row 12, and a removal must send 12 with its version.
std::optional<ShopPayMethod> ShopPayMethodController::refOf(const QString& pmid) const {
    for (const ShopPayMethod& m : m_state.get().locList.methods)
        if (m.refPmid == pmid && m.state != 0) return m;
    return std::nullopt;
}

QList<ShopPayMethod> ShopPayMethodController::ownRows() const {
    QList<ShopPayMethod> out;
    for (const ShopPayMethod& m : m_state.get().locList.methods)
        if (m.isStoreRow() && m.state != 0) out.append(m);
    return out;
}

// Sorts by position in m_order. Rows the order doesn't know share the key m_order.size() and go
// last, where the stable sort keeps the server's sequence. With order C, A and loaded rows A, B, C
// the keys are 1, 2, 0, giving C, A, B.
QList<ShopPayMethod> ShopPayMethodController::inPendingOrder(QList<ShopPayMethod> rows) const {
    if (!m_sorting || m_order.isEmpty()) return rows;
    std::stable_sort(rows.begin(), rows.end(), [this](const ShopPayMethod& a, const ShopPayMethod& b) {
        const qsizetype ia = m_order.indexOf(a.pmid), ib = m_order.indexOf(b.pmid);
        return (ia < 0 ? m_order.size() : ia) < (ib < 0 ? m_order.size() : ib);
    });
    return rows;
}

QCoro::Task<> ShopPayMethodController::load() {
    namespace d = shop_pay_method_controller_detail;
    if (!m_deps.api) co_return;
    // A newer load makes this ticket stale; the older one then stops silently and leaves loading
    // for the newer to clear.
    const quint64 ticket = m_gen.next();
    update([](ShopPayPageState& s) {
        s.loading = true;
        s.error.reset();
    });
    QPointer<ShopPayMethodController> self = this;
    try {
        ShopPayApi* api = m_deps.api;
        auto readStore = api->store(m_merchantid);
        const ShopPayStore store = co_await readStore;
        // self is tested first, since the other two checks read members of an object that may have
        // been destroyed during the wait.
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        auto readAll = api->list(m_merchantid, QStringLiteral("0"));
        ShopPayList all = co_await readAll;
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        ShopPayList here;
        if (locationMode()) {
            auto readHere = api->list(m_merchantid, m_locationid);
            here = co_await readHere;
            if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        }
        QList<ShopPayMethod> storeWide;
        for (const ShopPayMethod& m : all.methods)
            if (!m.isStoreRow() && d::live(m)) storeWide.append(m);
        // Without this a reload during a sort would make the moved rows jump back.
        all.methods = inPendingOrder(std::move(storeWide));
        bool own = false;
        for (const ShopPayMethod& m : here.methods) own = own || (m.isStoreRow() && d::live(m));
        // Set together after the last read, so a failure in any of them leaves the earlier store
        // and lists in place beside the error.
        update([&](ShopPayPageState& s) {
            s.store = store;
            s.storeList = std::move(all);
            s.locList = std::move(here);
            // A live own row raises narrow, but having none doesn't lower it: the owner may have
            // chosen narrow without taking a method over yet, and that choice exists only in this
            // state. Code that removes the last own row must clear the flag itself.
            s.narrow = s.narrow || own;
            s.loading = false;
        });
    } catch (const std::exception& error) {
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        const QString text = d::errorText(error);
        update([&](ShopPayPageState& s) {
            s.loading = false;
            s.error = text;
        });
        co_return;
    }
    // The locations come after the store because their language is taken from it. A failed read
    // leaves them unset, so the next load tries again.
    if (!locationMode() && !m_state.get().locations) co_await loadLocations();
}

QCoro::Task<> ShopPayMethodController::loadLocations() {
    namespace d = shop_pay_method_controller_detail;
    if (!m_deps.api) co_return;
    const quint64 ticket = m_locGen.next();
    update([](ShopPayPageState& s) { s.locError.reset(); });
    const auto& store = m_state.get().store;
    const QString lang = store ? store->lang : QStringLiteral("zh");
    QPointer<ShopPayMethodController> self = this;
    try {
        auto read = m_deps.api->locations(m_merchantid, lang);
        QList<ShopPayLocation> list = co_await read;
        if (!self || isClosed() || !m_locGen.isCurrent(ticket)) co_return;
        update([&](ShopPayPageState& s) { s.locations = std::move(list); });
    } catch (const std::exception& error) {
        if (!self || isClosed() || !m_locGen.isCurrent(ticket)) co_return;
        const QString text = d::errorText(error);
        update([&](ShopPayPageState& s) { s.locError = text; });
    }
}

// The action is a by-value parameter, so the closure and its captures live in this frame until the
// write ends. If busy is set the action is dropped, not queued. Callers may have waited for a
// dialog since their own busy check, so it is repeated here.
QCoro::Task<> ShopPayMethodController::run(std::function<QCoro::Task<>()> action) {
    if (m_state.get().busy) co_return;
    QPointer<ShopPayMethodController> self = this;
    update([](ShopPayPageState& s) { s.busy = true; });
    try {
        co_await action();
    } catch (...) {
        // A write that throws frees the page and passes the exception on without a reload.
        if (self && !isClosed()) update([](ShopPayPageState& s) { s.busy = false; });
        throw;
    }
    if (!self || isClosed()) co_return;
    update([](ShopPayPageState& s) { s.busy = false; });
    co_await load();
}

// Shows the move at once, then sends the whole order. newIndex applies after the row is taken out:
// in A, B, C, D, moving 0 to 2 leaves B, C, D and gives B, C, A, D. An index of 9 is clamped to 3
// and puts the row last.
void ShopPayMethodController::reorder(int oldIndex, int newIndex) {
    QList<ShopPayMethod> rows = m_state.get().storeList.methods;
    if (oldIndex == newIndex || oldIndex < 0 || oldIndex >= rows.size()) return;
    const ShopPayMethod moved = rows.takeAt(oldIndex);
    rows.insert(std::clamp<qsizetype>(newIndex, 0, rows.size()), moved);
    m_order.clear();
    for (const ShopPayMethod& m : rows) m_order << m.pmid;
    update([&](ShopPayPageState& s) { s.storeList.methods = std::move(rows); });
    // One order on its way at a time; moves made meanwhile go as the latest
    // full order once it has answered, so the server never ends on an older one.
    if (m_sorting) {
        m_sortAgain = true;
        return;
    }
    launch(sendOrder());
}

QCoro::Task<> ShopPayMethodController::sendOrder() {
    if (!m_deps.api) co_return;
    QPointer<ShopPayMethodController> self = this;
    // Set before the first wait. A QCoro task starts running when called, so the next reorder()
    // already finds the flag up.
    m_sorting = true;
    bool refused = false;
    // Moves made during a request only set m_sortAgain, and another round sends the newest order.
    // If orders 2 and 3 are made while 1 is out, the server gets 1 and then 3.
    do {
        m_sortAgain = false;
        const QStringList ids = m_order;
        auto sending = m_deps.api->sort(m_merchantid, ids);
        const Result answer = co_await sending;
        if (!self || isClosed()) co_return;
        // An order that later moves overtook is followed by theirs; only the latest one's refusal counts.
        refused = !answer.isSuccess();
    } while (m_sortAgain);
    // Must be cleared before the reload, or inPendingOrder() would lay the refused order over the
    // server's rows again. After a success the page already shows the right order.
    m_sorting = false;
    if (refused) co_await load();
}

// Without a dialog callback the answer is no, so nothing that needs consent runs unasked.
QCoro::Task<bool> ShopPayMethodController::confirm(QString title, QString text, QString ok) {
    if (!m_deps.confirm) co_return false;
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(text);
    a.confirmText = std::move(ok);
    a.danger = true;
    auto asked = m_deps.confirm(std::move(a));
    co_return co_await asked;
}

// The row is taken by value because it is used after waits, when a caller's reference may be gone.
// Its kind picks the call: 5 is unbound, 4 goes through savePlain(), the rest through save() with
// state 1 for on and 2 for off.
QCoro::Task<> ShopPayMethodController::runToggle(ShopPayMethod row, bool on) {
    if (!switchEnabled(row) || (row.state == 1) == on) co_return;
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_merchantid;
    if (row.method == 5) {
        // A QR code is switched back on only by binding it again.
        if (on) co_return;
        QPointer<ShopPayMethodController> self = this;
        auto asking =
            confirm(zk::tr(QStringLiteral("shoppay_qr_stop_title")), zk::tr(QStringLiteral("shoppay_qr_stop_desc")),
                    zk::tr(QStringLiteral("shoppay_qr_stop")));
        const bool yes = co_await asking;
        if (!yes || !self || isClosed()) co_return;
        std::function<QCoro::Task<>()> action = keepCaptures([api, merchantid, row]() -> QCoro::Task<> {
            co_await api->qrUnbind(merchantid, row.pmid);
        });
        auto task = run(std::move(action));
        co_await task;
        co_return;
    }
    const Json body = row.saveBody(merchantid, on ? 1 : 2);
    if (row.method == 4) {
        std::function<QCoro::Task<>()> action = keepCaptures([api, body]() -> QCoro::Task<> { co_await api->savePlain(body); });
        auto task = run(std::move(action));
        co_await task;
    } else {
        std::function<QCoro::Task<>()> action = keepCaptures([api, body]() -> QCoro::Task<> { co_await api->save(body); });
        auto task = run(std::move(action));
        co_await task;
    }
}

QCoro::Task<> ShopPayMethodController::runRemove(ShopPayMethod row) {
    if (!owner() || m_state.get().busy) co_return;
    QPointer<ShopPayMethodController> self = this;
    auto asking = confirm(zk::tr(QStringLiteral("shoppay_delete_title")), zk::tr(QStringLiteral("shoppay_delete_desc")),
                          zk::tr(QStringLiteral("delete")));
    const bool yes = co_await asking;
    if (!yes || !self || isClosed()) co_return;
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_merchantid;
    std::function<QCoro::Task<>()> action = keepCaptures([api, merchantid, row]() -> QCoro::Task<> {
        co_await api->remove(merchantid, row.pmid, row.version);
    });
    auto task = run(std::move(action));
    co_await task;
}

QCoro::Task<> ShopPayMethodController::runAdd() {
    // The sheet gets a snapshot and reports only whether it saved. run() isn't involved, so busy
    // stays clear while the sheet is open.
    const ShopPayPageState s = m_state.get();
    if (!s.store || !canAdd() || !m_deps.addSheet) co_return;
    QPointer<ShopPayMethodController> self = this;
    auto sheet = m_deps.addSheet(*s.store, s.storeList);
    const bool saved = co_await sheet;
    if (saved && self && !isClosed()) co_await load();
}

QCoro::Task<> ShopPayMethodController::runEditNote(ShopPayMethod row) {
    const ShopPayPageState s = m_state.get();
    if (!s.store || !noteEditable(row) || !m_deps.noteSheet) co_return;
    QPointer<ShopPayMethodController> self = this;
    auto sheet = m_deps.noteSheet(*s.store, row);
    const bool saved = co_await sheet;
    if (saved && self && !isClosed()) co_await load();
}

QCoro::Task<> ShopPayMethodController::runSetNarrow(bool narrow) {
    const ShopPayPageState s = m_state.get();
    if (narrow == s.narrow || !owner() || s.busy) co_return;
    if (narrow) {
        // Nothing is sent until a store-wide method is taken over.
        update([](ShopPayPageState& st) { st.narrow = true; });
        co_return;
    }
    const QList<ShopPayMethod> own = ownRows();
    // Lowered at once for the page. If a live own row is still there after the removals, the
    // reload raises it again.
    update([](ShopPayPageState& st) { st.narrow = false; });
    if (own.isEmpty()) co_return;
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_merchantid;
    std::function<QCoro::Task<>()> action = keepCaptures([api, merchantid, own]() -> QCoro::Task<> {
        for (const ShopPayMethod& m : own) co_await api->remove(merchantid, m.pmid, m.version);
    });
    auto task = run(std::move(action));
    co_await task;
}

QCoro::Task<> ShopPayMethodController::runSetRef(ShopPayMethod row, bool on) {
    const ShopPayPageState s = m_state.get();
    if (!owner() || s.busy) co_return;
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_merchantid;
    const std::optional<ShopPayMethod> held = refOf(row.pmid);
    if (on && !held) {
        Json body = Json::object();
        body["merchantid"] = toStd(merchantid);
        body["pmid"] = "0";
        body["version"] = "";
        body["locationid"] = toStd(m_locationid);
        body["ref_pmid"] = toStd(row.pmid);
        body["method"] = row.method;
        body["state"] = 1;
        std::function<QCoro::Task<>()> action = keepCaptures([api, body]() -> QCoro::Task<> { co_await api->savePlain(body); });
        auto task = run(std::move(action));
        co_await task;
        co_return;
    }
    if (!on && held) {
        // Without a row of its own the location follows every store-wide method again: say so first.
        const QList<ShopPayMethod> own = ownRows();
        // With own rows 12 and 13, removing 12 is not the last; with 12 alone it is, and the owner
        // is asked.
        const bool last = own.size() == 1 && own.first().pmid == held->pmid;
        if (last) {
            QPointer<ShopPayMethodController> self = this;
            auto asking =
                confirm(zk::tr(QStringLiteral("shoppay_last_off_title")),
                        zk::tr(QStringLiteral("shoppay_last_off_desc")), zk::tr(QStringLiteral("shoppay_last_off_ok")));
            const bool yes = co_await asking;
            if (!yes || !self || isClosed() || m_state.get().busy) co_return;
        }
        const ShopPayMethod gone = *held;
        QPointer<ShopPayMethodController> self = this;
        std::function<QCoro::Task<>()> action = keepCaptures([api, merchantid, gone, self, last]() -> QCoro::Task<> {
            const Result r = co_await api->remove(merchantid, gone.pmid, gone.version);
            // Has to happen before run() reloads, because load() never lowers narrow. After a
            // refused removal the row still counts, so the flag stays.
            if (last && r.isSuccess() && self && !self->isClosed())
                self->update([](ShopPayPageState& st) { st.narrow = false; });
        });
        auto task = run(std::move(action));
        co_await task;
        co_return;
    }
    // The row already is as wanted, so the empty action goes through run() just for its reload,
    // which brings the page in line with the server.
    std::function<QCoro::Task<>()> action = []() -> QCoro::Task<> { co_return; };
    auto task = run(std::move(action));
    co_await task;
}

void ShopPayMethodController::openLocation(const ShopPayLocation& location) const {
    if (m_deps.open)
        m_deps.open(RouteId::shopPaymethod, {{QStringLiteral("merchantid"), m_merchantid},
                                             {QStringLiteral("locationid"), location.locationid}});
}

void ShopPayMethodController::openKyc() const {
    if (m_deps.open) m_deps.open(RouteId::mainIdentityVerify, {});
}

}  // namespace zk
