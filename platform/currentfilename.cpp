/*
 * Keeps the name in one mutex-guarded string; getCurrentFileName() returns a copy made under the
 * lock.
 */
#include "platform/currentfilename.h"

#include <mutex>

namespace {

std::mutex nameLock;
std::string currentFileName;

} // namespace

std::string getCurrentFileName()
{
    std::scoped_lock guard(nameLock);
    return currentFileName;
}

void setCurrentFileName(const std::string& name)
{
    std::scoped_lock guard(nameLock);
    currentFileName = name;
}
