#include "core/cache/lru_map.h"

#include <gtest/gtest.h>

#include <list>
#include <random>

namespace zk {
namespace lru_map_test {

// The order and values after every step of a long mixed run, against a plain
// list: freed places are reused and the key table moves cells back on every
// removal, so a slip in the links or the table shows up here. Few keys keep
// the table small and crowded; many make it grow.
TEST(LruMapTest, KeepsUseOrderThroughReusedPlaces) {
    for (const int keys : {24, 300}) {
        SCOPED_TRACE(keys);
        LruMap<int> map;
        std::list<std::pair<QString, int>> model;  // front: least recently used
        const auto modelFind = [&](const QString& k) {
            for (auto it = model.begin(); it != model.end(); ++it)
                if (it->first == k) return it;
            return model.end();
        };
        std::mt19937 rng(7);
        for (int step = 0; step < 4000; ++step) {
            const QString key = QString::number(rng() % unsigned(keys));
            const int op = int(rng() % 10);
            if (op < 4) {
                int previous = -1;
                const bool replaced = map.put(key, step, &previous);
                const auto it = modelFind(key);
                ASSERT_EQ(replaced, it != model.end()) << step;
                if (it != model.end()) {
                    EXPECT_EQ(previous, it->second) << step;
                    model.erase(it);
                }
                model.emplace_back(key, step);
            } else if (op < 6) {
                int* v = map.touch(key);
                const auto it = modelFind(key);
                ASSERT_EQ(v != nullptr, it != model.end()) << step;
                if (v) {
                    EXPECT_EQ(*v, it->second);
                    model.splice(model.end(), model, it);
                }
            } else if (op < 8) {
                int taken = -1;
                const auto it = modelFind(key);
                ASSERT_EQ(map.take(key, &taken), it != model.end()) << step;
                if (it != model.end()) {
                    EXPECT_EQ(taken, it->second);
                    model.erase(it);
                }
            } else if (op < 9 && !model.empty()) {
                ASSERT_EQ(map.oldestKey(), model.front().first) << step;
                EXPECT_EQ(map.oldest(), model.front().second);
                map.popOldest();
                model.pop_front();
            } else if (step % 500 == 0) {
                map.clear();
                model.clear();
            }
            std::list<std::pair<QString, int>> seen;
            map.forEach([&](const QString& k, const int& v) { seen.emplace_back(k, v); });
            ASSERT_EQ(seen, model) << "after step " << step;
            ASSERT_EQ(map.size(), qsizetype(model.size()));
            for (const auto& [k, v] : model) ASSERT_TRUE(map.contains(k)) << k.toStdString();
        }
    }
}

}  // namespace lru_map_test
}  // namespace zk
