// What the host of user content lends its components: the report picker and
// the image and video viewers. The bag is the app's (AppExtensions); the news
// area fills its points at start-up, and a component whose point is empty
// offers nothing for it.
#pragma once

#include "core/extension_point.h"
#include "services/content/ugc/ugc_media_hooks.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QObject;

namespace zk {

// What the report picker gives: a reason code of the host's and the user's words.
struct UgcReportInput {
    int reason = 0;
    QString detail;
    QString evidenceUrl;
};

struct UgcHooks : ExtensionBag {
    UgcHooks() : ExtensionBag(QStringLiteral("ugc")) {}

    // A post's pictures in the host's gallery, and its video on the host's page.
    Ext<UgcImagesHookSig> ugcImagesHook{this, "ugcImagesHook"};
    Ext<UgcVideoHookSig> ugcVideoHook{this, "ugcVideoHook"};
    // The host's report picker over the context it opens from; none when cancelled.
    // Empty: posts offer no report.
    Ext<QCoro::Task<std::optional<UgcReportInput>>(QObject* context)> report{this, "report"};
};

}  // namespace zk
