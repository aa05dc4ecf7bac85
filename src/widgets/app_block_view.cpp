#include "widgets/app_block_view.h"

#include "core/registry.h"

#include <algorithm>

namespace zk {

namespace {

struct AppBlockViewExtrasMap {
    QMap<QString, AppBlockViewBuilder> map;
};

QMap<QString, AppBlockViewBuilder>& viewExtras() {
    return findOrPut<AppBlockViewExtrasMap>().map;
}

}  // namespace

AppBlockViewBuilder AppBlockViewExtras::registerExtra(AppBlockViewBuilder builder, const QString& kind) {
    viewExtras().insert(kind, builder);
    return builder;
}

AppBlockViewBuilder AppBlockViewExtras::extraOf(const QString& kind) { return viewExtras().value(kind); }

void AppBlockViewExtras::clearForTests() { viewExtras().clear(); }

double blockAspect(int w, int h, double min, double max) {
    const double ratio = (w >= 1 && h >= 1) ? double(w) / double(h) : 16.0 / 9.0;
    return std::clamp(ratio, min, max);
}

QList<AppViewItem> planBlockView(const QList<AppViewBlock>& blocks) {
    QList<AppViewItem> out;
    int ordinal = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        const AppViewBlock& b = blocks.at(i);
        AppViewItem item;
        item.blockIndex = i;
        if (b.kind == QLatin1String("h")) {
            item.role = AppViewRole::heading;
        } else if (b.kind == QLatin1String("quote") || b.kind == QLatin1String("q")) {
            item.role = AppViewRole::quote;
        } else if (b.kind == QLatin1String("img")) {
            item.role = AppViewRole::image;
            item.imageOrdinal = ordinal++;
            item.aspect = imageAspect(b.w, b.h);
        } else if (b.kind == QLatin1String("video")) {
            item.role = AppViewRole::video;
            item.aspect = videoAspect(b.w, b.h);
        } else if (b.kind == QLatin1String("p")) {
            item.role = AppViewRole::paragraph;
        } else if (AppBlockViewExtras::extraOf(b.kind)) {
            item.role = AppViewRole::extra;
        } else {
            continue;
        }
        out.append(item);
    }
    return out;
}

}  // namespace zk
