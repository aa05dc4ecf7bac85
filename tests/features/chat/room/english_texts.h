// The texts in English for the room's pictures: a language registered as the
// translator while it lives, in a key-value directory of its own; the default
// locale comes back after it.
#pragma once

#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"

#include <QLocale>
#include <QTemporaryDir>

#include <memory>

namespace zk::test {

class EnglishTexts {
public:
    EnglishTexts() {
        KvBox::setDirectory(m_dir.path());
        m_locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(m_locales.get(), {}, false, m_locales.get());
    }
    ~EnglishTexts() {
        m_locales.reset();  // its registration goes with it
        QLocale::setDefault(m_saved);
    }

private:
    QLocale m_saved;
    QTemporaryDir m_dir;
    std::unique_ptr<Locales> m_locales;
};

}  // namespace zk::test
