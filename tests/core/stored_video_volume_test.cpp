/*
 * Checks that the saved volume and mute flag make the round trip through the default key-value
 * box, and that an unusable value falls back on its own: unmuted for the flag, full volume for the
 * number. Each test works in its own temporary directory.
 */
#include "core/kv_box.h"
#include "core/stored_video_volume.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace stored_video_volume_test {

class StoredVideoVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(tmp.path());
    }
    // Runs before the fixture's members are destroyed, so the boxes are closed while the temporary
    // directory still exists.
    void TearDown() override { KvBox::closeAll(); }
    QTemporaryDir tmp;
};

TEST_F(StoredVideoVolumeTest, StoredValuesReadBackOrFallBack) {
    struct Case {
        const char* name;
        Json volume;
        Json muted;
        VideoVolume expected;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, nullptr, {false, 1.0}},
        {"valid pair", 0.25, true, {true, 0.25}},
        {"integer zero", 0, false, {false, 0.0}},
        {"above one", 1.5, false, {false, 1.0}},
        {"below zero", -0.1, false, {false, 1.0}},
        {"text", "0.5", false, {false, 1.0}},
        {"muted as a number", 0.5, 1, {false, 0.5}},
    };
    // Reading does not clamp: a stored -0.1 falls back to 1.0, whereas write() turns -3 into 0.0.
    // A null in a row means the key is left out of the box.
    for (const auto& c : cases) {
        KvBox::defaultBox().clear();
        if (!c.volume.is_null()) KvBox::defaultBox().put("video_volume", c.volume);
        if (!c.muted.is_null()) KvBox::defaultBox().put("video_muted", c.muted);
        EXPECT_EQ(StoredVideoVolume::read(), c.expected) << c.name;
    }
}

TEST_F(StoredVideoVolumeTest, WritesClampAndRefuseNonFinite) {
    StoredVideoVolume::write(true, 1.7);
    EXPECT_EQ(KvBox::defaultBox().get("video_volume"), Json(1.0));
    EXPECT_EQ(StoredVideoVolume::read(), (VideoVolume{true, 1.0}));
    StoredVideoVolume::write(false, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(StoredVideoVolume::read(), (VideoVolume{true, 1.0})) << "nothing written, not even the flag";
    StoredVideoVolume::write(false, -3);
    EXPECT_EQ(StoredVideoVolume::read(), (VideoVolume{false, 0.0}));
}

}  // namespace stored_video_volume_test
}  // namespace zk
