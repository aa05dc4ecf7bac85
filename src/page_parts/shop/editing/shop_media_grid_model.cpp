/*
 * Converts between an editor's image blocks and an attribute's JSON list, and answers the media
 * strip's counts and add checks. Both directions go through ShopMedia, so one record type decides
 * the stored shape. ShopMediaGridModel keeps no counts of its own: it asks the referenced
 * AppBlockEditing on each call, so that state must outlive the model.
 */
#include "page_parts/shop/editing/shop_media_grid_model.h"

#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

namespace zk {

Json shopEditImagesValue(const AppBlockEditing& editing) {
    Json out = Json::array();
    for (const AppEditBlockPtr& b : editing.blocks().get()) {
        // A picture that has not reached done is left out, so a value taken during an upload lacks
        // it.
        if (b->kind != QLatin1String("img") || b->key.isEmpty() || b->state().get() != AppMediaState::done) continue;
        ShopMedia m;
        m.k = b->key;
        m.t = 1;
        m.th = b->thumb;
        m.w = b->w;
        m.h = b->h;
        out.push_back(m.toWrite());
    }
    return out;
}

void shopEditSeedImages(AppBlockEditing& editing, const Json& value, QMap<QString, ShopMedia>& known) {
    if (!editing.blocks().get().isEmpty()) return;
    QList<AppEditBlockPtr> blocks;
    for (const Json& item : shop_read::list(value)) {
        const std::optional<ShopMedia> m = item.is_object() ? ShopMedia::maybe(item) : std::nullopt;
        if (!m) continue;
        // A record already in known wins over the one read here, while the block is still built
        // from the value's own item.
        if (!known.contains(m->k)) known.insert(m->k, *m);
        blocks << editing.mediaBlock(QStringLiteral("img"), m->k, m->th, saturatedInt(m->w), saturatedInt(m->h));
    }
    if (!blocks.isEmpty()) editing.appendBlocks(blocks);
}

ShopMediaGridModel::ShopMediaGridModel(AppBlockEditing& editing, QObject* parent) : QObject(parent), m_editing(editing) {}

int ShopMediaGridModel::images() const { return m_editing.imageCount(); }
int ShopMediaGridModel::videos() const { return m_editing.videoCount(); }
int ShopMediaGridModel::maxImages() const { return m_editing.setup().maxImages; }
bool ShopMediaGridModel::canAddImage() const { return images() < maxImages(); }

bool ShopMediaGridModel::canAddVideo() const {
    const AppBlockSetup s = m_editing.setup();
    // Without video limits in the set-up no video can be added, whatever maxVideos says.
    return s.videoLimits.has_value() && videos() < s.maxVideos;
}

void ShopMediaGridModel::addImages() { runDetached(m_editing.addImages(), QStringLiteral("shop media images")); }
void ShopMediaGridModel::addVideo() { runDetached(m_editing.addVideo(), QStringLiteral("shop media video")); }
void ShopMediaGridModel::remove(const AppEditBlockPtr& block) { m_editing.remove(block); }

}  // namespace zk
