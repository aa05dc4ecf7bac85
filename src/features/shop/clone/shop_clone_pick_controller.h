// The pick page of the clone wizard: a source's section tree and products
// (100 a page, searched by keyword), on which the user ticks sections and
// single products; the total counts the products the choice covers, against
// an optional limit that is only shown. A newer search drops the answers of
// every older load; a next page belongs to the search it continues.
#pragma once

#include "core/translator.h"

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/shop/clone/shop_clone_form.h"
#include "models/shop/clone/shop_clone.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A text cut to its first 64 code points (a pair outside the basic plane counts once).
QString shopRuneClip(const QString& text);
constexpr int kShopRuneMax = 64;
// A longer text is cut to its first 64 code points, the cursor at its end.
TextInputFormatter shopRuneLimitFormatter();

// The products a choice covers: the counts of the picked sections, and 1 for
// each picked product outside them (one of unknown section counts 1).
qint64 shopClonePickTotal(const ShopCloneTree& tree, const QStringList& sections, const QStringList& products,
                          const QHash<QString, QString>& productSections);

struct ShopClonePickArgs {
    qint64 kind = 1;
    QString merchantid;
    QString industryid;
    ShopClonePick previous;
    bool byProducts = false;
    qint64 limit = 0;  // below 1: none
};

struct ShopClonePickDeps {
    // Throws on failure.
    std::function<QCoro::Task<ShopCloneTree>(qint64 kind, QString merchantid, QString industryid, QString keyword,
                                             QString cursor)>
        tree;
};

struct ShopClonePickState {
    int tab = 0;           // 0 sections, 1 products
    QStringList sections;  // picked, in the order ticked
    QStringList products;
    ShopCloneTree tree;
    bool loaded = false;
    bool failed = false;
    bool loadingMore = false;
    bool searching = false;
    QString query;
};

class ShopClonePickController : public BaseController {
    Q_OBJECT
public:
    ShopClonePickController(ShopClonePickDeps deps, ShopClonePickArgs args, QObject* parent = nullptr);
    void onClose() override;
    // The title follows a change of language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopcln_pick_title"))); }

    const Rx<ShopClonePickState>& state() const { return m_state; }
    const ShopClonePickArgs& args() const { return m_args; }
    TextController& searchInput() { return m_search; }
    qint64 total() const;
    // The counter line and whether it is over the limit.
    QString counterText() const;
    bool overLimit() const;
    // The sections as listed: each top section followed by its direct children.
    QList<std::pair<ShopCloneTreeSection, bool>> sectionRows() const;  // (section, is a child)
    QString sectionName(const QString& key) const;
    // A product whose section is picked is ticked and cannot change.
    bool productLocked(const ShopCloneTreeProduct& p) const;
    bool productOn(const ShopCloneTreeProduct& p) const;

    void start();
    void setTab(int tab);
    void toggleSection(const QString& key, bool on);
    void toggleProduct(const QString& key, bool on);
    // The search field submitted (or was emptied).
    void search(const QString& text);
    void typed(const QString& text);
    void reload() { launch(load(false)); }
    void more() { launch(load(true)); }
    ShopClonePick result() const;
    void done() { Q_EMIT finished(result()); }

    QCoro::Task<> load(bool more = false);

Q_SIGNALS:
    void finished(zk::ShopClonePick pick);

private:
    ShopClonePickDeps m_deps;
    ShopClonePickArgs m_args;
    Rx<ShopClonePickState> m_state;
    LoadGeneration m_gen;
    QHash<QString, QString> m_productSections;  // every product ever answered
    TextController m_search;
    bool m_started = false;
};

}  // namespace zk
