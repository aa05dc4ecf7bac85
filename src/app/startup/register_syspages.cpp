#include "app/startup/register_syspages.h"

#include "core/clock.h"
#include "locales/locales.h"
#include "services/system/locales/lang_pack_source.h"

namespace zk {

void registerSyspages(Locales& locales, const TimeSource& time, NetHooks* net) {
    locales.setDownloader(LangPackSource::forServer(time, net));
}

}  // namespace zk
