/*
 * Keeps one account's session state in memory and moves it in and out of JSON, an account answer,
 * or a finished key exchange. Each negotiated algorithm exists twice, as a numeric id that can be
 * saved and as an object built from that id, and the setters and adopt methods change both
 * together. Saving writes only ids, so loading rebuilds the objects before it restores the key,
 * token and profile. The session key has one buffer owned by the store, and a replaced key is
 * wiped first. Apart from the pass hasher, an algorithm object must be set before its accessor is
 * called.
 */
#include "services/session/user_safe_store.h"

#include "core/json.h"
#include "crypto/cipher.h"
#include "crypto/exchanger.h"
#include "crypto/hasher.h"
#include "crypto/pass_hasher.h"
#include "crypto/signer.h"
#include "platform/keys/key_bytes.h"

#include <QRegularExpression>

namespace zk {

namespace user_safe_detail {

// Treats an absent key, a null value and a non-object map alike, so callers need one null test.
// The pointer refers into map and is good only while map lives unchanged.
const Json* field(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOf(const Json& map, const char* key) {
    const Json* v = field(map, key);
    if (!v) return {};
    if (!v->is_string()) throw UserSafeTypeError(QString::fromLatin1(key), "text");
    return toQString(v->get<std::string>());
}

// An absent or null value gives 0, but a present one must be a JSON integer: 3 is accepted, while
// 3.0 and "3" throw.
qint64 intOf(const Json& map, const char* key) {
    const Json* v = field(map, key);
    if (!v) return 0;
    if (!v->is_number_integer()) throw UserSafeTypeError(QString::fromLatin1(key), "integer");
    return v->get<qint64>();
}

// The range test comes before the cast because narrowing would silently change the id: 2147483648
// fits qint64 but throws here.
int idOf(const Json& map, const char* key) {
    const qint64 v = intOf(map, key);
    if (v < INT_MIN || v > INT_MAX) throw UserSafeTypeError(QString::fromLatin1(key), "algorithm id");
    return static_cast<int>(v);
}

// The pattern refuses the surrounding spaces that toLongLong would accept, and ok catches
// overflow. "+5" gives 5, while " 5" and "9223372036854775808" give nullopt.
std::optional<qint64> decimal(const QString& text) {
    static const QRegularExpression re(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Copying a QByteArray normally shares its buffer. Building from pointer and length allocates a
// new one, so wiping one key cannot affect the other.
QByteArray privateCopy(const QByteArray& key) { return QByteArray(key.constData(), key.size()); }

}  // namespace user_safe_detail

// The message names the key and the expected type but leaves out the value, so a wrongly typed
// shareSecret does not end up in error text.
UserSafeTypeError::UserSafeTypeError(const QString& key, const char* expected)
    : std::runtime_error(("type error at \"" + key + "\": expected " + QString::fromLatin1(expected)).toStdString()) {}

UserSafeLateInit::UserSafeLateInit(const char* field)
    : std::logic_error(std::string("LateInitializationError: Field '") + field + "' has not been initialized.") {}

UserSafeStore::UserSafeStore() = default;

// QByteArray frees its memory without clearing it, hence the explicit wipe.
UserSafeStore::~UserSafeStore() { keybytes::wipe(m_shareSecret); }

void UserSafeStore::setShareSecret(const QByteArray& key) {
    keybytes::wipe(m_shareSecret);
    m_shareSecret = user_safe_detail::privateCopy(key);
}

void UserSafeStore::init() {
    sn.clear();
    name.clear();
    remark.clear();
    invcode.clear();
    antiphish.clear();
    avatar.clear();
    rank = type = pro = 0;
    roles.clear();
    setup = SetupState{};
    setupdeadline = 0;
    // An empty list would make bindAt answer false for every index, so the reset uses the same
    // starting value as the member's initialiser.
    binds = UserBinds::allBound();
    kexAlgoId = handshakeSignAlgoId = cryptoAlgoId = passAlgoId = hashAlgoId = 0;
    keybytes::wipe(m_shareSecret);
    token.clear();
}

// The result carries the session key as plain Base64, so the caller must protect it. With no key
// the entry is an empty string, which update() turns back into an empty key.
Json UserSafeStore::toMap() const {
    Json roleList = Json::array();
    for (int r : roles) roleList.push_back(r);
    Json m = {
        {"kexAlgoId", kexAlgoId},
        {"handshakeSignAlgoId", handshakeSignAlgoId},
        {"cryptoAlgoId", cryptoAlgoId},
        {"passAlgoId", passAlgoId},
        {"hashAlgoId", hashAlgoId},
        {"shareSecret", toStd(m_shareSecret.isEmpty() ? QString() : keybytes::toBase64(m_shareSecret))},
        {"token", toStd(token)},
        {"sn", toStd(sn)},
        {"name", toStd(name)},
        {"remark", toStd(remark)},
        {"invcode", toStd(invcode)},
        {"antiphish", toStd(antiphish)},
        {"avatar", toStd(avatar)},
        {"rank", rank},
        {"type", type},
        {"pro", pro},
        {"roles", roleList},
    };
    // Setup flags are merged into the top level, not nested, because restoreProfile() hands the
    // whole map to SetupState::fromJson.
    const Json flags = setup.toJson();
    for (auto it = flags.begin(); it != flags.end(); ++it) m[it.key()] = *it;
    m["setupdeadline"] = setupdeadline;
    m["binds"] = toStd(UserBinds::text(binds));
    return m;
}

QCoro::Task<bool> UserSafeStore::update(Json map) {
    exchangerFor(user_safe_detail::idOf(map, "kexAlgoId"));
    auto prep = handshakeSignerFor(user_safe_detail::idOf(map, "handshakeSignAlgoId"));
    co_await prep;
    cipherFor(user_safe_detail::idOf(map, "cryptoAlgoId"));
    passHasherFor(user_safe_detail::idOf(map, "passAlgoId"));
    hasherFor(user_safe_detail::idOf(map, "hashAlgoId"));
    QString secret = user_safe_detail::textOf(map, "shareSecret");
    // get_ref reaches the string inside this call's own map; get would wipe only a temporary copy.
    if (auto it = map.find("shareSecret"); it != map.end() && it->is_string()) keybytes::wipe(it->get_ref<std::string&>());
    QByteArray key;
    try {
        key = secret.isEmpty() ? QByteArray() : keybytes::fromBase64(secret);
    } catch (...) {
        // A failed decode still clears the text before rethrowing, and the key already in the
        // store stays in place.
        keybytes::wipe(secret);
        throw;
    }
    keybytes::wipe(secret);
    setShareSecret(key);
    keybytes::wipe(key);
    token = user_safe_detail::textOf(map, "token");
    restoreProfile(map);
    co_return true;
}

void UserSafeStore::restoreProfile(const Json& map) {
    sn = user_safe_detail::textOf(map, "sn");
    name = user_safe_detail::textOf(map, "name");
    remark = user_safe_detail::textOf(map, "remark");
    invcode = user_safe_detail::textOf(map, "invcode");
    antiphish = user_safe_detail::textOf(map, "antiphish");
    avatar = user_safe_detail::textOf(map, "avatar");
    rank = user_safe_detail::intOf(map, "rank");
    type = user_safe_detail::intOf(map, "type");
    setup = SetupState::fromJson(map);
    setupdeadline = 0;
    // Accepts an integer or decimal text. Other content leaves 0 instead of throwing, unlike rank
    // and type.
    if (const Json* d = user_safe_detail::field(map, "setupdeadline")) {
        if (d->is_number_integer()) setupdeadline = d->get<qint64>();
        else if (auto parsed = user_safe_detail::decimal(jsonText(*d)))
            setupdeadline = *parsed;
    }
    const Json* b = user_safe_detail::field(map, "binds");
    binds = UserBinds::parse(b ? *b : Json());
}

// Apart from sn, the assignments are unconditional, so an empty remark in the answer clears the
// stored one.
void UserSafeStore::updateMy(const AccountRecord& my) {
    if (my.sn) sn = *my.sn;
    name = my.name;
    remark = my.remark;
    type = my.type;
    rank = my.rank;
    pro = my.pro;
    roles = my.roles;
    antiphish = my.antiphish;
    setup = my.setup;
    binds = my.binds;
}

// An absent key keeps the current value, but a null one counts as present and reads as 0: {"rank":
// null} resets rank and leaves type alone.
void UserSafeStore::applyLoginTier(const Json& map) {
    if (!map.is_object()) return;
    if (map.contains("type")) type = user_safe_detail::intOf(map, "type");
    if (map.contains("rank")) rank = user_safe_detail::intOf(map, "rank");
    if (map.contains("pro")) pro = user_safe_detail::intOf(map, "pro");
    if (map.contains("roles")) roles = intListOf(map["roles"]);
}

// The algorithm objects are shared with source, not rebuilt. The key moves only once: a second
// call with the same source would adopt an empty key.
void UserSafeStore::adoptTransport(UserSafeStore& source, const QString& newToken) {
    kexAlgoId = source.kexAlgoId;
    m_exchanger = source.m_exchanger;
    handshakeSignAlgoId = source.handshakeSignAlgoId;
    m_handshakeSigner = source.m_handshakeSigner;
    cryptoAlgoId = source.cryptoAlgoId;
    m_cipher = source.m_cipher;
    passAlgoId = source.passAlgoId;
    // The pass hasher may not exist yet in source, since passHasher() creates it on first use, so
    // it is built here from the id.
    m_passHasher = source.m_passHasher ? source.m_passHasher
                                       : std::shared_ptr<PassHasher>(PassHasher::create(QString::number(passAlgoId)));
    hashAlgoId = source.hashAlgoId;
    m_hasher = source.m_hasher;
    setShareSecret(source.m_shareSecret);
    keybytes::wipe(source.m_shareSecret);
    token = newToken;
}

// Key and token come last, so a throw while building an algorithm leaves the previous ones in
// place.
void UserSafeStore::adoptTransport(const KexTransport& t) {
    exchangerFor(t.kexAlgoId);
    handshakeSignAlgoId = t.handshakeSignAlgoId;
    // Built directly because handshakeSignerFor() is a coroutine and this override cannot await
    // it.
    m_handshakeSigner = std::shared_ptr<Signer>(Signer::create(QString::number(t.handshakeSignAlgoId)));
    cipherFor(t.cryptoAlgoId);
    passHasherFor(t.passAlgoId);
    hasherFor(t.hashAlgoId);
    setShareSecret(t.sessionKey);
    token = t.token;
}

void UserSafeStore::exchangerFor(int id) {
    kexAlgoId = id;
    m_exchanger = std::shared_ptr<Exchanger>(Exchanger::create(QString::number(id)));
}

QCoro::Task<> UserSafeStore::handshakeSignerFor(int id) {
    handshakeSignAlgoId = id;
    m_handshakeSigner = std::shared_ptr<Signer>(Signer::create(QString::number(id)));
    // The signers of this build need no preparation.
    co_return;
}

// Creates before assigning, so an unsupported id throws with the old id and cipher still matching.
void UserSafeStore::cipherFor(int id) {
    auto c = Cipher::create(QString::number(id));
    cryptoAlgoId = id;
    m_cipher = std::move(c);
}

void UserSafeStore::passHasherFor(int id) {
    passAlgoId = id;
    m_passHasher = std::shared_ptr<PassHasher>(PassHasher::create(QString::number(id)));
}

void UserSafeStore::hasherFor(int id) {
    hashAlgoId = id;
    m_hasher = std::shared_ptr<Hasher>(Hasher::create(QString::number(id), false));
}

// The reference does not keep the object alive. Setting or adopting another exchanger may destroy
// it, so don't hold it across such a call; the other accessors behave alike.
Exchanger& UserSafeStore::exchanger() const {
    if (!m_exchanger) throw UserSafeLateInit("exchanger");
    return *m_exchanger;
}

Signer& UserSafeStore::handshakeSigner() const {
    if (!m_handshakeSigner) throw UserSafeLateInit("handshakeSigner");
    return *m_handshakeSigner;
}

Cipher& UserSafeStore::cipher() const {
    if (!m_cipher) throw UserSafeLateInit("cipher");
    return *m_cipher;
}

// Not const, because the first call may create the object from passAlgoId.
PassHasher& UserSafeStore::passHasher() {
    if (!m_passHasher) m_passHasher = std::shared_ptr<PassHasher>(PassHasher::create(QString::number(passAlgoId)));
    return *m_passHasher;
}

Hasher& UserSafeStore::hasher() const {
    if (!m_hasher) throw UserSafeLateInit("hasher");
    return *m_hasher;
}

}  // namespace zk
