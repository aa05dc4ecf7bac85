/*
 * Builds one fixed pay method reply from a location id and a currency, and registers it as a
 * sealed call handler. The handler keeps no state between calls, so a location asked for twice
 * gets the same answer.
 */
#include "peer/shop_paymethod_list_peer.h"

#include "peer/test_peer.h"

namespace zk::peer {

Json shopPayMethodList(const QString& locationid, const QString& currency) {
    Json methods = Json::array();
    // An empty id and "0" both mean the whole store, which gets all five rows, the one of location
    // "3" included. Asking for "3" gives row 705 alone, and "2" gives an empty list.
    const bool whole = locationid.isEmpty() || locationid == QLatin1String("0");
    if (whole) {
        methods.push_back(Json{{"pmid", "701"}, {"locationid", "0"}, {"method", 1}, {"asset", toStd(currency)}, {"state", 1}});
        methods.push_back(Json{{"pmid", "702"}, {"locationid", "0"}, {"method", 2}, {"asset", "PTS"}, {"state", 1}});
        methods.push_back(Json{{"pmid", "703"}, {"locationid", "0"}, {"method", 4}, {"state", 1},
                               {"note_text", "Bank transfer"}});
        methods.push_back(Json{{"pmid", "704"}, {"locationid", "0"}, {"method", 4}, {"state", 2},
                               {"note_text", "Cash on pick-up"}});
    }
    if (whole || locationid == QLatin1String("3"))
        methods.push_back(Json{{"pmid", "705"}, {"locationid", "3"}, {"ref_pmid", "0"}, {"method", 1},
                               {"asset", toStd(currency)}, {"state", 1}});
    return Json{{"methods", methods}, {"kyc", Json{{"passed", true}, {"level", 3}, {"need", 3}}},
                {"points_allowed", true}, {"version", "1"}};
}

void installShopPayMethodList(TestPeer& api, QString currency) {
    api.onSealedCall(QStringLiteral("/api/v1/shop/paymethod/list"), [currency](const SealedCall& call) {
        const Json& body = call.body;
        // A body that is not an object, or an id that is not a string, counts as the whole store.
        const auto it = body.is_object() ? body.find("locationid") : body.end();
        const QString locationid = it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
        return SealedReply::success(shopPayMethodList(locationid, currency));
    });
}

}  // namespace zk::peer
