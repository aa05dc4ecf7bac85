/*
 * Keeps one string per account sn in the default KvBox. Reading, writing and clearing build the
 * key through the same helper, so they meet the same entry, and an empty sn is turned away before
 * the box is touched.
 */
#include "services/money/balance/receive_prefs.h"

#include "core/kv_box.h"

namespace zk {

namespace receive_prefs_detail {

QString keyOf(const QString& sn) { return QStringLiteral("pay_receive_method:") + sn; }

}  // namespace receive_prefs_detail

QString ReceivePrefs::readMethod(const QString& sn) {
    if (sn.isEmpty()) return {};
    const auto v = KvBox::defaultBox().get(receive_prefs_detail::keyOf(sn));
    // A stored value that isn't a string reads like a missing one.
    return v && v->is_string() ? toQString(v->get<std::string>()) : QString();
}

void ReceivePrefs::writeMethod(const QString& sn, const QString& id) {
    if (sn.isEmpty()) return;
    if (id.isEmpty() || id == QLatin1String("platform")) {
        KvBox::defaultBox().remove(receive_prefs_detail::keyOf(sn));
        return;
    }
    KvBox::defaultBox().put(receive_prefs_detail::keyOf(sn), toStd(id));
}

QCoro::Task<> ReceivePrefs::clearAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    KvBox::defaultBox().remove(receive_prefs_detail::keyOf(sn));
}

}  // namespace zk
