#pragma once
// The product's fixed names: what the user sees, the reverse-domain identifier that the program's
// temporary files carry, and the maker's host.

#include <QString>

namespace identity {

// The product's name as shown to the user.
inline QString appName()
{
    return QStringLiteral("Velmo");
}

// Begins the names of the program's temporary files: "/private/tmp/" + this + ".userlist.XXXXXX".
inline QString reverseDomainIdentifier()
{
    return QStringLiteral("com.example.velmo");
}

// The maker's web site and web service host.
inline QString makerHost()
{
    return QStringLiteral("velmo.example.org");
}

} // namespace identity
