#include "platform/accesslist.h"

#include <algorithm>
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
constexpr std::uint32_t noId = std::uint32_t(ACL_UNDEFINED_ID);  // of the entries that name nobody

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

// A POSIX entry: its tag, permissions and user or group id.
struct PosixEntry {
    std::uint16_t tag = 0;
    mode_t permissions = 0;
    std::uint32_t id = 0;
};

std::vector<PosixEntry> posixEntryList(const std::string& value)
{
    std::vector<PosixEntry> entries;
    for (std::size_t entry = 0; entry < posixEntries(value); ++entry) {
        std::uint32_t id = 0;
        for (std::size_t k = 0; k < 4; ++k)
            id |= std::uint32_t(static_cast<unsigned char>(value[headerSize + entry * entrySize + 4 + k])) << (8 * k);
        entries.push_back({posixTag(value, entry), posixPermissions(value, entry), id});
    }
    return entries;
}

// The attribute's value for `entries`, in the order the system demands: by tag, named ones by id.
std::string posixValue(std::vector<PosixEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const PosixEntry& a, const PosixEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    std::string value{char(POSIX_ACL_XATTR_VERSION), 0, 0, 0};
    for (const PosixEntry& entry : entries)
        for (const std::uint32_t part : {std::uint32_t(entry.tag & 0xff), std::uint32_t(entry.tag >> 8),
                                         std::uint32_t(entry.permissions), 0u, entry.id & 0xff, entry.id >> 8 & 0xff,
                                         entry.id >> 16 & 0xff, entry.id >> 24})
            value += char(part);
    return value;
}

// The entries of a POSIX list, or those its permission bits `mode` stand for where it is empty.
std::vector<PosixEntry> entriesOf(const std::string& value, mode_t mode)
{
    if (value.empty())
        return {{ACL_USER_OBJ, mode >> 6 & 7, noId}, {ACL_GROUP_OBJ, mode >> 3 & 7, noId}, {ACL_OTHER, mode & 7, noId}};
    return posixEntryList(value);
}

// The most that an entry of the group class grants: the mask, where there is one.
mode_t maskOf(const std::vector<PosixEntry>& entries)
{
    for (const PosixEntry& e : entries)
        if (e.tag == ACL_MASK)
            return e.permissions;
    return 7;
}

// Gives the entry that names `id` (a user or group, by `tag`) `rights`, adding it where it is
// missing. The mask is opened for it and every other entry of the group class held to what it
// granted under the old mask, so that nobody else gains anything.
void grantNamed(std::vector<PosixEntry>& entries, std::uint16_t tag, std::uint32_t id, mode_t rights)
{
    const mode_t bound = maskOf(entries);
    bool found = false;
    mode_t opened = rights;
    for (PosixEntry& e : entries)
        if (e.tag == ACL_USER || e.tag == ACL_GROUP_OBJ || e.tag == ACL_GROUP) {
            e.permissions &= bound;
            if (e.tag == tag && e.id == id) {
                e.permissions = rights;
                found = true;
            }
            opened |= e.permissions;
        }
    if (!found)
        entries.push_back({tag, rights, id});
    const auto mask = std::find_if(entries.begin(), entries.end(), [](const PosixEntry& e) { return e.tag == ACL_MASK; });
    if (mask != entries.end())
        mask->permissions = opened;
    else
        entries.push_back({ACL_MASK, opened, noId});
}

