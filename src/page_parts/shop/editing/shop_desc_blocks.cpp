/*
 * Carries a product description into the block editor and back. The page state builds the editor
 * from shopMediaSetup and fills it with converted stored blocks; done converts the editor's blocks
 * back once uploads and length pass. The two conversions must mirror each other: "q" pairs with
 * "quote", media type 2 is a video, and the one stored th field is a video's cover or an image's
 * thumbnail. leave is the way out and asks first when something changed.
 */
#include "page_parts/shop/editing/shop_desc_blocks.h"

#include "core/uncaught_error.h"
#include "core/util/int_range.h"

#include <QPointer>

namespace zk {

AppBlockSetup shopMediaSetup(const QString& merchantid, int maxImages, int maxVideos, ShopMediaSetupArgs args) {
    AppBlockSetup s;
    s.pickMultiple = args.pickMultiple;
    s.allowPlain = true;
    const QString sort = QStringLiteral("shop_priv");
    s.sorts = AppBlockSorts{sort, sort, sort, sort};
    s.scope = {{QStringLiteral("merchantid"), merchantid}};
    s.maxBlocks = args.maxBlocks;
    s.maxChars = args.maxChars;
    s.maxImages = maxImages;
    s.maxVideos = maxVideos;
    s.imageMaxBytes = 2097152;
    s.videoLimits = VideoLimits::shop();
    s.texts.p = QStringLiteral("shopp_blk_p");
    s.texts.h = QStringLiteral("shopp_blk_h");
    s.texts.quote = QStringLiteral("shopp_blk_quote");
    s.texts.img = QStringLiteral("shopp_blk_img");
    s.texts.video = QStringLiteral("shopp_blk_video");
    s.texts.pHint = QStringLiteral("shopp_blk_p_hint");
    s.texts.hHint = QStringLiteral("shopp_blk_h_hint");
    s.texts.quoteHint = QStringLiteral("shopp_blk_quote_hint");
    s.texts.drag = QStringLiteral("shopp_blk_drag");
    s.texts.retry = QStringLiteral("shopp_blk_reupload");
    s.texts.tooManyImages = QStringLiteral("shopp_blk_many_images");
    s.texts.tooManyVideos = QStringLiteral("shopp_blk_many_videos");
    s.texts.tooManyBlocks = QStringLiteral("shopp_blk_many_blocks");
    s.texts.needCover = QStringLiteral("shopp_blk_need_cover");
    s.texts.coverTitle = QStringLiteral("shopp_blk_cover_title");
    s.texts.coverBody = QStringLiteral("shopp_blk_cover_body");
    s.texts.coverPick = QStringLiteral("shopp_blk_cover_pick");
    return s;
}

AppEditBlockPtr shopEditBlockOf(AppBlockEditing& editing, const ShopDescBlock& block) {
    if (block.isText())
        return editing.textBlock(block.t == QLatin1String("q") ? QStringLiteral("quote") : block.t, block.text);
    const ShopMedia media = block.media.value_or(ShopMedia{});
    const bool video = media.t == 2;
    return editing.mediaBlock(block.t, media.k, video ? QString() : media.th, saturatedInt(media.w), saturatedInt(media.h),
                              video ? media.th : QString(), saturatedInt(media.sec));
}

std::optional<ShopDescBlock> shopDescBlockOf(const AppEditBlock& block) {
    // Extra blocks are never stored. Text is handled next, so only blocks without a text control
    // reach the check of the upload state.
    if (block.isExtra) return std::nullopt;
    if (block.textCtrl) {
        const QString text = block.textCtrl->value().trimmed();
        if (text.isEmpty()) return std::nullopt;
        return ShopDescBlock{block.kind == QLatin1String("quote") ? QStringLiteral("q") : block.kind, text, std::nullopt};
    }
    if (block.state().get() != AppMediaState::done || block.key.isEmpty()) return std::nullopt;
    ShopMedia media;
    media.k = block.key;
    media.t = block.isVideo() ? 2 : 1;
    media.th = block.isVideo() ? block.cover : block.thumb;
    media.w = block.w;
    media.h = block.h;
    media.sec = block.sec;
    return ShopDescBlock{block.kind, QString(), media};
}

ShopDescPageState::ShopDescPageState(ShopDescPageArgs args, QObject* parent)
    : QObject(parent), m_args(std::move(args)) {
    const ShopProductLimits& l = m_args.limits;
    AppBlockSetup setup = shopMediaSetup(m_args.merchantid, saturatedInt(l.descImagesMax), saturatedInt(l.descVideosMax),
                                         ShopMediaSetupArgs{saturatedInt(l.descBlocksMax), saturatedInt(l.descCharsMax), true});
    // The setup is copied into the callback, so it stays valid after this constructor returns. The
    // change callback captures this, so the editor must not report changes once the state is gone.
    m_editing = std::make_unique<AppBlockEditing>(
        [setup] { return setup; },
        [this] {
            // The exchange sets the flag and returns the old one, so firstChange goes out for the
            // first change only.
            if (std::exchange(m_changed, true)) return;
            Q_EMIT firstChange();
        },
        m_args.services);
    QList<AppEditBlockPtr> blocks;
    for (const ShopDescBlock& b : m_args.blocks) blocks.append(shopEditBlockOf(*m_editing, b));
    // An empty description starts with one paragraph, so there is a block to type in.
    if (blocks.isEmpty()) blocks.append(m_editing->textBlock(QStringLiteral("p")));
    m_editing->appendBlocks(blocks);
}

// The editor is disposed while the members its change callback uses still exist; the unique_ptr
// lets go of it afterwards.
ShopDescPageState::~ShopDescPageState() { m_editing->dispose(); }

QList<std::pair<int, QString>> ShopDescPageState::translatedLines() const {
    QList<std::pair<int, QString>> out;
    if (!m_args.translate) return out;
    // The index counts the blocks handed in at the start, not the editor's current ones, and forms
    // keys such as "desc.en.0". Blocks without a translation use up none of the three places.
    for (int i = 0; i < m_args.blocks.size() && out.size() < 3; ++i) {
        const QString text = m_args.translated.value(QStringLiteral("desc.") + m_args.lang + QLatin1Char('.') +
                                                     QString::number(i));
        if (!text.isEmpty()) out.append({i, text});
    }
    return out;
}

// An unfinished upload refuses before the length does, and blocks are converted only after both
// checks. With a limit of 500, a text length of 501 is refused with n 500; a limit below 1 means
// none.
std::variant<QList<ShopDescBlock>, ShopDescRefusal> ShopDescPageState::done() const {
    const QList<AppEditBlockPtr>& blocks = m_editing->blocks().get();
    for (const AppEditBlockPtr& b : blocks)
        if (!b->textCtrl && !b->isExtra && b->state().get() != AppMediaState::done)
            return ShopDescRefusal{QStringLiteral("shopp_wait_upload"), std::nullopt};
    const int max = saturatedInt(m_args.limits.descCharsMax);
    if (max >= 1 && m_editing->textLength() > max) return ShopDescRefusal{QStringLiteral("shopp_desc_too_long"), max};
    QList<ShopDescBlock> out;
    // Blocks with only blank text are left out, so a description of nothing else gives an empty
    // list, not a refusal.
    for (const AppEditBlockPtr& b : blocks)
        if (auto d = shopDescBlockOf(*b)) out.append(*d);
    return out;
}

void ShopDescPageState::leave(std::function<QCoro::Task<bool>()> confirm) {
    if (!m_changed || !confirm) {
        Q_EMIT left();
        return;
    }
    runDetached(leaveTask(std::move(confirm)), QStringLiteral("ShopDescPageState"));
}

// confirm is taken by value, so the coroutine keeps it alive across the wait. The page state may
// be destroyed meanwhile, hence the guard before the signal.
QCoro::Task<> ShopDescPageState::leaveTask(std::function<QCoro::Task<bool>()> confirm) {
    QPointer guard = this;
    const bool go = co_await confirm();
    if (guard && go) Q_EMIT left();
}

}  // namespace zk
