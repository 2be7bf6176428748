#include "platform/accesslist.h"

#include <cerrno>
#include <cstdint>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <string>
#include <sys/xattr.h>

namespace {

constexpr const char* attributeName = "system.posix_acl_access";
constexpr std::size_t headerSize = sizeof(posix_acl_xattr_header);
constexpr std::size_t entrySize = sizeof(posix_acl_xattr_entry);

// How a file system without access lists, or without extended attributes at all, answers.
bool keepsNoList(int error)
{
    return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// The attribute of a file open as `descriptor`. The system reads no attribute through a descriptor
// opened as a path only (EBADF); its name in /proc leads to the very file opened.
ssize_t readAttribute(int descriptor, char* bytes, std::size_t size)
{
    const ssize_t got = ::fgetxattr(descriptor, attributeName, bytes, size);
    if (got >= 0 || errno != EBADF)
        return got;
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    return ::getxattr(opened.c_str(), attributeName, bytes, size);
}

std::uint16_t tagAt(const std::string& value, std::size_t entry)
{
    const std::size_t at = headerSize + entry * entrySize;
    return std::uint16_t(static_cast<unsigned char>(value[at]) | static_cast<unsigned char>(value[at + 1]) << 8);
}

// The permissions byte of an entry (read, write, execute: 4, 2, 1); the high byte is always 0.
char& permissionsAt(std::string& value, std::size_t entry)
{
    return value[headerSize + entry * entrySize + 2];
}

mode_t permissionsOf(const std::string& value, std::size_t entry)
{
    return static_cast<unsigned char>(value[headerSize + entry * entrySize + 2]) & 07;
}

std::size_t entriesOf(const std::string& value)
{
    return value.size() < headerSize ? 0 : (value.size() - headerSize) / entrySize;
}

} // namespace

int AccessList::read(int descriptor, AccessList& list)
{
    list.value.clear();
    std::string bytes(512, '\0');  // room for 63 entries; a longer list is asked for its size
    for (;;) {
        const ssize_t got = readAttribute(descriptor, bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(std::size_t(got));
            list.value = std::move(bytes);
            return 0;
        }
        if (keepsNoList(errno))
            return 0;
        if (errno != ERANGE)
            return errno;
        const ssize_t needed = readAttribute(descriptor, nullptr, 0);
        if (needed < 0)
            return keepsNoList(errno) ? 0 : errno;
        bytes.assign(std::size_t(needed), '\0');
    }
}

AccessList AccessList::fromValue(std::string value)
{
    AccessList list;
    list.value = std::move(value);
    return list;
}

mode_t AccessList::mode() const
{
    mode_t owner = 0, owningGroup = 0, others = 0;
    int mask = -1;
    for (std::size_t entry = 0; entry < entriesOf(value); ++entry) {
        const mode_t permissions = permissionsOf(value, entry);
        switch (tagAt(value, entry)) {
        case ACL_USER_OBJ:
            owner = permissions;
            break;
        case ACL_GROUP_OBJ:
            owningGroup = permissions;
            break;
        case ACL_MASK:
            mask = int(permissions);
            break;
        case ACL_OTHER:
            others = permissions;
            break;
        default:
            break;  // named users and groups: the mask bounds what they get
        }
    }
    return owner << 6 | (mask >= 0 ? mode_t(mask) : owningGroup) << 3 | others;
}

void AccessList::limitOwningGroupToOthers()
{
    char others = 0;
    for (std::size_t entry = 0; entry < entriesOf(value); ++entry)
        if (tagAt(value, entry) == ACL_OTHER)
            others = permissionsAt(value, entry);
    for (std::size_t entry = 0; entry < entriesOf(value); ++entry)
        if (tagAt(value, entry) == ACL_GROUP_OBJ)
            permissionsAt(value, entry) = others;
}

int AccessList::giveTo(int descriptor) const
{
    if (value.empty())
        return ::fremovexattr(descriptor, attributeName) == 0 || keepsNoList(errno) ? 0 : errno;
    if (::fsetxattr(descriptor, attributeName, value.data(), value.size(), 0) == 0)
        return 0;
    // A full disk or a failing device is named as such; anything else is this file system's
    // refusal of the list (none kept, or not this one).
    const int error = errno;
    return error == ENOSPC || error == EDQUOT || error == EIO || error == ENOMEM ? error : accessListRefused;
}
