// Contacts from the server: a friend-list page or a lookup reply. The rows
// are read as friends and indexed under a keyword (their names read as
// pinyin), and the value read as a lookup's found user. Every friend kept
// lands in exactly one section, and the sections come out ★, letters, #.
#include "core/json.h"
#include "features/chat/contacts/contact_index.h"
#include "features/chat/contacts/lookup_result.h"
#include "features/chat/contacts/pinyin_cache.h"
#include "fuzz_util.h"
#include "models/chat/im/contact_records.h"

namespace {

zk::PinyinCache& cache() {
    static zk::PinyinCache shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    if (const std::optional<LookupResult> found = lookupFound(value)) ZK_FUZZ_CHECK(LookupResult::fromJson(value->at("user")) == *found);
    QList<Friend> friends;
    QString keyword;
    if (value->is_object()) {
        if (value->contains("keyword") && (*value)["keyword"].is_string()) keyword = jsonText((*value)["keyword"]);
        if (value->contains("list") && (*value)["list"].is_array())
            for (const Json& row : (*value)["list"]) friends.append(Friend::fromJson(row));
    }
    const ContactSections sections = ContactIndex::build(std::nullopt, friends, keyword, QStringLiteral("1"), cache());
    qsizetype kept = 0;
    for (const auto& [key, list] : sections) {
        ZK_FUZZ_CHECK(!list.isEmpty());
        ZK_FUZZ_CHECK(key == QStringLiteral("★") || key == QStringLiteral("#") || (key.size() >= 1 && key[0] >= QLatin1Char('A') && key[0] <= QLatin1Char('Z')));
        kept += list.size();
    }
    ZK_FUZZ_CHECK(kept <= friends.size());
    const QStringList keys = ContactIndex::orderedKeys(sections);
    for (qsizetype i = 1; i < keys.size(); ++i) ZK_FUZZ_CHECK(ContactIndex::sectionBefore(keys[i - 1], keys[i]));
    return 0;
}
