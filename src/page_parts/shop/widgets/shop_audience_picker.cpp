/*
 * Runs the audience picker on one observable state; the visible rows, the row after them and the
 * changed flag are worked out from it on request. start() loads the first tab, and selectTab()
 * loads the other when it is first opened. Loads are coroutines, so after a wait they check that
 * the controller still exists, and contact pages also that their generation is current. toggle(),
 * confirm() and leave() share m_closing, which lets closeWith go out at most once.
 */
#include "page_parts/shop/widgets/shop_audience_picker.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace zk {

ShopAudiencePickerController::ShopAudiencePickerController(ShopAudiencePickerArgs args, ShopAudiencePickerPorts ports,
                                                           QObject* parent)
    : BaseController(parent), m_args(std::move(args)), m_ports(std::move(ports)) {
    ShopAudiencePickerState s;
    // Repeated entries are dropped by kind and id; the first one keeps its place and name.
    for (const ShopAudienceItem& item : m_args.initial)
        if (!s.chosen.contains(item)) s.chosen.append(item);
    m_state.set(std::move(s));
}

void ShopAudiencePickerController::onClose() {
    // Pages still on their way belong to a picker that is gone.
    ++m_contactsGen;
    BaseController::onClose();
}

QList<ShopAudienceKind> ShopAudiencePickerController::tabs() const {
    if (m_args.contacts) return {ShopAudienceKind::contact, ShopAudienceKind::group};
    return {ShopAudienceKind::group};
}

// The list of tabs is never empty, so the clamp has a valid range: without contacts the one index
// is 0, and it means groups.
ShopAudienceKind ShopAudiencePickerController::kind() const {
    const QList<ShopAudienceKind> all = tabs();
    return all.value(std::clamp(m_state.get().tab, 0, int(all.size()) - 1));
}

bool ShopAudiencePickerController::chosen(const ShopAudienceItem& item) const {
    return m_state.get().chosen.contains(item);
}

// Expects the search in the trimmed, lower-case form that setSearch() stores, since only the
// display name is lowered here.
bool ShopAudiencePickerController::matches(const ShopAudienceItem& item, const QString& search) {
    return search.isEmpty() || item.display().toLower().contains(search) || item.id.contains(search);
}

QList<ShopAudienceItem> ShopAudiencePickerController::rows() const {
    const ShopAudiencePickerState& s = m_state.get();
    const bool contacts = kind() == ShopAudienceKind::contact;
    const ShopAudienceKindState& k = contacts ? s.contacts : s.groups;
    QList<ShopAudienceItem> out;
    if (k.failed || !k.loaded) return out;
    // Chosen contacts may sit on a page not yet fetched or have been typed by hand; listing them
    // keeps them visible and open to deselection. With 7 and 9 chosen and 9 and 12 loaded, 7 comes
    // first and 9 keeps its place among the loaded. Groups arrive all at once and need no such
    // step.
    if (contacts) {
        QSet<QString> loaded;
        for (const ShopAudienceItem& item : *k.loaded) loaded.insert(item.id);
        for (const ShopAudienceItem& item : s.chosen)
            if (item.kind == ShopAudienceKind::contact && !loaded.contains(item.id) && matches(item, s.search))
                out.append(item);
    }
    for (const ShopAudienceItem& item : *k.loaded)
        if (matches(item, s.search)) out.append(item);
    return out;
}

// Also answers busy when a next cursor is waiting, no search is set and no request is running yet.
ShopAudienceMore ShopAudiencePickerController::more() const {
    const ShopAudiencePickerState& s = m_state.get();
    if (kind() != ShopAudienceKind::contact || s.contacts.failed || !s.contacts.loaded) return ShopAudienceMore::none;
    if (s.next.isEmpty() && !s.moreFailed) return ShopAudienceMore::none;
    // Nothing shown means the empty state, never a way to more.
    if (rows().isEmpty()) return ShopAudienceMore::none;
    if (s.moreFailed) return ShopAudienceMore::failed;
    // Typing a search pages on only when asked, not through every contact by itself.
    if (!s.search.isEmpty() && !s.moreBusy) return ShopAudienceMore::manual;
    return ShopAudienceMore::busy;
}

// Order does not count: starting from A and B, dropping A and choosing it again leaves B, A, which
// is unchanged. Single mode has no selection to lose.
bool ShopAudiencePickerController::changed() const {
    if (!multi()) return false;
    const QList<ShopAudienceItem>& chosen = m_state.get().chosen;
    if (chosen.size() != m_args.initial.size()) return true;
    return std::any_of(m_args.initial.begin(), m_args.initial.end(),
                       [&chosen](const ShopAudienceItem& item) { return !chosen.contains(item); });
}

