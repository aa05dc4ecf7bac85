#include "platform/heap_trim.h"

#include <QAbstractEventDispatcher>
#include <QObject>

#include <malloc.h>

namespace zk {

void trimHeap() { malloc_trim(0); }

void trimWhenIdle(QObject* context, std::function<void()> trim) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    if (!loop || !context || !trim) return;
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, context, std::move(trim), Qt::SingleShotConnection);
}

}  // namespace zk
