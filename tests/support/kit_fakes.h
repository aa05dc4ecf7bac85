// Fakes of the kit's neighbours (dictionaries, translations, geocoding, the
// country picker, the password hasher) for tests and the gallery.
#pragma once

#include "core/rx.h"
#include "widgets/country_picker.h"
#include "widgets/dict_service.h"
#include "widgets/location_services.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/translate_service.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zk::test {

// Replies wait for release() when held; otherwise they answer at once.
class ReplyGate {
public:
    bool held = false;
    QCoro::Task<> pass() {
        if (held) co_await qCoro(&m_signal, &RxNotifier::changed);
    }
    void release() {
        held = false;
        Q_EMIT m_signal.changed();
    }

private:
    RxNotifier m_signal;
};

class FakeDictService : public DictService {
public:
    void put(DictTree tree) {
        const QString name = tree.name;
        m_trees[name] = std::make_shared<const DictTree>(std::move(tree));
        m_revision.set(m_revision.get() + 1);
    }
    std::shared_ptr<const DictTree> tree(const QString& name) const override { return m_trees.value(name); }
    QCoro::Task<std::shared_ptr<const DictTree>> load(QString name, bool) override {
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
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int, QString) override {
        ++fetches;
        co_await gate.pass();
        co_return answer;
    }
    QCoro::Task<bool> remembered(int kind, QString id) override { co_return chosen.contains(key(kind, id)); }
    QCoro::Task<> remember(int kind, QString id) override {
        if (failRemember) throw std::runtime_error("disk full");
        chosen.insert(key(kind, id));
        co_return;
    }
    QCoro::Task<> forget(int kind, QString id) override {
        chosen.remove(key(kind, id));
        co_return;
    }
    static QString key(int kind, const QString& id) { return QString::number(kind) + QLatin1Char(':') + id; }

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
        reverses.append({lat, lon, lang});
        co_await reverseGate.pass();
        co_return place;
    }
    QCoro::Task<LocationSearchResult> searchAddress(QString query, QString country, QString) override {
        searches << query + QLatin1Char('|') + country;
        co_await searchGate.pass();
        co_return found;
    }

    std::optional<LocationCandidate> place;
    LocationSearchResult found;
    QList<Reverse> reverses;
    QStringList searches;
    ReplyGate reverseGate;
    ReplyGate searchGate;
};

class FakeCountryPicker : public CountryPicker {
public:
    QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) override {
        asked.append(args.selected);
        lastPhoneCodes = args.phoneCodes;
        if (args.prepare) {
            auto session = std::make_shared<Session>();
            auto prep = args.prepare(session);
            co_await prep;
            topped = session->topped;
        }
        if (pickIso.isEmpty()) co_return std::nullopt;
        for (const CountryLang& c : CountryLang::table()) {
            if (c.isoCode == pickIso && (pickCode.isEmpty() || c.phoneCode == pickCode)) co_return c;
        }
        co_return std::nullopt;
    }

    QString pickIso;   // "" answers nothing
    QString pickCode;  // "" takes the first entry of the region
    QStringList asked;
    bool lastPhoneCodes = false;
    QStringList topped;

private:
    struct Session : CountryPickSession {
        bool isOpen() const override { return true; }
        void onTopCountry(const QStringList& codes) override { topped = codes; }
        QStringList topped;
    };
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
