/*
 * Keeps one process-wide pointer to the position source, null until set; the object is not owned
 * and must outlive its use.
 */
#include "core/text/position_source.h"

namespace zk {

namespace position_source_detail {
PositionSource*& slot() {
    static PositionSource* s = nullptr;
    return s;
}
}  // namespace position_source_detail

PositionSource* PositionSource::current() { return position_source_detail::slot(); }
void PositionSource::setCurrent(PositionSource* source) { position_source_detail::slot() = source; }

}  // namespace zk
