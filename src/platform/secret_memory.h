#pragma once
// Memory that holds the administrator's password: the process keeps it out of core files and away
// from tracers of its own account, and every copy is wiped before its memory is released. Needs no Qt:
// the askpass program links this and nothing else of Velmo.

#include <cstddef>
#include <string_view>

namespace platform {

// Called first thing in main() of every program that handles the password: the process is no longer
// dumpable, so the kernel writes no core file of it and a process of the same account (not root) can
// neither trace it nor read its memory. False when the kernel refuses.
bool makeProcessUndumpable();

// Overwrites size bytes at bytes with zeros; the compiler may not drop it as a dead store.
void wipeBytes(void* bytes, std::size_t size);

// A secret held in a buffer of its own, never shared or moved by a reallocation, and wiped when it goes.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::string_view bytes);
    // size bytes, zeros until written through data().
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();

    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;

    std::string_view view() const { return {m_bytes, m_size}; }
    char* data() { return m_bytes; }
    bool empty() const { return m_size == 0; }
    // Wipes and drops the bytes.
    void clear();

private:
    char* m_bytes = nullptr;
    std::size_t m_size = 0;
};

} // namespace platform
