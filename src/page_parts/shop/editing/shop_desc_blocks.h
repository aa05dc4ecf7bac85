// A product description in the block editor: the editor's setup for private
// shop media (the product gallery uses it too), the conversions between stored
// description blocks and editor blocks, and the description page's state with
// its "done" checks. Nothing here talks to the server.
#pragma once

#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_product_edit.h"
#include "widgets/app_block_editing.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zk {

struct ShopMediaSetupArgs {
    int maxBlocks = 0;  // 0: no limit
    int maxChars = 0;
    bool pickMultiple = true;
};

// Uploads of sort "shop_priv" scoped to the merchant, stored unsealed allowed.
AppBlockSetup shopMediaSetup(const QString& merchantid, int maxImages, int maxVideos, ShopMediaSetupArgs args = {});

// A stored block as an editor block: "q" becomes a quote, media become finished blocks.
AppEditBlockPtr shopEditBlockOf(AppBlockEditing& editing, const ShopDescBlock& block);
// An editor block as a stored one; none for empty text and unfinished or keyless media.
std::optional<ShopDescBlock> shopDescBlockOf(const AppEditBlock& block);

struct ShopDescPageArgs {
    QString merchantid;
    QString productid = QStringLiteral("0");
    QString lang;
    QList<ShopDescBlock> blocks;
    ShopProductLimits limits;
    QMap<QString, ShopMedia> media;  // the editor's media index
    bool textOnly = false;
    bool translate = false;  // the store's main language: the translation bar shows
    QMap<QString, QString> translated;  // "desc.<lang>.<i>" -> text
    AppBlockServices services;  // null: the kit's
};

// Why "done" was refused: a translation key and its "n".
struct ShopDescRefusal {
    QString key;
    std::optional<int> n;
};

// The description page's state: the block editor over the language's blocks,
// changed once the editor reports a first change.
class ShopDescPageState : public QObject {
    Q_OBJECT
public:
    explicit ShopDescPageState(ShopDescPageArgs args, QObject* parent = nullptr);
    ~ShopDescPageState() override;

    const ShopDescPageArgs& args() const { return m_args; }
    AppBlockEditing& editing() { return *m_editing; }
    bool changed() const { return m_changed; }

    // The translated lines to show under the bar: (block index, text), at most 3.
    QList<std::pair<int, QString>> translatedLines() const;
    // The translation handle's texts, by field.
    void setTranslated(QMap<QString, QString> texts) { m_args.translated = std::move(texts); }
    // The new blocks, or why not yet.
    std::variant<QList<ShopDescBlock>, ShopDescRefusal> done() const;

    // Leaving: while changed, confirm decides; left() when the page may go.
    void leave(std::function<QCoro::Task<bool>()> confirm);

Q_SIGNALS:
    void firstChange();
    void left();

private:
    ShopDescPageArgs m_args;
    std::unique_ptr<AppBlockEditing> m_editing;
    bool m_changed = false;
    QCoro::Task<> leaveTask(std::function<QCoro::Task<bool>()> confirm);
};

}  // namespace zk
