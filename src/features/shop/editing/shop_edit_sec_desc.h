// The description rows: one per language, the store's first, each opening the
// description page for that language's blocks through a port.
#pragma once

#include "models/shop/common/shop_product.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductEdit;

// The store's language, then those of "zh", "en" and "ms" that differ from it.
QStringList shopDescLangs(const QString& storeLang);
// The short native name of a shop language ("中文", "EN", "BM"); the code itself for another.
QString shopDescLangName(const QString& lang);
QList<ShopDescBlock> shopDescBlocks(const ShopProductEdit& product, const QString& lang);
// Stores a language's blocks; a language without blocks leaves the list.
void shopDescSet(ShopProductEdit& product, const QString& lang, const QList<ShopDescBlock>& blocks);

class ShopDescModel : public QObject {
    Q_OBJECT
public:
    // open: the description page for (language, its blocks, whether it is the store's language);
    // the edited blocks, none when left.
    using Open = std::function<QCoro::Task<std::optional<QList<ShopDescBlock>>>(QString, QList<ShopDescBlock>, bool)>;
    ShopDescModel(ShopProductEdit& product, QString storeLang, Open open, std::function<void()> onChanged,
                  QObject* parent = nullptr);

    const QString& storeLang() const { return m_lang; }
    void edit(const QString& lang);
    QCoro::Task<> editTask(QString lang);

Q_SIGNALS:
    void rowsChanged();

private:
    ShopProductEdit& m_product;
    QString m_lang;
    Open m_open;
    std::function<void()> m_onChanged;
};

}  // namespace zk
