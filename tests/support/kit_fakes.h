// Fakes of the kit's neighbours (dictionaries, translations, geocoding, the
// country picker, the password hasher) for tests and the gallery.
#pragma once

#include "core/rx.h"
#include "widgets/country_picker.h"
#include "widgets/dict_service.h"
#include "widgets/fiat_picker.h"
#include "routing/root_navigator.h"
#include "widgets/location_services.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/translate_service.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk::test {

// Replies wait for release() when held; otherwise they answer at once.
class ReplyGate {
public:
    // Read once, when pass() is called. Setting it back to true later does not stop calls that are
    // already waiting, which go on at the next release().
    bool held = false;
    QCoro::Task<> pass() {
        // The signal is not remembered: an emission before this wait begins wakes nobody, so held
        // alone decides whether a later call waits.
        if (held) co_await qCoro(&m_signal, &RxNotifier::changed);
    }
    void release() {
        // Cleared before the signal, so a resumed caller that enters pass() again goes straight
        // through. One release() frees every waiter at once.
        held = false;
        Q_EMIT m_signal.changed();
    }

private:
    RxNotifier m_signal;
};

// A dictionary source held in memory: put() fills it, and tree() and load() read the same map.
class FakeDictService : public DictService {
public:
    void put(DictTree tree) {
        // The name is copied out first because the next statement moves the tree away.
        const QString name = tree.name;
        // Putting a name again swaps in a new tree; pointers handed out earlier keep the old one
        // alive and unchanged.
        m_trees[name] = std::make_shared<const DictTree>(std::move(tree));
        // Raised only after the tree is stored, so whoever reacts to the revision already finds
        // the new tree. The first put takes it from 0 to 1.
        m_revision.set(m_revision.get() + 1);
    }
    // A name that was never put gives a null pointer.
    std::shared_ptr<const DictTree> tree(const QString& name) const override { return m_trees.value(name); }
    QCoro::Task<std::shared_ptr<const DictTree>> load(QString name, bool) override {
        // Each request is logged, repeated and unknown names too, so a test can count loads. The
        // bool argument has no effect.
        loads << name;
        co_return m_trees.value(name);
    }
    const Rx<quint64>& revision() const override { return m_revision; }

    QStringList loads;

private:
    QMap<QString, std::shared_ptr<const DictTree>> m_trees;
    Rx<quint64> m_revision{0};
};

class FakeTranslateService : public TranslateService {
public:
    // Counts the call before waiting at the gate and reads answer after it, so a test can see the
    // request arrive and set its answer while it is held.
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int, QString) override {
        ++fetches;
        co_await gate.pass();
        co_return answer;
    }
    QCoro::Task<bool> remembered(int kind, QString id) override { co_return chosen.contains(key(kind, id)); }
    QCoro::Task<> remember(int kind, QString id) override {
        // Thrown before the insert, so a failed remember leaves chosen as it was. The error
        // reaches the caller when it awaits the task.
        if (failRemember) throw std::runtime_error("disk full");
        chosen.insert(key(kind, id));
        co_return;
    }
    QCoro::Task<> forget(int kind, QString id) override {
        chosen.remove(key(kind, id));
        co_return;
    }
    // Kind 2 with id "abc" becomes "2:abc", which keeps equal ids of different kinds apart.
    static QString key(int kind, const QString& id) { return QString::number(kind) + QLatin1Char(':') + id; }

    // Empty until a test sets it, so fetch() answers nullopt by default.
    std::optional<QMap<QString, QString>> answer;
    QSet<QString> chosen;
    int fetches = 0;
    bool failRemember = false;
    ReplyGate gate;
};

class FakeGeocoder : public LocationGeocoder {
public:
    struct Reverse {
        double lat, lon;
        QString lang;
    };
    QCoro::Task<std::optional<LocationCandidate>> reversePlace(double lat, double lon, QString lang) override {
        // Logged before the gate, so a held request is already visible; place is read only once
        // the gate lets it through.
        reverses.append({lat, lon, lang});
        co_await reverseGate.pass();
        co_return place;
    }
    QCoro::Task<LocationSearchResult> searchAddress(QString query, QString country, QString) override {
        // Logged as "query|country"; the third argument is neither logged nor used.
        searches << query + QLatin1Char('|') + country;
        co_await searchGate.pass();
        co_return found;
    }

    std::optional<LocationCandidate> place;
    LocationSearchResult found;
    QList<Reverse> reverses;
    QStringList searches;
    // Two gates, so a reverse lookup can be held while address searches still answer, and the
    // other way round.
    ReplyGate reverseGate;
    ReplyGate searchGate;
};

