/*
 * Runs the custom field sheet's dealings with sections and categories: it loads the store's
 * sections, names them, and adds a picked one to the form. Every lookup and picker is an optional
 * port, and a missing one ends the step quietly. Each task waits on a port, checks that the sheet
 * still exists, and only then changes its state and emits changed().
 */
#include "features/shop/editing/shop_library_models.h"

namespace zk {

bool shopLibCanWrite(const ShopManage& store) { return store.my.can(QStringLiteral("product")) && !store.locked(); }

// The base class gets a copy of the id and is built before the members, so moving it into m_mid
// afterwards is fine.
ShopCfSheet::ShopCfSheet(ShopLibSheetPorts<ShopCField> ports, QString merchantid, std::unique_ptr<ShopCfForm> form,
                         ShopCfSheetPorts more, QObject* parent)
    : ShopLibSheet(std::move(ports), merchantid, std::move(form), parent), m_more(std::move(more)),
      m_mid(std::move(merchantid)) {}

void ShopCfSheet::start() { runDetached(loadSections(), QStringLiteral("shop cfield sections")); }

QCoro::Task<> ShopCfSheet::loadSections() {
    QPointer<ShopLibSheetBase> self = this;
    if (!m_more.sections) co_return;
    std::optional<QList<ShopSection>> got;
    try {
        got = co_await m_more.sections(m_mid);
    } catch (...) {
        // The picker stays without entries; listed ones show by their id.
    }
    // A failed load leaves got empty, so the sections already held stay and no change is
    // announced.
    if (!self || !got) co_return;
    m_sections = std::move(*got);
    Q_EMIT changed();
}

QString ShopCfSheet::sectionName(const QString& id, const QString& lang) const {
    for (const ShopSection& s : m_sections)
        if (s.sectionid == id) return s.name.pick(lang, form().lang());
    // Covers an id whose section is gone or not loaded yet.
    return QLatin1Char('#') + id;
}

QList<ShopSection> ShopCfSheet::unlisted() const {
    const QStringList listed = form().listed("sections");
    QList<ShopSection> out;
    for (const ShopSection& s : m_sections)
        if (!listed.contains(s.sectionid)) out << s;
    return out;
}

QString ShopCfSheet::categoryName(const QString& id) const {
    return m_more.categoryName ? m_more.categoryName(id) : QLatin1Char('#') + id;
}

QCoro::Task<> ShopCfSheet::addSection() {
    QPointer<ShopLibSheetBase> self = this;
    if (!m_more.pickSection) co_return;
    QList<std::pair<QString, QString>> choices;
    for (const ShopSection& s : unlisted()) choices.append({s.sectionid, s.name.pick(form().lang(), form().lang())});
    // With every section listed, or none loaded, the picker does not open.
    if (choices.isEmpty()) co_return;
    const std::optional<QString> id = co_await m_more.pickSection(std::move(choices));
    if (!self || !id) co_return;
    form().addListed(*id);
    Q_EMIT changed();
}

QCoro::Task<> ShopCfSheet::addCategory() {
    QPointer<ShopLibSheetBase> self = this;
    if (!m_more.pickCategory) co_return;
    const std::optional<QString> id = co_await m_more.pickCategory();
    // An empty id counts as no choice, like a closed picker.
    if (!self || !id || id->isEmpty()) co_return;
    form().addListed(*id);  // one already listed changes nothing
    Q_EMIT changed();
}

}  // namespace zk
