// Test environment in which controllers can be built through the registry: the
// shared services they look up in onInit and a default box in a temporary folder.
#pragma once

#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "themes/themes.h"

#include <QTemporaryDir>

namespace zk::test {

class ControllerEnv {
public:
    ControllerEnv() {
        KvBox::closeAll();
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
    }
    // Its controllers go before the services they point at.
    ~ControllerEnv() {
        Registry::instance().clear();
        KvBox::closeAll();
        KvBox::setDirectory({});
    }
    ControllerEnv(const ControllerEnv&) = delete;
    ControllerEnv& operator=(const ControllerEnv&) = delete;

    const void* themesAddress() const { return &m_themes; }
    const void* httpAddress() const { return &m_http; }

private:
    QTemporaryDir m_dir;
    Themes m_themes;
    HttpProvider m_http{HttpProvider::Collaborators{}};
};

}  // namespace zk::test
