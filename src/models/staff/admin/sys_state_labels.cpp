#include "models/staff/admin/sys_state_labels.h"

#include "core/translator.h"

namespace zk {

QString userStateLabel(qint64 state) {
    switch (state) {
    case 1: return tr(QStringLiteral("sys_state_active"));
    case 2: return tr(QStringLiteral("sys_state_banned"));
    case 3: return tr(QStringLiteral("sys_state_frozen"));
    default: return tr(QStringLiteral("sys_state_other"));
    }
}

QString adminKindLabel(qint64 kind) {
    switch (kind) {
    case 1: return tr(QStringLiteral("sys_dev_kind_hw"));
    case 2: return tr(QStringLiteral("sys_dev_kind_sw"));
    case 3: return tr(QStringLiteral("sys_dev_kind_web"));
    default: return QStringLiteral("-");
    }
}

}  // namespace zk
