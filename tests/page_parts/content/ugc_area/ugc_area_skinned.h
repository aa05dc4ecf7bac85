// The app's skins and English texts, for areas and tiles drawn as the app draws them.
#pragma once

#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace zk::test {

class UgcAreaSkinnedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        // This must come before Themes is removed, because skin() looks it up in the registry. It
        // also puts the light palette back, which clearing the style sheet below would not do.
        skin(Skins::light);
        Registry::instance().remove<Themes>({}, true);
        // The registry holds a plain pointer to texts, so it is cleared before the fixture is
        // destroyed.
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    static void skin(Skins s) {
        find<Themes>().updateTheme(s);
        const ThemeData& theme = themeDataOf(s);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    EnglishPack texts;
};

}  // namespace zk::test
