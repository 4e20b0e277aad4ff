/*
 * Keeps one running Qt hash in a private state, so content split into parts digests the same as
 * whole: "ab" then "c" gives the digest of "abc".
 */
#include "platform/Digest.h"

#include <QCryptographicHash>
#include <algorithm>

namespace platform {

struct Sha1::State {
    QCryptographicHash hash{QCryptographicHash::Sha1};
};

Sha1::Sha1() : m_state(std::make_unique<State>()) {}
// Defined here because deleting State through the unique_ptr needs its complete type.
Sha1::~Sha1() = default;

void Sha1::Add(std::string_view bytes) {
    m_state->hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::array<uint8_t, 20> Sha1::Digest() const {
    const QByteArray result = m_state->hash.result();
    std::array<uint8_t, 20> digest{};
    std::copy_n(reinterpret_cast<const uint8_t*>(result.constData()),
                std::min<qsizetype>(result.size(), 20), digest.begin());
    return digest;
}

} // namespace platform