void ShopAudiencePickerController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load(tabs().first()));
}

void ShopAudiencePickerController::selectTab(int index) {
    if (index < 0 || index >= tabs().size() || index == m_state.get().tab) return;
    m_state.update([index](ShopAudiencePickerState& s) { s.tab = index; });
    // Read after the update, so it names the tab just opened. A tab that failed is not loaded
    // again by switching to it; that takes retry().
    const ShopAudienceKind k = kind();
    const ShopAudienceKindState& ks = k == ShopAudienceKind::contact ? m_state.get().contacts : m_state.get().groups;
    if (!ks.loaded && !ks.failed) launch(load(k));
}

void ShopAudiencePickerController::setSearch(const QString& text) {
    const QString search = text.trimmed().toLower();
    // Typing "Anna " after "anna" gives the same search and causes no state change.
    if (search == m_state.get().search) return;
    m_state.update([&search](ShopAudiencePickerState& s) { s.search = search; });
}

// Each page received counts, even one that ends the paging. If the first page offers "20", it is
// recorded and returned; a later page offering "20" again gets "". The 50th page gets "" whatever
// it offers.
QString ShopAudiencePickerController::take(const QString& next) {
    int pages = 0;
    m_state.update([&pages](ShopAudiencePickerState& s) { pages = ++s.pages; });
    if (next.isEmpty() || pages >= kMaxPages || m_asked.contains(next)) return {};
    m_asked.insert(next);
    return next;
}

void ShopAudiencePickerController::toast(const QString& text, MessageType type) const {
    if (m_ports.toast) m_ports.toast(text, type);
}

// Used for the first load and for retry(). Clears the tab's rows and error and, for contacts, the
// paging fields; the chosen entries and the search stay.
QCoro::Task<> ShopAudiencePickerController::load(ShopAudienceKind k) {
    if (!m_args.source) co_return;
    QPointer guard = this;
    const bool contacts = k == ShopAudienceKind::contact;
    m_state.update([contacts](ShopAudiencePickerState& s) {
        ShopAudienceKindState& ks = contacts ? s.contacts : s.groups;
        ks.failed = false;
        ks.loaded.reset();
        if (contacts) {
            s.pages = 0;
            s.next.clear();
            s.moreBusy = false;
            s.moreFailed = false;
        }
    });
    try {
        if (contacts) {
            // A new generation makes pages still on their way from an earlier load or fetchMore()
            // stale. The empty cursor is entered as asked because it is the one requested next.
            const quint64 gen = ++m_contactsGen;
            m_asked = {QString()};
            auto asking = m_args.source->contacts(QString());
            const ShopAudiencePage page = co_await asking;
            if (!guard || gen != m_contactsGen) co_return;
            // take() updates the state itself, so it is called before the update below and not
            // within it.
            const QString next = take(page.next);
            const QList<ShopAudienceItem> merged = merge({}, page);
            m_state.update([&](ShopAudiencePickerState& s) {
                s.contacts.loaded = merged;
                s.next = next;
            });
        } else {
            auto asking = m_args.source->groups();
            const QList<ShopAudienceItem> groups = co_await asking;
            if (!guard) co_return;
            m_state.update([&groups](ShopAudiencePickerState& s) { s.groups.loaded = groups; });
        }
    } catch (const std::exception&) {
        if (!guard) co_return;
        m_state.update([contacts](ShopAudiencePickerState& s) { (contacts ? s.contacts : s.groups).failed = true; });
    }
}

// Returns at once while a page is in flight, when no cursor is left or before the first page is
// in, so repeated calls do not ask for the same page twice.
QCoro::Task<> ShopAudiencePickerController::fetchMore() {
    const ShopAudiencePickerState& now = m_state.get();
    if (!m_args.source || now.moreBusy || now.next.isEmpty() || !now.contacts.loaded) co_return;
    QPointer guard = this;
    // Only read here, not raised: the page belongs to the running load. If load() starts again
    // during the wait, the numbers differ and the page is dropped; load() has already reset
    // moreBusy.
    const quint64 gen = m_contactsGen;
    const QString cursor = now.next;
    m_state.update([](ShopAudiencePickerState& s) {
        s.moreBusy = true;
        s.moreFailed = false;
    });
    try {
        auto asking = m_args.source->contacts(cursor);
        const ShopAudiencePage page = co_await asking;
        if (!guard || gen != m_contactsGen) co_return;
        const QString next = take(page.next);
        m_state.update([&](ShopAudiencePickerState& s) {
            s.contacts.loaded = merge(s.contacts.loaded.value_or(QList<ShopAudienceItem>()), page);
            s.next = next;
            s.moreBusy = false;
        });
    } catch (const std::exception&) {
        if (!guard || gen != m_contactsGen) co_return;
        // The next cursor is left as it was, so another loadMore() asks for the same page.
        m_state.update([](ShopAudiencePickerState& s) {
            s.moreBusy = false;
            s.moreFailed = true;
        });
    }
}

