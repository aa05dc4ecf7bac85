/*
 * Keeps secret bytes in libsodium's guarded heap under one owner. Buffers are allocated in the
 * sizing constructor, handed on by moves that leave the source empty, and released through wipe,
 * which the destructor and move assignment also use. A null pointer with size zero is the empty
 * state.
 */
#include "platform/wallet_core/wallet_secure.h"

#include "platform/keys/key_bytes.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

namespace zk::wallet {

SecureBytes::SecureBytes(qsizetype size) {
    if (size <= 0) return;
    if (sodium_init() < 0) throw std::bad_alloc();
    m_data = static_cast<unsigned char*>(sodium_malloc(static_cast<size_t>(size)));
    if (!m_data) throw std::bad_alloc();
    // sodium_malloc fills new memory with a non-zero pattern, so the promised zeros have to be
    // written here.
    std::memset(m_data, 0, static_cast<size_t>(size));
    m_size = size;
}

SecureBytes SecureBytes::copyOf(QByteArrayView bytes) {
    SecureBytes out(bytes.size());
    if (!bytes.isEmpty()) std::memcpy(out.m_data, bytes.data(), static_cast<size_t>(bytes.size()));
    return out;
}

SecureBytes::~SecureBytes() { wipe(); }

SecureBytes::SecureBytes(SecureBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        // The old secret is released first; overwriting m_data would lose its only pointer.
        wipe();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecureBytes SecureBytes::mid(qsizetype pos, qsizetype len) const {
    if (pos < 0 || len < 0 || pos + len > m_size) throw std::out_of_range("SecureBytes::mid");
    return copyOf(view().sliced(pos, len));
}

bool SecureBytes::equals(QByteArrayView other) const {
    // Only the contents are compared in constant time; a differing length returns at once.
    if (other.size() != m_size) return false;
    if (m_size == 0) return true;
    return sodium_memcmp(m_data, other.data(), static_cast<size_t>(m_size)) == 0;
}

void SecureBytes::wipe() {
    if (m_data) sodium_free(m_data);  // zero-fills before it frees
    m_data = nullptr;
    m_size = 0;
}

void walletWipe(QByteArray& bytes) { keybytes::wipe(bytes); }

void walletWipe(QString& text) { keybytes::wipe(text); }

// Building from pointer and length allocates a new buffer, where a plain QString copy would share
// the old one.
QString walletOwnCopy(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace zk::wallet
