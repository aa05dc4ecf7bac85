// A broadcast's whole-number audience condition as typed: the field's reading
// (bcastParamTyped) and the check (bcastParamError) agree. What the check lets
// through is saved as its number, never as the text typed (" 12 " is 12), and
// reads as the number the check judged.
#include "core/json.h"
#include "fuzz_util.h"
#include "services/staff/shop_bcast/bcast_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString typed = fuzz::textOf(data, size);
    const Json saved = bcastParamTyped(typed);
    const std::optional<qint64> judged = bcastParamInt(Json(toStd(typed)));
    for (const char* kind : {"int", "days"}) {
        for (const auto& [min, max] : {std::pair<qint64, qint64>{0, 0}, {1, 999}, {-5, 5}}) {
            BcastParamSpec spec;
            spec.name = QStringLiteral("n");
            spec.kind = QString::fromLatin1(kind);
            spec.min = min;
            spec.max = max;
            if (bcastParamError(spec, saved)) continue;
            ZK_FUZZ_CHECK(saved.is_number_integer());
            ZK_FUZZ_CHECK(judged && saved.get<qint64>() == *judged);
        }
    }
    return 0;
}