class FakeCountryPicker : public CountryPicker {
public:
    QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) override {
        asked.append(args.selected);
        lastPhoneCodes = args.phoneCodes;
        // The caller's preparation is awaited to its end before any answer, even when the answer
        // will be nothing. Without a prepare callback topped keeps its value from an earlier call.
        if (args.prepare) {
            auto session = std::make_shared<Session>();
            auto prep = args.prepare(session);
            co_await prep;
            topped = session->topped;
        }
        if (pickIso.isEmpty()) co_return std::nullopt;
        for (const CountryLang& c : CountryLang::table()) {
            // An empty pickCode accepts the first table entry with the region's code; a set one
            // must match as well, which tells apart entries that share a region.
            if (c.isoCode == pickIso && (pickCode.isEmpty() || c.phoneCode == pickCode)) co_return c;
        }
        // A region or code that the table lacks gives the same answer as an empty pickIso.
        co_return std::nullopt;
    }

    QString pickIso;   // "" answers nothing
    QString pickCode;  // "" takes the first entry of the region
    QStringList asked;
    bool lastPhoneCodes = false;
    QStringList topped;

private:
    // Collects what prepare puts on top. It is shared with the callback, so it outlives this call
    // if the callback keeps it.
    struct Session : CountryPickSession {
        bool isOpen() const override { return true; }
        void onTopCountry(const QStringList& codes) override { topped = codes; }
        QStringList topped;
    };
};

// Answers the codes set beforehand; records what it was asked.
class FakeFiatPicker : public FiatPicker {
public:
    QCoro::Task<std::optional<QString>> pickFiatCurrency(FiatPickArgs args) override {
        asked << args.value;
        // Both pick methods write this, so it holds the arguments of whichever was called last.
        lastArgs = args;
        co_return answer;
    }
    QCoro::Task<std::optional<QStringList>> pickFiatCurrencies(FiatPickArgs args) override {
        askedMulti << args.values;
        lastArgs = args;
        co_return answers;
    }
    std::optional<QString> answer;
    std::optional<QStringList> answers;
    QStringList asked;
    QList<QStringList> askedMulti;
    FiatPickArgs lastArgs;
};

class FakeLanguagePicker : public LanguagePicker {
public:
    QCoro::Task<std::optional<QString>> pickLanguage(QString value, std::optional<QStringList> only, QString) override {
        asked << value;
        // The allowed languages are only recorded: answer is returned even when it is not among
        // them.
        lastOnly = only;
        co_return answer;
    }
    std::optional<QString> answer;
    QStringList asked;
    std::optional<QStringList> lastOnly;
};

// A window stand-in for pick pages: plain pages stacked above the root page,
// each closed by pop() with its answer.
class FakeNavigator : public QObject, public RootNavigator {
public:
    struct Open {
        // A guarded pointer: it turns null if the page is deleted by someone else before pop().
        QPointer<QWidget> page;
        std::function<void()> disposed;
        // Shared between the stack entry and the waiting pushPlain(), so the answer written by
        // pop() is still there after the entry is gone.
        std::shared_ptr<std::any> result = std::make_shared<std::any>();
        std::shared_ptr<RxNotifier> done = std::make_shared<RxNotifier>();
    };
    // Closes what is left from the top down with empty answers, so each page's disposed callback
    // still runs.
    ~FakeNavigator() override {
        while (!open.empty()) pop({});
    }
    bool canPop() const override { return !open.empty(); }
    bool pop(std::any result) override {
        if (open.empty()) return false;
        // The entry leaves the stack before any callback runs, so a callback that calls canPop(),
        // pop() or top() sees the page already gone.
        Open o = open.back();
        open.pop_back();
        *o.result = std::move(result);
        // The page may be closing itself from one of its own handlers.
        if (o.page) o.page->deleteLater();
        // Runs before the signal, so clean-up is done by the time the pusher carries on with the
        // answer.
        if (o.disposed) o.disposed();
        Q_EMIT o.done->changed();
        return true;
    }
    QCoro::Task<std::any> pushPlain(QString name, std::any, QWidget* page, std::function<void()> onDisposed) override {
        names << name;
        Open o;
        o.page = page;
        o.disposed = std::move(onDisposed);
        page->resize(480, 640);
        page->show();
        // Stores a copy that shares result and done with this call.
        open.push_back(o);
        // Held by this coroutine because pop() drops the entry, and the notifier must live until
        // the wait on it ends.
        auto done = o.done;
        auto result = o.result;
        co_await qCoro(done.get(), &RxNotifier::changed);
        co_return std::any(*result);
    }
    // Null when nothing is open, and also when the top page was deleted without pop().
    QWidget* top() const { return open.empty() ? nullptr : open.back().page.data(); }
    std::vector<Open> open;
    QStringList names;
};

class FakePassHasher : public SessionPassHasher {
public:
    QCoro::Task<QString> hashWithSalt(QString password, QString salt) override {
        ++calls;
        co_return QStringLiteral("h(") + password + QLatin1Char(',') + salt + QLatin1Char(')');
    }
    int calls = 0;
};

}  // namespace zk::test