// A full disk or a failing device, named as such where a file system refuses an access list.
bool isDeviceFault(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EIO || error == ENOMEM;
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

AccessList::Kept AccessList::keepGroupsAccess(gid_t group, mode_t mode, NamedEntries named)
{
    const mode_t others = mode & 07;
    if (kind == Kind::nfs4) {
        // Without the group's own entries, its members get what the entries for everyone give;
        // entries that name a group by its number cannot be written here.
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
        // Exactly: a group that may do less than everyone is shut out by its own entries, which
        // no entry for everyone can stand for.
        return (mode >> 3 & 07) == others ? Kept::withoutEntry : Kept::notKept;
    }
    std::vector<PosixEntry> entries = entriesOf(value, mode);
    const mode_t bound = maskOf(entries);
    mode_t everyone = 0, granted = 0;
    for (const PosixEntry& e : entries)
        if (e.tag == ACL_OTHER)
            everyone = e.permissions;
    for (PosixEntry& e : entries)
        if (e.tag == ACL_GROUP_OBJ) {
            granted = e.permissions & bound;
            e.permissions = everyone;
        }
    const auto namedEntry = std::find_if(entries.begin(), entries.end(),
                                     [&](const PosixEntry& e) { return e.tag == ACL_GROUP && e.id == group; });
    if (namedEntry != entries.end()) {
        // Its members had the better of the two entries that matched them.
        const mode_t already = namedEntry->permissions & bound;
        if ((granted & ~already) == 0)
            granted = already;
        else if ((already & ~granted) != 0)
            return Kept::notKept;  // neither covers the other: no one entry grants what both did
    }
    // Without an entry its members get everyone's rights, or those of another group of theirs
    // that the list names (where such entries grant anything): enough only where that is exactly
    // what they had. The system asks the group class before everyone, so a group that may do less
    // than everyone (0606) needs an entry that shuts it out as much as one that may do more needs
    // one that lets it in.
    const bool namesGroups = named == NamedEntries::grant
        && std::any_of(entries.begin(), entries.end(), [](const PosixEntry& e) { return e.tag == ACL_GROUP; });
    if (granted == everyone && !namesGroups) {
        if (!value.empty())
            value = posixValue(std::move(entries));
        return Kept::withoutEntry;
    }
    if (named == NamedEntries::grantNothing)
        return Kept::notKept;
    grantNamed(entries, ACL_GROUP, group, granted);
    value = posixValue(std::move(entries));
    return Kept::byEntry;
}

AccessList::Kept AccessList::keepOwnersAccess(uid_t owner, const std::vector<gid_t>& ownerGroups, gid_t fileGroup,
                                              mode_t mode, NamedEntries named)
{
    if (kind == Kind::nfs4)
        return Kept::notKept;  // its entries name users by their names on the server
    const mode_t ownerRights = mode >> 6 & 7;
    const auto covers = [&](mode_t granted) { return (granted & ownerRights) == ownerRights; };
    const auto member = [&](gid_t group) {
        return std::find(ownerGroups.begin(), ownerGroups.end(), group) != ownerGroups.end();
    };
    // No account here: they may be in any group, and must keep their rights through whichever
    // entry matches them.
    const bool groupsUnknown = ownerGroups.empty();
    if (named == NamedEntries::grantNothing) {
        // The bits alone: those of the file's group for its members, everyone's for the rest.
        const mode_t bits = value.empty() ? mode : this->mode().value_or(mode);
        const bool kept = groupsUnknown ? covers(bits >> 3 & 7) && covers(bits & 7)
                                        : covers(member(fileGroup) ? bits >> 3 & 7 : bits & 7);
        return kept ? Kept::withoutEntry : Kept::notKept;
    }
    std::vector<PosixEntry> entries = entriesOf(value, mode);
    const mode_t bound = maskOf(entries);
    const auto isGroupClass = [](const PosixEntry& e) { return e.tag == ACL_GROUP_OBJ || e.tag == ACL_GROUP; };
    // What the owner gets as another user, in the order the system asks: an entry that names
    // them, else the entries of their groups (one of which must grant it all), else everyone's.
    const auto isTheirs = [&](const PosixEntry& e) {
        return (e.tag == ACL_GROUP_OBJ && member(fileGroup)) || (e.tag == ACL_GROUP && member(gid_t(e.id)));
    };
    const auto namedEntry = std::find_if(entries.begin(), entries.end(),
                                     [&](const PosixEntry& e) { return e.tag == ACL_USER && e.id == owner; });
    bool kept = false;
    if (namedEntry != entries.end()) {
        kept = covers(namedEntry->permissions & bound);
    } else if (groupsUnknown) {
        kept = std::all_of(entries.begin(), entries.end(), [&](const PosixEntry& e) {
            return (!isGroupClass(e) || covers(e.permissions & bound)) && (e.tag != ACL_OTHER || covers(e.permissions));
        });
    } else if (std::any_of(entries.begin(), entries.end(), isTheirs)) {
        kept = std::any_of(entries.begin(), entries.end(),
                           [&](const PosixEntry& e) { return isTheirs(e) && covers(e.permissions & bound); });
    } else {
        for (const PosixEntry& e : entries)
            if (e.tag == ACL_OTHER)
                kept = covers(e.permissions);
    }
    if (kept)
        return Kept::withoutEntry;
    grantNamed(entries, ACL_USER, owner, ownerRights);
    value = posixValue(std::move(entries));
    return Kept::byEntry;
}

int AccessList::giveTo(int descriptor) const
{
    // Only a list that the file was made with (from its folder's default list) is taken away: a
    // file system that refuses every change of attributes still saves a file that has none.
    if (value.empty()) {
        if (::fgetxattr(descriptor, posixAttribute, nullptr, 0) < 0)
            return keepsNoList(errno) ? 0 : errno;
        if (::fremovexattr(descriptor, posixAttribute) == 0 || keepsNoList(errno))
            return 0;
        return isDeviceFault(errno) ? errno : accessListNotRemoved;
    }
    const char* name = kind == Kind::nfs4 ? nfs4Attribute : posixAttribute;
    if (::fsetxattr(descriptor, name, value.data(), value.size(), 0) == 0)
        return 0;
    // A full disk or a failing device is named as such; anything else is this file system's
    // refusal of the list (none kept, or not this one).
    return isDeviceFault(errno) ? errno : accessListRefused;
}
