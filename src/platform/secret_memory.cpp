/*
 * Keeps a secret in one heap buffer with a single owner. Moves hand over pointer and size
 * together, and release goes through clear(), which wipes before it frees.
 */
#include "platform/secret_memory.h"

#include <cstring>
#include <utility>

#include <sys/prctl.h>

namespace platform {

bool makeProcessUndumpable()
{
    // Reads the flag back, so true means the kernel reports the process as not dumpable.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

void wipeBytes(void* bytes, std::size_t size)
{
    if (bytes != nullptr && size > 0)
        ::explicit_bzero(bytes, size);
}

SecretBytes::SecretBytes(std::string_view bytes)
    : SecretBytes(bytes.size())
{
    if (m_size > 0)
        std::memcpy(m_bytes, bytes.data(), m_size);
}

SecretBytes::SecretBytes(std::size_t size)
{
    if (size == 0)
        return;
    m_bytes = new char[size]();
    m_size = size;
}

SecretBytes::~SecretBytes()
{
    clear();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        // The old secret is wiped before the new one is taken over; without the self check, a
        // self-move would wipe the secret it should keep.
        clear();
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void SecretBytes::clear()
{
    wipeBytes(m_bytes, m_size);
    delete[] m_bytes;
    m_bytes = nullptr;
    m_size = 0;
}

} // namespace platform
