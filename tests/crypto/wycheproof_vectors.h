// Runs every vector of a Wycheproof file through a check: "valid" must pass,
// "invalid" must fail, "acceptable" may do either. A thrown error is a failure.
#pragma once

#include "core/json.h"
#include "support/test_util.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <exception>
#include <string>
#include <functional>

namespace zk::test::wycheproof {

// Reads and parses one vector file below the test data directory. A file that cannot be opened
// records a test failure and yields an empty object, which run() recognises by its lack of
// "testGroups".
inline Json load(const QString& file) {
    QFile f(dataPath(QStringLiteral("wycheproof/") + file));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.toStdString();
        return Json::object();
    }
    return Json::parse(f.readAll().toStdString());
}

// Throws if the field is not a string. Inside a check, run() catches that and treats the vector as
// rejected.
inline QByteArray hex(const Json& v) {
    return QByteArray::fromHex(QByteArray::fromStdString(v.get<std::string>()));
}

// Counts vectors by the result the file expects, not by how the check turned out.
struct Tally {
    int valid = 0;
    int invalid = 0;
    int acceptable = 0;
    int total() const { return valid + invalid + acceptable; }
};

using Check = std::function<bool(const Json& group, const Json& test)>;

inline Tally run(const QString& file, const Check& check) {
    const Json doc = load(file);
    Tally tally;
    // Stops before the total is compared, so an unreadable file gives the one failure from load()
    // and a tally of zeros.
    if (!doc.contains("testGroups")) return tally;
    for (const auto& group : doc["testGroups"]) {
        for (const auto& test : group["tests"]) {
            bool passed = false;
            // The try block covers only the check, so an exception from the bookkeeping below
            // still ends the test as an error.
            try {
                passed = check(group, test);
            } catch (const std::exception&) {
                passed = false;
            }
            const std::string result = test["result"].get<std::string>();
            if (result == "valid") {
                ++tally.valid;
                EXPECT_TRUE(passed) << file.toStdString() << " tcId " << test["tcId"].dump() << " "
                                    << test.value("comment", "");
            } else if (result == "invalid") {
                ++tally.invalid;
                EXPECT_FALSE(passed) << file.toStdString() << " tcId " << test["tcId"].dump() << " "
                                     << test.value("comment", "");
            } else {
                // Either outcome is fine here, but the vector is counted so that the total below
                // adds up.
                ++tally.acceptable;
            }
        }
    }
    // Shows that the loops reached as many vectors as the file itself declares.
    EXPECT_EQ(tally.total(), doc["numberOfTests"].get<int>()) << file.toStdString();
    return tally;
}

// Test-instance name from the vector file a parameter names ("ecdh_secp256r1_test_json").
struct FileName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.file;
        for (char& c : name) {
            // GoogleTest allows only letters, digits and underscores in instance names. The cast
            // is needed because std::isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    }
};

}  // namespace zk::test::wycheproof
