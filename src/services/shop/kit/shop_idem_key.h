// The key that makes a repeated submit one request for the server: 16 bytes
// of the system's secure random source as 32 lower-case hexadecimal digits.
// A page makes one per visit and sends it with every retry.
#pragma once

#include <QString>

namespace zk {

QString shopIdemKey();

}  // namespace zk
