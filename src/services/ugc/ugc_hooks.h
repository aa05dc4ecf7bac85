// What the host of user content lends its components: the report picker and
// the image and video viewers. The bag is the app's (AppExtensions); the news
// area fills its points at start-up, and a component whose point is empty
// offers nothing for it.
#pragma once

#include "core/extension_point.h"
#include "services/ugc/ugc_media_hooks.h"

namespace zk {

struct UgcHooks : ExtensionBag {
    UgcHooks() : ExtensionBag(QStringLiteral("ugc")) {}

    // A post's pictures in the host's gallery, and its video on the host's page.
    Ext<UgcImagesHookSig> ugcImagesHook{this, "ugcImagesHook"};
    Ext<UgcVideoHookSig> ugcVideoHook{this, "ugcVideoHook"};
};

}  // namespace zk
