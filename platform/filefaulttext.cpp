#include "platform/filefaulttext.h"

#include "platform/accesslist.h"
#include "platform/iresourcelibrary.h"

#include <cerrno>
#include <system_error>

std::string fileFaultText(int error, FileAccess access)
{
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return loadText(access == FileAccess::read ? 2316 : 2311);
    case EROFS:
        return loadText(2312);
    case ENOSPC:  // also when the file system has no free inode left
        return loadText(2313);
    case ESPIPE:  // what the program answers for a named pipe, socket or device where a file belongs
        return loadText(2314);
    case ENOMEM:
        return loadText(2315);
    case accessListRefused:
        return loadText(2320);
    case ownerAccessRefused:
        return loadText(2322);
    case accessListNotRemoved:
        return loadText(2323);
    case groupAccessRefused:
        return loadText(2324);
    case permissionsRefused:
        return loadText(2325);
    case namedEntriesIgnored:
        return loadText(2326);
    default:
        return std::error_code(error, std::generic_category()).message();
    }
}
