#include "platform/accesslist.h"

#include <cerrno>
#include <cstdint>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <vector>

namespace {

constexpr const char* posixAttribute = "system.posix_acl_access";
constexpr const char* nfs4Attribute = "system.nfs4_acl";
constexpr std::size_t headerSize = sizeof(posix_acl_xattr_header);
constexpr std::size_t entrySize = sizeof(posix_acl_xattr_entry);

// How a file system without such a list, or without extended attributes at all, answers.
bool keepsNoList(int error)
{
    return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// An attribute of a file open as `descriptor`. The system reads no attribute through a descriptor
// opened as a path only (EBADF); its name in /proc leads to the very file opened, where /proc is
// there (not in some sandboxes: EBADF).
ssize_t readAttribute(int descriptor, const char* name, char* bytes, std::size_t size)
{
    const ssize_t got = ::fgetxattr(descriptor, name, bytes, size);
    if (got >= 0 || errno != EBADF)
        return got;
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t throughProc = ::getxattr(opened.c_str(), name, bytes, size);
    if (throughProc < 0 && errno == ENOENT)
        errno = EBADF;
    return throughProc;
}

// The attribute's bytes (empty where the file has none); 0, or the errno.
int readWhole(int descriptor, const char* name, std::string& value)
{
    std::string bytes(512, '\0');  // room for 63 POSIX entries; a longer list is asked for its size
    for (;;) {
        const ssize_t got = readAttribute(descriptor, name, bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(std::size_t(got));
            value = std::move(bytes);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
        const ssize_t needed = readAttribute(descriptor, name, nullptr, 0);
        if (needed < 0)
            return errno;
        bytes.assign(std::size_t(needed), '\0');
    }
}

std::size_t posixEntries(const std::string& value)
{
    return value.size() < headerSize ? 0 : (value.size() - headerSize) / entrySize;
}

std::uint16_t posixTag(const std::string& value, std::size_t entry)
{
    const std::size_t at = headerSize + entry * entrySize;
    return std::uint16_t(static_cast<unsigned char>(value[at]) | static_cast<unsigned char>(value[at + 1]) << 8);
}

// The permissions byte of an entry (read, write, execute: 4, 2, 1); the high byte is always 0.
char& posixPermissionsByte(std::string& value, std::size_t entry)
{
    return value[headerSize + entry * entrySize + 2];
}

mode_t posixPermissions(const std::string& value, std::size_t entry)
{
    return static_cast<unsigned char>(value[headerSize + entry * entrySize + 2]) & 07;
}

std::uint32_t bigEndianAt(const std::string& value, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
        word = word << 8 | static_cast<unsigned char>(value[at + k]);
    return word;
}

// The entries of an NFSv4 list: where each begins and ends, and its principal. Empty for a value
// that does not hold the count of entries it says.
struct Nfs4Entry {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view principal;
};

std::vector<Nfs4Entry> nfs4Entries(const std::string& value)
{
    std::vector<Nfs4Entry> entries;
    if (value.size() < 4)
        return {};
    const std::uint32_t count = bigEndianAt(value, 0);
    std::size_t at = 4;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (value.size() - at < 16)
            return {};
        const std::size_t length = bigEndianAt(value, at + 12);
        const std::size_t padded = (length + 3) / 4 * 4;
        if (value.size() - at - 16 < padded)
            return {};
        entries.push_back({at, at + 16 + padded, std::string_view(value).substr(at + 16, length)});
        at += 16 + padded;
    }
    return entries;
}

} // namespace

int AccessList::read(int descriptor, AccessList& list)
{
    list = AccessList();
    std::string value;
    const int posix = readWhole(descriptor, posixAttribute, value);
    if (posix == 0) {
        list = fromPosixValue(std::move(value));
        return 0;
    }
    if (posix == ENODATA)
        return 0;
    if (!keepsNoList(posix))
        return posix;
    // No POSIX lists here: an NFSv4 share keeps its server's own.
    const int nfs4 = readWhole(descriptor, nfs4Attribute, value);
    if (nfs4 == 0)
        list = fromNfs4Value(std::move(value));
    return keepsNoList(nfs4) ? 0 : nfs4;
}

AccessList AccessList::fromPosixValue(std::string value)
{
    AccessList list;
    list.value = std::move(value);
    return list;
}

AccessList AccessList::fromNfs4Value(std::string value)
{
    AccessList list;
    for (const Nfs4Entry& entry : nfs4Entries(value))
        if (entry.principal != "OWNER@" && entry.principal != "GROUP@" && entry.principal != "EVERYONE@") {
            list.kind = Kind::nfs4;
            list.value = std::move(value);
            break;
        }
    return list;
}

std::optional<mode_t> AccessList::mode() const
{
    if (kind == Kind::nfs4)
        return std::nullopt;
    mode_t owner = 0, owningGroup = 0, others = 0;
    std::optional<mode_t> mask;
    for (std::size_t entry = 0; entry < posixEntries(value); ++entry) {
        const mode_t permissions = posixPermissions(value, entry);
        switch (posixTag(value, entry)) {
        case ACL_USER_OBJ:
            owner = permissions;
            break;
        case ACL_GROUP_OBJ:
            owningGroup = permissions;
            break;
        case ACL_MASK:
            mask = permissions;
            break;
        case ACL_OTHER:
            others = permissions;
            break;
        default:
            break;  // named users and groups: the mask bounds what they get
        }
    }
    return owner << 6 | mask.value_or(owningGroup) << 3 | others;
}

void AccessList::limitOwningGroupToOthers()
{
    if (kind == Kind::nfs4) {
        // Without the group's own entries, its members get what the entries for everyone give.
        std::string kept = value.substr(0, 4);
        std::uint32_t count = 0;
        for (const Nfs4Entry& entry : nfs4Entries(value))
            if (entry.principal != "GROUP@") {
                kept += value.substr(entry.begin, entry.end - entry.begin);
                ++count;
            }
        for (std::size_t k = 0; k < 4; ++k)
            kept[k] = char(count >> (24 - 8 * k) & 0xff);
        value = std::move(kept);
        return;
    }
    char others = 0;
    for (std::size_t entry = 0; entry < posixEntries(value); ++entry)
        if (posixTag(value, entry) == ACL_OTHER)
            others = posixPermissionsByte(value, entry);
    for (std::size_t entry = 0; entry < posixEntries(value); ++entry)
        if (posixTag(value, entry) == ACL_GROUP_OBJ)
            posixPermissionsByte(value, entry) = others;
}

int AccessList::giveTo(int descriptor) const
{
    if (value.empty())
        return ::fremovexattr(descriptor, posixAttribute) == 0 || keepsNoList(errno) ? 0 : errno;
    const char* name = kind == Kind::nfs4 ? nfs4Attribute : posixAttribute;
    if (::fsetxattr(descriptor, name, value.data(), value.size(), 0) == 0)
        return 0;
    // A full disk or a failing device is named as such; anything else is this file system's
    // refusal of the list (none kept, or not this one).
    const int error = errno;
    return error == ENOSPC || error == EDQUOT || error == EIO || error == ENOMEM ? error : accessListRefused;
}
