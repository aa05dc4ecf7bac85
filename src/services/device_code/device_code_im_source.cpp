/*
 * Holds one process-wide pointer, null until install() sets it; current() returns whatever was
 * installed last, and nothing here creates or deletes the object.
 */
#include "services/device_code/device_code_im_source.h"

namespace zk {

namespace device_code_im_source_detail {
DeviceCodeImSource*& installed() {
    static DeviceCodeImSource* source = nullptr;
    return source;
}
}  // namespace device_code_im_source_detail

DeviceCodeImSource* DeviceCodeImSource::current() { return device_code_im_source_detail::installed(); }

void DeviceCodeImSource::install(DeviceCodeImSource* source) { device_code_im_source_detail::installed() = source; }

}  // namespace zk
