/*
 * Connects news to the user-content services: it registers the news content type and supplies the
 * report, picture and video hooks. A hook that is already set is kept, so whoever registers first
 * wins. The hooks outlive this call and therefore capture a copy of the media ports, whose
 * pointers must stay valid as long as the hooks can run.
 */
#include "services/content/news/ui/news_ugc_hooks.h"

#include "services/content/news/ui/media_gallery.h"
#include "services/content/news/ui/news_report_sheet.h"
#include "services/content/news/ui/news_video_page.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ui/ugc_image.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>

namespace zk {

void registerNewsUgcHooks(UgcServices& ugc, NewsUgcHookDeps deps) {
    UgcTypeSpec spec;
    spec.type = 1;
    spec.key = QStringLiteral("news");
    spec.label = QStringLiteral("news");
    spec.ownerBadge = QStringLiteral("news_owner_badge");
    // Without an openArticle callback, spec.open is left unset rather than wrapping an empty
    // function that would throw when called.
    if (deps.openArticle) {
        spec.open = [open = deps.openArticle](QObject*, const QString& target) { open(target); };
    }
    ugc.types.add(std::move(spec));

    UgcHooks& hooks = ugc.hooks;
    if (!hooks.report) {
        hooks.report = [](QObject* context) -> QCoro::Task<std::optional<UgcReportInput>> {
            // A context that is null or not a widget gives null here. A dismissed sheet becomes
            // nullopt, so the caller can tell it from a report.
            auto* widget = qobject_cast<QWidget*>(context);
            const std::optional<ReportInput> input = co_await pickReport(OverlayHost::of(widget));
            if (!input) co_return std::nullopt;
            co_return UgcReportInput{input->reason, input->detail, input->evidenceurl};
        };
    }
    const NewsMediaPorts media = deps.media;
    if (!hooks.ugcImagesHook) {
        hooks.ugcImagesHook = [media](QWidget* context, QStringList urls, QStringList thumbs, int initial) {
            MediaGalleryArgs a;
            a.urls = std::move(urls);
            a.thumbs = std::move(thumbs);
            a.initial = initial;
            a.caches = media.caches;
            UrlMediaCaches* caches = media.caches;
            // The user-content pictures, fitted inside the page.
            a.image = [caches](const QString& url, bool full, QWidget* parent) -> QWidget* {
                // These layers replace the gallery's default NewsImage, which is why this hook
                // fills the arguments itself instead of calling openNewsGallery. The full layer
                // may decode up to 2048 pixels, the thumbnail up to 1080.
                UgcImageArgs i;
                i.url = url;
                i.full = full;
                i.fit = UgcImageFit::contain;
                i.cap = full ? 2048 : 1080;
                return new UgcImage(caches, i, parent);
            };
            // The arguments go in as coroutine parameters, not captures, so they live in the
            // task's frame after this hook returns.
            runDetached(
                [](QPointer<QWidget> ctx, MediaGalleryArgs args) -> QCoro::Task<> {
                    co_await MediaGallery::open(ctx, std::move(args));
                }(context, std::move(a)),
                QStringLiteral("ugc gallery"));
        };
    }
    if (!hooks.ugcVideoHook) {
        hooks.ugcVideoHook = [media](QWidget* context, QString url, QString cover, QString mediaBase) {
            // The final false is persist: video media opened from user content may not stay on
            // disk.
            openNewsVideo(context, media, std::move(url), std::move(cover), std::move(mediaBase), false);
        };
    }
}

}  // namespace zk
