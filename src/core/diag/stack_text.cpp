// Frames name their source file and line (libbacktrace, from the compiler's own libraries).
#define BOOST_STACKTRACE_USE_BACKTRACE
#include "core/diag/stack_text.h"
#include "core/json.h"

#include <boost/stacktrace.hpp>

#include <sstream>

namespace zk {

QString currentStackText(int skip, int maxFrames) {
    try {
        // One more for this function itself.
        const boost::stacktrace::stacktrace trace(std::size_t(skip) + 1, std::size_t(maxFrames));
        return toQString(boost::stacktrace::to_string(trace));
    } catch (...) {
        return {};
    }
}

}  // namespace zk
