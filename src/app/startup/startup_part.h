// A part the window phase builds on and cannot do without. A missing one is a
// start-up error naming it, never a page left out in silence.
#pragma once

#include <stdexcept>
#include <string>

namespace zk {

class StartupPartMissing : public std::runtime_error {
public:
    explicit StartupPartMissing(const std::string& name)
        : std::runtime_error("start-up part missing: " + name), m_name(name) {}
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// The part, or the start-up error naming it ("im.opener").
template <typename T>
T& needPart(T* part, const char* name) {
    if (!part) throw StartupPartMissing(name);
    return *part;
}

}  // namespace zk
