/*
 * Keeps the user's choice of sections and products apart from the tree that searches and further
 * pages bring in, so a choice outlives the search it was made in. The total is computed on demand
 * from the picks, the current tree and a memory of which section each answered product belongs to.
 * Searching stores the query in the state first and then loads, because the load reads it from
 * there. A ticket decides whether an answer may still land, and closing the controller outdates
 * them all.
 */
#include "features/shop/clone/shop_clone_pick_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QPointer>
#include <QSet>

namespace zk {

// Counts code points, not UTF-16 units: 70 emoji of one code point each take 140 units and are cut
// to 64 emoji in 128 units, so a surrogate pair is never split.
QString shopRuneClip(const QString& text) {
    const QList<uint> points = text.toUcs4();
    if (points.size() <= kShopRuneMax) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), kShopRuneMax);
}

TextInputFormatter shopRuneLimitFormatter() {
    return [](const TextEditValue&, const TextEditValue& after) -> TextEditValue {
        if (after.text.toUcs4().size() <= kShopRuneMax) return after;
        const QString clipped = shopRuneClip(after.text);
        // The cursor is counted in UTF-16 units, hence the size of the clipped string and not the
        // limit of 64.
        return {clipped, int(clipped.size())};
    };
}

// With section A (12 products) picked and three products ticked, one in A, one in B and one of
// unknown section, the total is 12 + 0 + 1 + 1 = 14. A picked section that the tree does not list
// adds nothing, so before the first answer only products count.
qint64 shopClonePickTotal(const ShopCloneTree& tree, const QStringList& sections, const QStringList& products,
                          const QHash<QString, QString>& productSections) {
    const QSet<QString> picked(sections.begin(), sections.end());
    qint64 total = 0;
    for (const ShopCloneTreeSection& s : tree.sections)
        if (picked.contains(s.key)) total += s.count;
    QHash<QString, QString> known = productSections;
    // The tree has the last word over the remembered section of a product.
    for (const ShopCloneTreeProduct& p : tree.products) known.insert(p.key, p.sectionKey);
    for (const QString& key : products) {
        const auto it = known.constFind(key);
        if (it != known.constEnd() && picked.contains(*it)) continue;
        ++total;
    }
    return total;
}

ShopClonePickController::ShopClonePickController(ShopClonePickDeps deps, ShopClonePickArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    updateTitle(zk::tr(QStringLiteral("shopcln_pick_title")));
    // An earlier choice is put back before anything is loaded, so reopening the page does not lose
    // it.
    m_state.update([this](ShopClonePickState& s) {
        s.tab = m_args.byProducts ? 1 : 0;
        s.sections = m_args.previous.sections;
        s.products = m_args.previous.products;
    });
}

void ShopClonePickController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopClonePickController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load(false));
}

qint64 ShopClonePickController::total() const {
    const ShopClonePickState& s = m_state.get();
    return shopClonePickTotal(s.tree, s.sections, s.products, m_productSections);
}

QString ShopClonePickController::counterText() const {
    const ShopClonePickState& s = m_state.get();
    QStringList parts;
    if (!s.sections.isEmpty()) parts << zk::trCount(QStringLiteral("shopcln_pick_sections_n"), s.sections.size());
    const QString n = QString::number(total());
    // A limit below 1 means there is none, and the plain count is shown instead of the count
    // against the quota.
    if (m_args.limit < 1)
        parts << zk::trCountOf(QStringLiteral("shopcln_pick_products_n"), {{QStringLiteral("n"), n}});
    else
        parts << zk::trCount(QStringLiteral("shopcln_pick_quota"), m_args.limit, {{QStringLiteral("n"), n}},
                             QStringLiteral("m"));
    return parts.join(QStringLiteral(" · "));
}

bool ShopClonePickController::overLimit() const {
    // Reaching the limit exactly is not over it: with a limit of 50, 50 passes and 51 does not.
    return m_args.limit >= 1 && total() > m_args.limit;
}

QList<std::pair<ShopCloneTreeSection, bool>> ShopClonePickController::sectionRows() const {
    const QList<ShopCloneTreeSection>& all = m_state.get().tree.sections;
    QSet<QString> keys;
    for (const ShopCloneTreeSection& s : all) keys.insert(s.key);
    QList<std::pair<ShopCloneTreeSection, bool>> rows;
    for (const ShopCloneTreeSection& top : all) {
        // A section whose parent is not in the tree is listed as a top one, or it would not appear
        // at all.
        if (!top.parentKey.isEmpty() && keys.contains(top.parentKey)) continue;
        rows.append({top, false});
        // Children follow their parent whatever their place in the tree's own order. The search
        // goes one level down only.
        for (const ShopCloneTreeSection& child : all)
            if (child.parentKey == top.key && child.key != top.key) rows.append({child, true});
    }
    return rows;
}

