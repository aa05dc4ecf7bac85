#include "models/chat/im/local_ids.h"

namespace zk {

QString LocalIds::next() {
    if (!m_epoch) m_epoch = QString::number(m_clock->nowMs(), 36);
    ++m_counter;
    return QLatin1String(kPrefix) + *m_epoch + QLatin1Char('-') + QString::number(m_counter);
}

}  // namespace zk
