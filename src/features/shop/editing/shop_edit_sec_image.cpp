/*
 * Runs a block-editing session for a single picture, waits until its upload is done or failed, and
 * turns the finished block into a ShopMedia. The coroutine owns the session, so nothing of it
 * outlives the call.
 */
#include "features/shop/editing/shop_edit_sec_image.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/waker.h"

#include <memory>

namespace zk {

namespace shop_edit_sec_image_detail {

bool settled(AppMediaState s) { return s == AppMediaState::done || s == AppMediaState::failed; }

// Disposes the editing state however the call ends.
struct Disposer {
    AppBlockEditing* editing;
    ~Disposer() { editing->dispose(); }
};

}  // namespace shop_edit_sec_image_detail

namespace sid = shop_edit_sec_image_detail;

QCoro::Task<std::optional<ShopMedia>> shopPickOneImage(AppBlockSetup setup, AppBlockServices services,
                                                       std::function<void()> failed) {
    setup.maxImages = 1;
    setup.maxVideos = 0;
    setup.videoLimits.reset();
    setup.pickMultiple = false;
    auto editing = std::make_unique<AppBlockEditing>([setup] { return setup; }, std::function<void()>(), services);
    // Declared after editing, so it is destroyed first and dispose() runs on a live object, also
    // when addImages() throws.
    const sid::Disposer disposer{editing.get()};
    co_await editing->addImages();
    const QList<AppEditBlockPtr> blocks = editing->blocks().get();
    if (blocks.isEmpty()) co_return std::nullopt;
    const AppEditBlockPtr block = blocks.first();
    if (!sid::settled(block->state().get())) {
        Waker waker;
        {
            // The watch lives only for the wait.
            QObject watch;
            // The watch is declared after the waker and dies before it, so the handler cannot
            // notify a waker that is gone.
            block->state().changes(&watch, [&waker](const AppMediaState& s) {
                if (sid::settled(s)) waker.notify();
            });
            while (!sid::settled(block->state().get())) co_await waker.next();
        }
    }
    // A finished upload without a key cannot be referred to, so it takes the failure path below.
    if (block->state().get() == AppMediaState::done && !block->key.isEmpty()) {
        ShopMedia m;
        m.k = block->key;
        m.t = 1;
        m.th = block->thumb;
        m.w = block->w;
        m.h = block->h;
        co_return m;
    }
    if (failed) {
        failed();
    } else {
        SnackbarUtil::say(zk::tr(QStringLiteral("shopp_image_upload_failed")), MessageType::fail);
    }
    co_return std::nullopt;
}

}  // namespace zk
