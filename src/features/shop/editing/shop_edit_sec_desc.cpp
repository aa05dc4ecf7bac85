/*
 * Keeps the product's description blocks per language and lets one language at a time be edited on
 * a page opened through a port. The model reads the blocks, awaits the page and writes the result
 * back with shopDescSet, then announces the change.
 */
#include "features/shop/editing/shop_edit_sec_desc.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"

#include <QPointer>

namespace zk {

// With "ms" as the store's language the rows run "ms", "zh", "en".
QStringList shopDescLangs(const QString& storeLang) {
    QStringList out{storeLang};
    for (const QString& l : ShopLabels::langs())
        if (l != storeLang) out << l;
    return out;
}

QString shopDescLangName(const QString& lang) {
    if (lang == QLatin1String("zh")) return QStringLiteral("中文");
    if (lang == QLatin1String("en")) return QStringLiteral("EN");
    if (lang == QLatin1String("ms")) return QStringLiteral("BM");
    return lang;
}

// A language with no entry gives an empty list, the same answer as one without blocks.
QList<ShopDescBlock> shopDescBlocks(const ShopProductEdit& product, const QString& lang) {
    for (const ShopDescLang& d : product.desc)
        if (d.lang == lang) return d.blocks;
    return {};
}

void shopDescSet(ShopProductEdit& product, const QString& lang, const QList<ShopDescBlock>& blocks) {
    for (int i = 0; i < product.desc.size(); ++i) {
        if (product.desc[i].lang != lang) continue;
        if (blocks.isEmpty()) {
            // Removing inside the loop is sound because the function returns before the index is
            // used again.
            product.desc.removeAt(i);
        } else {
            product.desc[i].blocks = blocks;
        }
        return;
    }
    if (!blocks.isEmpty()) product.desc.append({lang, blocks});
}

ShopDescModel::ShopDescModel(ShopProductEdit& product, QString storeLang, Open open, std::function<void()> onChanged,
                             QObject* parent)
    : QObject(parent), m_product(product), m_lang(std::move(storeLang)), m_open(std::move(open)),
      m_onChanged(std::move(onChanged)) {}

void ShopDescModel::edit(const QString& lang) { runDetached(editTask(lang), QStringLiteral("shop desc edit")); }

// The language is taken by value so the coroutine owns it across the wait; a reference could
// outlive the caller's string.
QCoro::Task<> ShopDescModel::editTask(QString lang) {
    if (!m_open) co_return;
    QPointer<ShopDescModel> guard = this;
    const QList<ShopDescBlock> blocks = shopDescBlocks(m_product, lang);
    const bool main = lang == m_lang;
    const std::optional<QList<ShopDescBlock>> edited = co_await m_open(lang, blocks, main);
    // No result leaves the product untouched, whereas an empty list is a real edit and removes the
    // language's entry.
    if (!guard || !edited) co_return;
    shopDescSet(m_product, lang, *edited);
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