QString ShopClonePickController::sectionName(const QString& key) const {
    for (const ShopCloneTreeSection& s : m_state.get().tree.sections)
        if (s.key == key) return s.name;
    return {};
}

bool ShopClonePickController::productLocked(const ShopCloneTreeProduct& p) const {
    // Single ticks stay stored while the section covers them, so unticking the section brings them
    // back as they were.
    return m_state.get().sections.contains(p.sectionKey);
}

bool ShopClonePickController::productOn(const ShopCloneTreeProduct& p) const {
    return productLocked(p) || m_state.get().products.contains(p.key);
}

void ShopClonePickController::setTab(int tab) {
    if (tab != 0 && tab != 1) return;
    m_state.update([tab](ShopClonePickState& s) { s.tab = tab; });
}

// Works on the section and its direct children together. With A over A1 and A2, ticking A picks
// all three, and then unticking A1 also removes A but leaves A2. Ticking both children does not
// tick A.
void ShopClonePickController::toggleSection(const QString& key, bool on) {
    const QList<ShopCloneTreeSection>& all = m_state.get().tree.sections;
    QStringList family{key};
    QString parent;
    for (const ShopCloneTreeSection& s : all) {
        if (s.parentKey == key) family << s.key;
        if (s.key == key) parent = s.parentKey;
    }
    m_state.update([&](ShopClonePickState& s) {
        for (const QString& k : family) {
            if (on && !s.sections.contains(k)) s.sections << k;
            if (!on) s.sections.removeAll(k);
        }
        // A parent is never left ticked with a child unticked.
        if (!on && !parent.isEmpty()) s.sections.removeAll(parent);
    });
}

void ShopClonePickController::toggleProduct(const QString& key, bool on) {
    m_state.update([&](ShopClonePickState& s) {
        if (on && !s.products.contains(key)) s.products << key;
        if (!on) s.products.removeAll(key);
    });
}

void ShopClonePickController::search(const QString& text) {
    // Compared after trimming and clipping, so added spaces or text beyond the limit start no new
    // request.
    const QString query = shopRuneClip(text.trimmed());
    if (query == m_state.get().query) return;
    m_state.update([&query](ShopClonePickState& s) { s.query = query; });
    launch(load(false));
}

void ShopClonePickController::typed(const QString& text) {
    // Only emptying the field acts at once, to bring back the unfiltered tree; other typing waits
    // for the submit.
    if (text.isEmpty() && !m_state.get().query.isEmpty()) search(QString());
}

ShopClonePick ShopClonePickController::result() const {
    const ShopClonePickState& s = m_state.get();
    return {s.products, s.sections, total()};
}

QCoro::Task<> ShopClonePickController::load(bool more) {
    if (!m_deps.tree) co_return;
    if (more && (m_state.get().tree.next.isEmpty() || m_state.get().loadingMore)) co_return;
    QPointer guard = this;
    const quint64 ticket = more ? m_gen.current() : m_gen.next();
    m_state.update([more](ShopClonePickState& s) {
        if (more) {
            s.loadingMore = true;
        } else {
            s.failed = false;
            // A next page that this load outdates returns without lowering the flag, so it is
            // lowered here.
            s.loadingMore = false;
            // Stays false on the very first load, when there is no tree yet to search in.
            s.searching = s.loaded;
        }
    });
    // A snapshot, so the query and cursor sent belong together even if the state changes during
    // the wait.
    const ShopClonePickState now = m_state.get();
    std::optional<ShopCloneTree> answer;
    try {
        const QString cursor = more ? now.tree.next : QString();
        auto asked = m_deps.tree(m_args.kind, m_args.merchantid, m_args.industryid, now.query, cursor);
        answer = co_await asked;
    } catch (const std::exception&) {
        answer.reset();
    }
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    if (answer)
        for (const ShopCloneTreeProduct& p : answer->products) m_productSections.insert(p.key, p.sectionKey);
    m_state.update([&](ShopClonePickState& s) {
        if (answer) {
            s.tree = more ? s.tree.append(*answer) : *answer;
            s.loaded = true;
            s.searching = false;
        } else if (!more) {
            // The previous tree stays in place. A failed next page raises no flag and keeps its
            // cursor for another try.
            s.failed = true;
            s.searching = false;
        }
        s.loadingMore = false;
    });
}

}  // namespace zk
