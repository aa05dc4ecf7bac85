// The page on which one language of a product's description is edited as
// blocks: the app bar with "shopp_done", the translation header for the
// store's main language, the block editor and its toolbar. "done" hands the
// new blocks back; leaving with changes asks first; nothing is sent from here.
//
// Object names: "shop_desc_page", "shop_desc_done", "shop_desc_translate",
// "shop_desc_tr_<i>".
#pragma once

#include "core/rx.h"
#include "page_parts/shop/editing/shop_desc_blocks.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class TranslateHandle;

struct ShopDescPageParts {
    // The private picture of a media block's key.
    std::function<QWidget*(const ShopMedia& media, QWidget* parent)> imageOf;
    TranslateHandle* translation = nullptr;  // only for the store's main language
    // The shop's leave question; true lets the page go.
    std::function<QCoro::Task<bool>()> confirmLeave;
    // Shows a refusal in the failure style.
    std::function<void(const QString& text)> fail;
};

class ShopProductDescPage : public QWidget {
    Q_OBJECT
public:
    ShopProductDescPage(ShopDescPageArgs args, ShopDescPageParts parts, QWidget* parent = nullptr);
    ~ShopProductDescPage() override;

    ShopDescPageState& state() { return *m_state; }
    // Runs "done": emits finished with the blocks, or shows why not.
    void done();
    // The back gesture: asks first while changed.
    void leave();

    // Pushes the page above every shell; the new blocks, none when left without "done".
    static QCoro::Task<std::optional<QList<ShopDescBlock>>> open(ShopDescPageArgs args, ShopDescPageParts parts);

Q_SIGNALS:
    void finished(const QList<ShopDescBlock>& blocks);
    void left();

private:
    ShopDescPageState* m_state;
    ShopDescPageParts m_parts;
    std::unique_ptr<Rx<QString>> m_title;
};

}  // namespace zk
