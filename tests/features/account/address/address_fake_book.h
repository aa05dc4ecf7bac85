// An address book held in memory behind an AddressPost: the six calls over a
// list of rows, each answered with the book as it is when the call arrives;
// a held call's answer waits for its release, so replies can arrive out of order.
#pragma once

#include "core/keep_captures.h"
#include "repositories/account/address/address_repository.h"
#include "support/kit_fakes.h"

#include <QList>
#include <QString>

#include <memory>

namespace zk::test {

// Plays the address server for the controller tests. post() hands out a function that logs each
// call, works out its answer from the rows and, if the path is being held, waits at a gate before
// replying. Tests set up rows and failures directly and then read calls and rows to see what was
// sent and stored. The function keeps a pointer to this object, so the book has to outlive the
// controllers using it.
class FakeAddressBook {
public:
    struct Call {
        QString path;
        Json body;
        bool silent;
    };

    QList<Json> rows;  // each a whole address, in the book's order
    int max = 20;
    QList<Call> calls;
    // The next calls of this path answer this failure instead.
    QMap<QString, Json> failures;
    // Calls of these paths wait for release() of their gate.
    QStringList holding;
    // One gate for each held call, in order of arrival. Released gates stay in the list, so
    // indexes remain stable.
    QList<std::shared_ptr<ReplyGate>> gates;

    // Writes the row directly, without logging a call. An existing default is not cleared, so the
    // test decides which rows carry the flag.
    void add(const QString& id, const QString& name, bool isDefault = false, int tag = 0) {
        rows << Json{{"addrid", toStd(id)},     {"name", toStd(name)},   {"phone_cc", "60"},
                     {"phone", "123456789"},    {"phone_mask", "12****789"}, {"country", "MY"},
                     {"region1", "Selangor"},   {"region1_id", "0"},     {"region2", "PJ"},
                     {"detail", "1 Jalan " + toStd(name)}, {"tag", tag}, {"is_default", isDefault}};
    }
    // The order stored on the server side, which may differ from what a controller is showing.
    QStringList ids() const {
        QStringList out;
        for (const Json& r : rows) out << toQString(r["addrid"].get<std::string>());
        return out;
    }
    // Counts calls by exact path, refused and held ones included.
    int count(const QString& path) const {
        int n = 0;
        for (const Call& c : calls) n += c.path == path ? 1 : 0;
        return n;
    }

    AddressPost post() {
        return keepCaptures([this](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            calls << Call{path, body, silent};
            // Worked out before the wait, so a held reply is a snapshot. If a list of 1, 2, 3 is
            // held and 2 is then deleted, the release still delivers all three. A held change has
            // likewise already reached the rows.
            const Result answer = answerOf(path, body);
            if (holding.contains(path)) {
                // Shared between the list and the waiting coroutine. Clearing holding later
                // affects new calls only; this one still needs its release().
                auto gate = std::make_shared<ReplyGate>();
                gate->held = true;
                gates << gate;
                co_await gate->pass();
            }
            co_return answer;
        });
    }

private:
    static Result ok(Json value = Json::object()) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}});
    }
    Result answerOf(const QString& path, const Json& body) {
        // take() removes the entry, so a failure applies to one call and the next one works again.
        // Returning here leaves the rows unchanged.
        if (failures.contains(path)) return Result::fromMap(failures.take(path));
        const QString id = body.contains("addrid") ? toQString(body["addrid"].get<std::string>()) : QString();
        if (path.endsWith(QLatin1String("/list"))) {
            Json addrs = Json::array();
            for (const Json& r : rows) addrs.push_back(r);
            return ok(Json{{"addrs", addrs}, {"max", max}});
        }
        if (path.endsWith(QLatin1String("/get"))) {
            for (const Json& r : rows)
                if (r["addrid"] == toStd(id)) return ok(r);
            return Result::fromMap(Json{{"state", -1}, {"key", "address.not_found"}, {"message", "gone"}});
        }
        if (path.endsWith(QLatin1String("/delete"))) {
            // An id that is not in the book removes nothing and still reports success.
            rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Json& r) { return r["addrid"] == toStd(id); }),
                       rows.end());
            return ok();
        }
        if (path.endsWith(QLatin1String("/default"))) {
            // Sets the flag on the matching row and clears it on the others in one pass.
            for (Json& r : rows) r["is_default"] = r["addrid"] == toStd(id);
            return ok();
        }
        if (path.endsWith(QLatin1String("/sort"))) {
            QList<Json> sorted;
            // Rebuilds the list from the ids sent, so a row that the request leaves out is
            // dropped; callers send the complete order.
            for (const Json& want : body["ids"])
                for (const Json& r : rows)
                    if (r["addrid"] == want) sorted << r;
            rows = sorted;
            return ok();
        }
        if (path.endsWith(QLatin1String("/save"))) {
            Json row = body;
            // "0" asks for a new row. Its id comes from the current size, so a book with one row
            // assigns "101".
            if (row["addrid"] == "0") {
                row["addrid"] = std::to_string(100 + rows.size());
                rows << row;
            } else {
                // The sent body replaces the stored row as a whole, so fields it lacks are gone
                // afterwards.
                for (Json& r : rows)
                    if (r["addrid"] == row["addrid"]) r = row;
            }
            return ok(Json{{"addrid", row["addrid"]}});
        }
        return Result::fromMap(Json{{"state", -1}, {"key", "system.not_found"}});
    }
};

}  // namespace zk::test
