// Test environment in which controllers can be built through the registry: the
// shared services they look up in onInit and a default box in a temporary folder.
#pragma once

#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/registry.h"

#include <QTemporaryDir>

namespace zk::test {

class ControllerEnv {
public:
    ControllerEnv() {
        KvBox::closeAll();
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        // The real types live in other libraries; the controller only keeps the
        // addresses, so stand-ins do for the lookups.
        Registry::instance().put(std::make_unique<ControllerServices>(ControllerServices{
            reinterpret_cast<Themes*>(&m_themes), reinterpret_cast<HttpProvider*>(&m_http)}));
    }
    // Its controllers go before the stand-ins they point at.
    ~ControllerEnv() { Registry::instance().clear(); }
    ControllerEnv(const ControllerEnv&) = delete;
    ControllerEnv& operator=(const ControllerEnv&) = delete;

    const void* themesAddress() const { return &m_themes; }
    const void* httpAddress() const { return &m_http; }

private:
    struct Stand {
        int unused = 0;
    };
    QTemporaryDir m_dir;
    Stand m_themes;
    Stand m_http;
};

}  // namespace zk::test