QList<ShopAudienceItem> ShopAudiencePickerController::merge(const QList<ShopAudienceItem>& loaded,
                                                            const ShopAudiencePage& page) {
    // Removals come before the page's own entries, so a contact listed in both stays. Loaded 1
    // "Ann" and 2 "Bob" with 1 removed and 2 sent as "Bill" gives just 2 "Bill".
    QHash<QString, ShopAudienceItem> byId;
    for (const ShopAudienceItem& item : loaded) byId.insert(item.id, item);
    for (const QString& sn : page.removed) byId.remove(sn);
    for (const ShopAudienceItem& item : page.items) byId.insert(item.id, item);
    QList<ShopAudienceItem> out = byId.values();
    // A QHash returns its values in no fixed order, so the sort decides the list; the id settles
    // equal names and keeps rows from changing places between pages.
    std::stable_sort(out.begin(), out.end(), [](const ShopAudienceItem& a, const ShopAudienceItem& b) {
        const QString da = a.display().toLower(), db = b.display().toLower();
        return da != db ? da < db : a.id < b.id;
    });
    return out;
}

// An entry with a note is refused for deselecting as well as for choosing. Single mode sends the
// tapped entry straight out and leaves the chosen list alone.
void ShopAudiencePickerController::toggle(const ShopAudienceItem& item) {
    if (!item.note.isEmpty() || m_closing) return;
    if (!multi()) {
        m_closing = true;
        Q_EMIT closeWith(QList<ShopAudienceItem>{item});
        return;
    }
    const ShopAudiencePickerState& s = m_state.get();
    // Comes before the limit check, so entries can still be removed from a full selection.
    if (s.chosen.contains(item)) {
        m_state.update([&item](ShopAudiencePickerState& st) { st.chosen.removeAll(item); });
        return;
    }
    // Each kind is counted by itself: with a limit of 20 groups and 20 chosen, one more group is
    // refused with a warning while contacts can still be added.
    const int limit = item.kind == ShopAudienceKind::contact ? m_args.maxContacts : m_args.maxGroups;
    const auto ofKind = std::count_if(s.chosen.begin(), s.chosen.end(),
                                      [&item](const ShopAudienceItem& c) { return c.kind == item.kind; });
    if (ofKind >= limit) {
        toast(zk::tr(QStringLiteral("shopm_aud_max"), {{QStringLiteral("n"), QString::number(limit)}}),
              MessageType::warn);
        return;
    }
    m_state.update([&item](ShopAudiencePickerState& st) { st.chosen.append(item); });
}

// True means the number is well formed, not that it was added: it is also returned when the
// contact was already chosen or toggle() refused it.
bool ShopAudiencePickerController::addSn(const QString& text) {
    const QString sn = text.trimmed();
    if (!shopSnOk(sn)) {
        toast(zk::tr(QStringLiteral("shopm_err_sn")), MessageType::warn);
        return false;
    }
    ShopAudienceItem entry{ShopAudienceKind::contact, sn, {}, {}};
    // Prefers the loaded entry, which brings its name and any note that bars it; otherwise the
    // entry has only its number.
    if (const std::optional<QList<ShopAudienceItem>>& loaded = m_state.get().contacts.loaded) {
        for (const ShopAudienceItem& item : *loaded)
            if (item.id == sn) entry = item;
    }
    // Without this test, typing the number of a chosen contact would remove it.
    if (!chosen(entry)) toggle(entry);
    return true;
}

// An empty selection is sent as an empty list, which the receiver can tell from the nullopt of
// leave().
void ShopAudiencePickerController::confirm() {
    if (std::exchange(m_closing, true)) return;
    Q_EMIT closeWith(m_state.get().chosen);
}

QCoro::Task<> ShopAudiencePickerController::leave() {
    if (m_closing) co_return;
    if (changed()) {
        // With no port to ask through, a changed selection keeps the picker open.
        if (!m_ports.confirmLeave) co_return;
        QPointer guard = this;
        auto asking = m_ports.confirmLeave();
        const bool leave = co_await asking;
        // m_closing is tested again because confirm() may have closed the picker while the
        // question was open. It is not set before the answer, so after a refusal the picker goes
        // on working.
        if (!guard || !leave || m_closing) co_return;
    }
    m_closing = true;
    Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
