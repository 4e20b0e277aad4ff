#pragma once
// A digest of bytes given in parts, for names that must stay the same for the same content.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

// SHA-1 over everything added, in order.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void Add(std::string_view bytes);
    // The digest of what was added so far.
    std::array<uint8_t, 20> Digest() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform
