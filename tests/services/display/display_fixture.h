// A fresh registry and default key-value box in a temporary folder.
#pragma once

#include "core/kv_box.h"
#include "core/registry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::display_test {

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
    }
    void TearDown() override {
        Registry::instance().clear();
        QApplication::processEvents();
    }
    // Reopens the boxes from disk, as a restart would.
    void restart() {
        Registry::instance().clear();
        KvBox::closeAll();
        KvBox::setDirectory(m_dir.path());
    }

    QTemporaryDir m_dir;
};

}  // namespace zk::display_test
