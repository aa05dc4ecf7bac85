// The option groups attached to a product ("optgroups": {"ogid", "skus"}, an
// empty "skus" meaning every SKU): the rows the section lists, the groups it
// may still offer, and the add, SKU choice and library steps awaited through
// ports. Also what the SKU choice sheet lists and answers.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_product.h"
#include "widgets/app_select_option.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductEdit;

// The SKUs the choice sheet lists: the saved ones, in the product's order.
QList<ShopSku> shopOgSkusListed(const ShopProductEdit& product);
// Each listed SKU's id and its label in lang.
QList<std::pair<QString, QString>> shopOgSkusRows(const ShopProductEdit& product, const QString& lang);
// The sheet's answer: the listed SKUs' ids that chosen holds, in the product's order.
QStringList shopOgSkusAnswer(const ShopProductEdit& product, const QSet<QString>& chosen);

// Opens a library page and, once it closed and alive still holds, runs reload.
void shopEditAfterPage(std::function<QCoro::Task<>()> page, QPointer<QObject> alive, std::function<void()> reload);

struct ShopOgRow {
    QString ogid;
    QString name;      // the library's, else "#" + ogid
    QString subtitle;  // only with option dimensions
};

struct ShopOptionsPorts {
    // One choice (key prefix, options, title); none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QString, AppSelectOptions<QString>, QString)> pick;
    // The SKU choice for the present selection; none when dismissed.
    std::function<QCoro::Task<std::optional<QStringList>>(QStringList selected)> skusSheet;
    // The library page, until it closes.
    std::function<QCoro::Task<>()> library;
    // Loads the library again.
    std::function<void()> reload;
};

class ShopOptionsModel : public QObject {
    Q_OBJECT
public:
    using Library = std::function<const std::optional<QList<ShopOptGroup>>&()>;

    ShopOptionsModel(ShopProductEdit& product, Library library, QString uiLang, QString storeLang,
                     std::function<void()> onChanged, ShopOptionsPorts ports, QObject* parent = nullptr);

    bool libraryMissing() const { return !m_library(); }
    QList<ShopOgRow> rows() const;
    AppSelectOptions<QString> offerable() const;
    bool canAdd() const;
    bool skusChoosable() const;

    void remove(int i);
    void add();
    void chooseSkus(int i);
    void openLibrary();
    void retry();
    QCoro::Task<> addTask();
    QCoro::Task<> chooseSkusTask(int i);
    QCoro::Task<> libraryTask();

Q_SIGNALS:
    void rowsChanged();

private:
    QString nameOf(const ShopOptGroup& g) const;
    void changed();

    ShopProductEdit& m_product;
    Library m_library;
    QString m_uiLang, m_storeLang;
    std::function<void()> m_onChanged;
    ShopOptionsPorts m_ports;
};

}  // namespace zk
