/*
 * Ties the opening-hours page's loading and saving to one resource, whose ids it adds to each api
 * call. Both methods hand back the api's task without awaiting it, so a failure surfaces where the
 * page awaits.
 */
#include "features/shop/resource/shop_res_sched_source.h"

#include "core/translator.h"
#include "repositories/shop/resource/shop_res_api.h"

namespace zk {

ShopResSchedSource::ShopResSchedSource(ShopResApi* api, ShopManage store, ShopResource resource, bool canEdit)
    : m_api(api), m_store(std::move(store)), m_resource(std::move(resource)), m_canEdit(canEdit) {}

QString ShopResSchedSource::title() const {
    return zk::tr(QStringLiteral("shopres_sched"));
}

QString ShopResSchedSource::followLabel() const {
    return zk::tr(m_store.kind == 1 ? QStringLiteral("shopres_sched_follow_label_p")
                                    : QStringLiteral("shopres_sched_follow_label"));
}

QCoro::Task<ShopHours> ShopResSchedSource::load() {
    return m_api->sched(m_store.merchantid, m_resource.resourceid);
}

// The hours are sent even when follow is true; the flag goes beside them and does not replace
// them.
QCoro::Task<Result> ShopResSchedSource::save(QString version, ShopHours hours, bool follow) {
    return m_api->saveSched(m_store.merchantid, m_resource.resourceid, std::move(version), std::move(hours), follow);
}

}  // namespace zk
